// Glow composite of the main sequence: a 140-step radial blur of the glow layer tex0,
// scaled by "brightness", plus the glow layer itself, plus the background layer texbg
// wherever the glow layer is (nearly) black. Works on the fragment's position in the picture
// of size "picture"; the picture comes out vertically mirrored.
uniform sampler2D tex0;
uniform sampler2D texbg;
uniform float brightness;
uniform vec2 picture;
uniform float shtime;  // declared for the caller, unread

void main() {
    vec2 p = gl_FragCoord.xy / picture - 0.5;
    p.y = -p.y;
    vec2 s = p;
    vec3 total = vec3(0.0);
    vec2 d = -p / 140.0;
    float w = 0.9998;
    for (int i = 0; i < 140; i++) {
        total += w * texture2D(tex0, s + 0.5).rgb;
        w *= 0.98;
        s += d;
    }
    total = total / 140.0 * brightness;
    vec4 fg = texture2D(tex0, p + 0.5);
    // A channel sum of 0.01 already hides the background completely.
    float mask = 1.0 - min((fg.r + fg.g + fg.b) * 100.0, 1.0);
    ff_FragColor = vec4(total, 1.0) + fg + texture2D(texbg, p + 0.5) * mask;
}
