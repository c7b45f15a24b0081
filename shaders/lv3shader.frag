// The frantic stretch: scan lines and a bright sweep laid over the rings, half see-through.
uniform float time;
uniform vec2 resolution;

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;

    // Scan lines drifting down, and a band that sweeps across the field every four seconds.
    float lines = abs(fract(uv.y * 19.0 + time * 1.3) - 0.5);
    float sweep = max(1.0 - 10.0 * abs(fract(uv.x - uv.y * 0.3 - time * 0.25) - 0.5), 0.0);

    vec3 colour = vec3(0.35, 0.05, 0.02) + vec3(0.25, 0.23, 0.04) * sweep;
    gl_FragColor = vec4(colour, 0.12 + 0.2 * lines + 0.3 * sweep * sweep);
}
