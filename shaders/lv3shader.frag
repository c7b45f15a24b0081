// The frantic stretch: scan lines and a bright sweep laid over the rings, half see-through.
uniform float time;
uniform vec2 resolution;

// A sine look-alike made of one parabola per half period (see the start background).
float wave(float x)
{
    float y = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;
    return 4.0 * y * (1.0 - abs(y));
}

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;

    float lines = 0.5 + 0.5 * wave(uv.y * 120.0 + time * 8.0);
    // A bright band sweeps diagonally across the field every four seconds.
    float d = abs(fract(uv.x - uv.y * 0.3 - time * 0.25) - 0.5);
    float sweep = clamp(1.0 - d * 10.0, 0.0, 1.0);
    sweep *= sweep;
    float pulse = 0.5 + 0.5 * wave(time * 2.0);

    vec3 colour = mix(vec3(0.35, 0.05, 0.02), vec3(0.60, 0.28, 0.06), sweep);
    float alpha = 0.10 + 0.10 * lines + 0.25 * sweep + 0.06 * pulse;
    gl_FragColor = vec4(colour * (0.75 + 0.25 * lines), alpha);
}
