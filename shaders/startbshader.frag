// Start screen and the first stretch of a round: calm night sky with two slow aurora curtains.
uniform float u_time;
uniform vec2 u_resolution;

void main()
{
    vec2 uv = gl_FragCoord.xy / u_resolution;
    float t = u_time * 0.2;

    vec3 colour = mix(vec3(0.01, 0.03, 0.08), vec3(0.03, 0.06, 0.15), uv.y);

    // Each curtain is a soft band around a slowly wandering line.
    float line1 = 0.58 + 0.12 * sin(uv.x * 3.1 + t) + 0.05 * sin(uv.x * 7.3 - t * 1.7);
    float line2 = 0.34 + 0.10 * sin(uv.x * 2.3 - t * 0.8 + 1.7) + 0.04 * sin(uv.x * 9.1 + t * 1.3);
    float band1 = exp(-abs(uv.y - line1) * 12.0);
    float band2 = exp(-abs(uv.y - line2) * 16.0);
    colour += vec3(0.04, 0.26, 0.28) * band1 * (0.65 + 0.35 * sin(uv.x * 5.0 + t * 2.0));
    colour += vec3(0.20, 0.09, 0.32) * band2 * (0.65 + 0.35 * sin(uv.x * 4.0 - t * 1.5));

    // Darker corners keep the eye on the field.
    vec2 c = uv - 0.5;
    colour *= 1.0 - 0.8 * dot(c, c);
    gl_FragColor = vec4(colour, 1.0);
}
