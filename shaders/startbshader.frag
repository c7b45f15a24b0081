// Start screen and the first stretch of a round: a calm, dark tide of slow light.
uniform float u_time;
uniform vec2 u_resolution;

void main()
{
    vec2 uv = gl_FragCoord.xy / u_resolution;
    float t = u_time * 0.15;

    // Two slow waves crossing each other; their sum lights the water.
    float w1 = sin(uv.x * 3.0 + t + sin(uv.y * 2.0 - t * 0.7));
    float w2 = sin(uv.y * 4.0 - t * 1.3 + uv.x * 1.5);
    float glow = 0.5 + 0.25 * (w1 + w2);

    vec3 deep = vec3(0.02, 0.05, 0.12);
    vec3 tide = vec3(0.06, 0.20, 0.30);
    vec3 colour = mix(deep, tide, glow * (1.0 - 0.45 * uv.y));

    // Darker corners keep the eye on the field.
    vec2 c = uv - 0.5;
    colour *= 1.0 - 0.9 * dot(c, c);
    gl_FragColor = vec4(colour, 1.0);
}
