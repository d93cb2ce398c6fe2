// Glow composite of the galaxy: a 60-step radial blur of tex0 towards the screen centre,
// scaled by "brightness" and added to the unblurred picture. Works on the fragment's position
// in the picture of size "picture" alone; the picture comes out vertically mirrored.
uniform sampler2D tex0;
uniform float brightness;
uniform vec2 picture;
uniform float shtime;  // declared for the caller, unread

void main() {
    vec2 p = gl_FragCoord.xy / picture - 0.5;
    p.y = -p.y;
    vec2 s = p;
    vec3 total = vec3(0.0);
    vec2 d = (vec2(0.0) - p) / 60.0;
    float w = 0.99;
    for (int i = 0; i < 60; i++) {
        total += w * texture2D(tex0, s * vec2(0.5, 0.5) * 2.0 + 0.5).rgb;
        w *= 0.96;
        s += d;
    }
    total /= 60.0;
    vec3 t = texture2D(tex0, p + 0.5).rgb;
    total = total * brightness + t;
    ff_FragColor = vec4(total, 1.0);
}
