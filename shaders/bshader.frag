// The doubled pace: hot rings pulse out from the centre and a slow pinwheel turns.
uniform float u_time;
uniform vec2 u_resolution;

void main()
{
    vec2 p = (gl_FragCoord.xy - 0.5 * u_resolution) / u_resolution.y;
    float r = length(p);
    float a = atan(p.y, p.x);

    float rings = sin(r * 16.0 - u_time * 3.0);
    float spokes = sin(a * 6.0 + u_time * 0.9 + r * 5.0);
    float energy = 0.5 + 0.3 * rings + 0.2 * spokes;

    vec3 colour = mix(vec3(0.12, 0.02, 0.08), vec3(0.38, 0.07, 0.14), energy);
    // A thin bright crest on every ring.
    float crest = max(rings, 0.0);
    crest *= crest;
    colour += vec3(0.16, 0.06, 0.02) * crest * crest;

    colour *= 1.0 - 0.55 * r * r;
    gl_FragColor = vec4(colour, 1.0);
}
