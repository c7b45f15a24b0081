// Start screen and the first stretch of a round: calm night sky with two slow aurora curtains.
uniform float u_time;
uniform vec2 u_resolution;

// A sine look-alike made of one parabola per half period: a handful of multiplies, where a
// real sine costs a long polynomial on a software renderer.
float wave(float x)
{
    float y = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;
    return 4.0 * y * (1.0 - abs(y));
}

void main()
{
    vec2 uv = gl_FragCoord.xy / u_resolution;
    float t = u_time * 0.2;

    // Each curtain is a soft band around a slowly wandering line.
    float line1 = 0.58 + 0.12 * wave(uv.x * 3.1 + t) + 0.05 * wave(uv.x * 7.3 - t * 1.7);
    float line2 = 0.34 + 0.10 * wave(uv.x * 2.3 - t * 0.8 + 1.7);
    float d1 = (uv.y - line1) * 9.0;
    float d2 = (uv.y - line2) * 12.0;
    float band1 = 1.0 / (1.0 + d1 * d1);
    float band2 = 1.0 / (1.0 + d2 * d2);
    float shimmer = 0.65 + 0.35 * wave(uv.x * 5.0 + t * 2.0);

    vec3 colour = vec3(0.01, 0.03, 0.08) + vec3(0.02, 0.03, 0.07) * uv.y;
    colour += vec3(0.04, 0.26, 0.28) * (band1 * shimmer);
    colour += vec3(0.20, 0.09, 0.32) * (band2 * (1.3 - shimmer));

    // Darker corners keep the eye on the field.
    vec2 c = uv - 0.5;
    colour *= 1.0 - 0.8 * dot(c, c);
    gl_FragColor = vec4(colour, 1.0);
}
