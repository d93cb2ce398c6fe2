// Hash, generator and noise functions; see noise.h.
#include "noise.h"

namespace bake {

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    // One mixing round over a linear combination with large odd constants: cheap enough
    // for the noise's eight lattice corners, well spread enough to show no pattern.
    return Hash(uint32_t(x) * 0x8da6b343U + uint32_t(y) * 0xd8163841U + uint32_t(z) * 0xcb1ab31fU +
                Hash(seed + 0x9e3779b9U));
}

uint32_t Rng::Next() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

namespace {

double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double Grad3(uint32_t h, double x, double y, double z) {
    switch (h % 12) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x + z;
        case 5: return -x + z;
        case 6: return x - z;
        case 7: return -x - z;
        case 8: return y + z;
        case 9: return -y + z;
        case 10: return y - z;
        default: return -y - z;
    }
}

double Grad2(uint32_t h, double x, double y) {
    double a = (h % 16) * (kTau / 16.0);
    return std::cos(a) * x + std::sin(a) * y;
}

int Wrap(int i, int period) {
    int m = i % period;
    return m < 0 ? m + period : m;
}

}  // namespace

double Noise3(Vec3 p, uint32_t seed) {
    int xi = int(std::floor(p.x)), yi = int(std::floor(p.y)), zi = int(std::floor(p.z));
    double xf = p.x - xi, yf = p.y - yi, zf = p.z - zi;
    double u = Fade(xf), v = Fade(yf), w = Fade(zf);
    double n[2][2][2];
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                n[dz][dy][dx] = Grad3(Hash(xi + dx, yi + dy, zi + dz, seed), xf - dx, yf - dy, zf - dz);
    double x00 = Mix(n[0][0][0], n[0][0][1], u), x10 = Mix(n[0][1][0], n[0][1][1], u);
    double x01 = Mix(n[1][0][0], n[1][0][1], u), x11 = Mix(n[1][1][0], n[1][1][1], u);
    return Mix(Mix(x00, x10, v), Mix(x01, x11, v), w);
}

double Noise2Periodic(double x, double y, int period, uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    double xf = x - xi, yf = y - yi;
    double u = Fade(xf), v = Fade(yf);
    auto g = [&](int dx, int dy) {
        return Grad2(Hash(Wrap(xi + dx, period), Wrap(yi + dy, period), 0, seed), xf - dx, yf - dy);
    };
    return 1.4 * Mix(Mix(g(0, 0), g(1, 0), u), Mix(g(0, 1), g(1, 1), u), v);
}

double Fbm3(Vec3 p, int octaves, uint32_t seed) {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise3(p, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= 0.5;
        p = p * 2.03;
    }
    return sum / norm * 1.6;
}

double Fbm2Periodic(double x, double y, int period, int octaves, uint32_t seed) {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise2Periodic(x, y, period, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= 0.5;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / norm * 1.4;
}

Cell Worley2Periodic(double x, double y, int period, uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    Cell c{1e9, 1e9, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = xi + dx, cy = yi + dy;
            uint32_t h = Hash(Wrap(cx, period), Wrap(cy, period), 7, seed);
            double px = cx + (h & 0xffff) / 65536.0 * 0.8 + 0.1;
            double py = cy + (h >> 16) / 65536.0 * 0.8 + 0.1;
            double d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < c.f1) {
                c.f2 = c.f1;
                c.f1 = d;
                c.id = h;
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

}  // namespace bake
