// The frantic stretch: sweeping scan bands laid over the rings, half see-through.
uniform float time;
uniform vec2 resolution;

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;

    float lines = 0.5 + 0.5 * sin(uv.y * 90.0 + time * 8.0);
    // A bright band sweeps across the field every four seconds.
    float d = abs(fract(uv.x - uv.y * 0.3 - time * 0.25) - 0.5);
    float sweep = 1.0 - smoothstep(0.0, 0.12, d);
    float pulse = 0.5 + 0.5 * sin(time * 2.0);

    vec3 colour = mix(vec3(0.30, 0.03, 0.02), vec3(0.55, 0.22, 0.05), sweep);
    float alpha = 0.14 + 0.10 * lines + 0.22 * sweep + 0.06 * pulse;
    gl_FragColor = vec4(colour * (0.7 + 0.3 * lines), alpha);
}
