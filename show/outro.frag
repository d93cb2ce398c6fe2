// The outro: an endless lattice of rotating hollowed boxes, ray-marched with one reflection
// bounce, lit blue and white, fading in over 2 s and out from 18 s to 20 s.
// Each fragment's ray goes through its place in the picture of size "picture" (4:3). The
// rotations below are deliberately not the textbook ones.
uniform float shtime;
uniform vec2 picture;

float sphere(vec3 q, float r) {
    return sqrt(q.x * q.x + q.y * q.y + q.z * q.z) - r;
}

float sbox(vec3 q, vec3 s) {
    vec3 a = abs(q) - s;
    return min(max(a.x, max(a.y, a.z)), length(max(a, 0.0)));
}

vec3 rotY(vec3 q, float a) {
    return vec3(sin(a) * q.x + cos(a) * q.z, q.y, sin(a) * q.z - cos(a) * q.x);
}

vec3 rotX(vec3 q, float a) {
    return vec3(q.x, sin(a) * q.y + cos(a) * q.z, sin(a) * q.z - cos(a) * q.y);
}

vec3 rotZ(vec3 q, float a) {
    return vec3(sin(a) * q.x + cos(a) * q.y, sin(a) * q.y - cos(a) * q.x, q.z);
}

float field(vec3 q) {
    q.y *= 768.0 / 1024.0;
    vec3 pd = q - 3.0 * floor(q / 3.0) - 1.5;  // cells of 3, each component in [-1.5, 1.5)
    vec3 pa = rotY(pd, pd.y * 0.5);            // a twist that depends on the place in the cell
    vec3 pb = rotZ(pa, pa.z * 0.5);
    vec3 q1 = rotY(pb, shtime * 0.5);
    vec3 q2 = rotX(q1, shtime * 0.6);
    vec3 q3 = rotZ(q2, shtime * 0.7);
    float s = sphere(q3, 0.85);
    float s1 = sphere(q3, 0.95);
    float b = sbox(q3, vec3(0.75, 0.75, 0.75));
    return max(max(-s, b), s1);
}

vec3 fieldNormal(vec3 p) {
    const float e = 0.00003;
    return normalize(vec3(field(p + vec3(e, 0.0, 0.0)) - field(p - vec3(e, 0.0, 0.0)),
                          field(p + vec3(0.0, e, 0.0)) - field(p - vec3(0.0, e, 0.0)),
                          field(p + vec3(0.0, 0.0, e)) - field(p - vec3(0.0, 0.0, e))));
}

void main() {
    float t = shtime;
    vec3 campos = vec3(0.0, -min(pow(t * 0.5, 3.0), 4.0), t * 3.5);
    vec3 e = vec3(0.0, 0.0, -1.0) + campos;
    vec3 p = e;
    vec3 l = vec3(-1.0 + 2.0 * gl_FragCoord.x / picture.x + 0.75,
                  (0.25 - sin(t * 0.5) * 0.5) - 1.0 + 2.0 * gl_FragCoord.y / picture.y, 0.0) + campos;
    vec3 v = normalize(l - p);
    float d = 0.0;
    vec3 lightpos = normalize(vec3(1.0, 1.0, -1.0));
    vec4 diffuseCol = vec4(0.0, 0.6, 1.0, 1.0);
    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);

    // No early exit: every pixel costs the same.
    for (int i = 0; i < 80; i++) {
        d = field(p);
        p = p + d * 0.5 * v;
    }

    if (abs(d) < 0.05) {
        // The viewing vector is the normalised eye position, not the ray direction.
        vec3 view = -normalize(e);
        vec3 n = fieldNormal(p);
        float dif = max(dot(n, lightpos), 0.0) + 0.1;
        float specular = pow(max(dot(reflect(-lightpos, n), view), 0.0), 50.0);
        colour = diffuseCol * dif + vec4(specular) * 2.0;

        v = reflect(-v, n);
        for (int i = 0; i < 80; i++) p = p + 0.02 * v;
        d = field(p);
        p = p + d * v;
        if (abs(d) < 0.05) {
            vec3 n2 = fieldNormal(p);
            float dif2 = max(dot(n2, lightpos), 0.0) + 0.1;
            float specular2 = pow(max(dot(reflect(-lightpos, n2), view), 0.0), 50.0);
            colour += diffuseCol * dif2 + vec4(specular2) * 2.0;
        }
    } else {
        colour = vec4(0.0, 0.0, 0.1, 1.0);
    }

    float fadein = min(t, 2.0) * 0.5;
    float fadeout = max(t - 18.0, 0.0) * 0.5;
    ff_FragColor = colour * fadein * (1.0 - fadeout);
}
