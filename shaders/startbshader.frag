// Start screen and the first stretch of a round: calm night sky with two slow aurora curtains.
uniform float u_time;
uniform vec2 u_resolution;

// A sine look-alike made of one parabola per half period: a handful of multiplies, where a
// real sine costs a long polynomial on a software renderer.
float wave(float x)
{
    float y = fract(x) * 2.0 - 1.0;
    return y - y * abs(y);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / u_resolution;
    float t = u_time * 0.03;

    // Each curtain is a soft glow around a slowly wandering line.
    float d1 = (uv.y - 0.58 - 0.5 * wave(uv.x * 0.5 + t)) * 9.0;
    float d2 = (uv.y - 0.34 - 0.4 * wave(uv.x * 0.37 - t * 0.8 + 0.3)) * 12.0;
    float band1 = 1.0 / (1.0 + d1 * d1);
    float band2 = 1.0 / (1.0 + d2 * d2);

    vec3 colour = vec3(0.01, 0.03, 0.08) + vec3(0.02, 0.03, 0.07) * uv.y;
    colour += vec3(0.04, 0.24, 0.27) * band1 + vec3(0.18, 0.08, 0.30) * band2;
    gl_FragColor = vec4(colour, 1.0);
}
