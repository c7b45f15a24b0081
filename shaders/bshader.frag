// The doubled pace: hot rings pulse out from the centre of the field.
uniform float u_time;
uniform vec2 u_resolution;

// A sine look-alike made of one parabola per half period (see the start background).
float wave(float x)
{
    float y = fract(x) * 2.0 - 1.0;
    return y - y * abs(y);
}

void main()
{
    vec2 p = (gl_FragCoord.xy - 0.5 * u_resolution) / u_resolution.y;
    float r2 = dot(p, p);
    float rings = wave(sqrt(r2) * 2.5 - u_time * 0.5);

    // Dark wine between the rings, hot red on them, a bright crest at their peak.
    float heat = max(rings, 0.0) * 4.0;
    float crest = heat * heat * heat;
    vec3 colour = vec3(0.10, 0.02, 0.07) + vec3(0.28, 0.05, 0.07) * heat + vec3(0.05, 0.02, 0.0) * crest;
    gl_FragColor = vec4(colour * (1.0 - 0.6 * r2), 1.0);
}
