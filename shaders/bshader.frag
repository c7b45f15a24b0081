// The doubled pace: hot rings pulse out from the centre and cross the rings of a wandering echo.
uniform float u_time;
uniform vec2 u_resolution;

// A sine look-alike made of one parabola per half period (see the start background).
float wave(float x)
{
    float y = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;
    return 4.0 * y * (1.0 - abs(y));
}

void main()
{
    vec2 p = (gl_FragCoord.xy - 0.5 * u_resolution) / u_resolution.y;
    vec2 echo = vec2(0.45 * wave(u_time * 0.37), 0.25 * wave(u_time * 0.29 + 1.3));

    float r = length(p);
    float rings = wave(r * 16.0 - u_time * 3.0);
    float echoRings = wave(length(p - echo) * 11.0 - u_time * 2.1);
    float energy = 0.5 + 0.3 * rings + 0.2 * echoRings;

    vec3 colour = mix(vec3(0.12, 0.02, 0.08), vec3(0.38, 0.07, 0.14), energy);
    // A thin bright crest where the two sets of rings meet.
    float crest = max(rings * echoRings, 0.0);
    crest *= crest;
    colour += vec3(0.18, 0.07, 0.02) * crest;

    colour *= 1.0 - 0.55 * r * r;
    gl_FragColor = vec4(colour, 1.0);
}
