// The frantic stretch: scan lines and a bright sweep laid over the rings, half see-through.
uniform float time;
uniform vec2 resolution;

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;

    float lines = 0.5 + 0.5 * sin(uv.y * 120.0 + time * 8.0);
    // A bright band sweeps diagonally across the field every four seconds.
    float d = abs(fract(uv.x - uv.y * 0.3 - time * 0.25) - 0.5);
    float sweep = 1.0 - smoothstep(0.0, 0.10, d);
    float pulse = 0.5 + 0.5 * sin(time * 2.0);

    vec3 colour = mix(vec3(0.35, 0.05, 0.02), vec3(0.60, 0.28, 0.06), sweep);
    float alpha = 0.10 + 0.10 * lines + 0.25 * sweep + 0.06 * pulse;
    gl_FragColor = vec4(colour * (0.75 + 0.25 * lines), alpha);
}
