// The terrain layer: a value-noise height field, ray-cast with lengthening steps and refined
// by bisection, shaded blue with a warm highlight and faded with distance through alpha.
uniform float t;
varying vec3 org;
varying vec3 dir;

const vec3 l = vec3(0.1, 0.1, -0.5);  // not normalised, on purpose

float rand2(vec2 q) {
    return fract(sin(dot(q, vec2(12.9898, 78.233))) * 43758.5453);
}

float smoothnoise(vec2 p, float scale) {
    float s = 1.0 / scale;
    vec2 i = floor(p * s);
    float a = rand2(i);
    float b = rand2(i + vec2(1.0, 0.0));
    float c = rand2(i + vec2(0.0, 1.0));
    float d = rand2(i + vec2(1.0, 1.0));
    float mx = smoothstep(0.0, 1.0, fract(p.x * s));
    float my = smoothstep(0.0, 1.0, fract(p.y * s));
    return mix(mix(a, b, mx), mix(c, d, mx), my);
}

float height(float x, float z) {
    float t1 = t * 0.03;
    vec2 p = vec2(x, z);
    float h = smoothnoise(p + t1 * 2.0, 64.0) * 458.0
            + smoothnoise(p + t1 * 0.75, 16.0) * 42.0
            + smoothnoise(p + t1 * 0.3, 8.0) * 30.0
            + smoothnoise(p + t1 * 0.05, 1.5) * 1.5;
    return h * (1.0 - z * 0.003) * 0.25;
}

vec3 castRay(vec3 ro, vec3 rd) {
    float c = 0.25;
    float s = 0.0;
    while (s < 20.0) {
        c = c + 0.06;
        vec3 q = ro + rd * s;
        if (q.y < height(q.x, q.z)) {
            float a = s - c;
            float b = s;
            for (int i = 0; i < 6; i++) {
                s = (a + b) * 0.5;
                q = ro + rd * s;
                if (q.y < height(q.x, q.z)) b = s; else a = s;
            }
            return q;
        }
        s = s + c;
    }
    return vec3(-500.0, 0.0, 0.0);
}

vec3 normalAt(vec3 q) {
    const float e = 0.009;
    return normalize(vec3(height(q.x - e, q.z) - height(q.x + e, q.z), 1.5 * e,
                          height(q.x, q.z - e) - height(q.x, q.z + e)));
}

vec3 colourAt(vec3 q, vec3 n) {
    float d = max(0.0, dot(n, l)) * 0.75 + 0.5;
    vec3 r = reflect(n, -l);
    float specular = pow(max(0.0, dot(n, r)), 250.0) * 2.0;
    float k = smoothnoise(vec2(q.x + q.y, q.z + q.y), 4.0) * d * 0.02 + 0.02;
    return vec3(0.01, k * 0.25 + 0.05, k * 2.9 + 0.1) + specular * vec3(1.0, 0.86, 0.7);
}

void main() {
    vec3 q = castRay(org * 14.0, dir * 14.0);
    if (q.x > -500.0) {
        vec3 n = normalAt(q);
        float g = 2.7 - q.z * 0.008;  // opaque near the camera, translucent far away
        ff_FragColor = vec4(colourAt(q, n) * g, g);
    } else {
        ff_FragColor = vec4(0.0);
    }
}
