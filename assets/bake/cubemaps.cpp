// The two cube-map sets, each texel coloured from its direction alone so that
// the cube edges meet without seams: sky512Face0..5, a night sky with stars, a galactic
// band and red / violet / cyan nebulae; env256Face0..5, a soft studio horizon for
// reflections (blue dome, bright horizon, light panels, a gridded dark floor).
#include "assets.h"
#include "image.h"
#include "noise.h"

namespace bake {

namespace {

// GL cube-map face of each stored image: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z.
// LoadSkyCube: +X sky4, -X sky0, +Y sky1, -Y sky5, +Z sky2, -Z sky3.
constexpr int kSkyFace[6] = {1, 2, 4, 5, 0, 3};
// LoadEnvCube: +X env2, -X env5, +Y env1, -Y env4, +Z env0, -Z env3.
constexpr int kEnvFace[6] = {4, 2, 0, 5, 3, 1};

// Direction through texture coordinates (s, t) of a GL cube face.
Vec3 FaceDirection(int face, double s, double t) {
    double sc = 2 * s - 1, tc = 2 * t - 1;
    switch (face) {
        case 0: return Normalize({1, -tc, -sc});
        case 1: return Normalize({-1, -tc, sc});
        case 2: return Normalize({sc, 1, tc});
        case 3: return Normalize({sc, -1, -tc});
        case 4: return Normalize({sc, -tc, 1});
        default: return Normalize({-sc, -tc, -1});
    }
}

// Stars of one layer: one candidate per lattice cell of size 1/scale around the unit
// sphere; a candidate is drawn as a Gaussian of angular width sigma around its direction.
Rgb Stars(Vec3 d, double scale, int reach, double chance, double sigma, double gain, double halo,
          uint32_t seed, double boost) {
    Vec3 p = d * scale;
    int bx = int(std::floor(p.x + 0.5)) - reach, by = int(std::floor(p.y + 0.5)) - reach,
        bz = int(std::floor(p.z + 0.5)) - reach;
    int span = 2 * reach;
    Rgb sum{0, 0, 0};
    for (int z = bz; z < bz + span; ++z)
        for (int y = by; y < by + span; ++y)
            for (int x = bx; x < bx + span; ++x) {
                uint32_t h = Hash(x, y, z, seed);
                if ((h & 0xffff) / 65536.0 >= chance * boost) continue;
                uint32_t h2 = Hash(h);
                Vec3 sp{x + (h2 & 0x3ff) / 1024.0, y + ((h2 >> 10) & 0x3ff) / 1024.0, z + ((h2 >> 20) & 0x3ff) / 1024.0};
                Vec3 dir = Normalize(sp);
                double r = Length(d - dir);
                if (r > 4 * std::max(sigma, halo)) continue;
                uint32_t h3 = Hash(h2 ^ 0x5bd1e995U);
                double mag = (h3 & 0xffff) / 65536.0;
                double bright = gain * (0.25 + 0.75 * mag * mag);
                // Mostly blue-white, a few warm ones.
                double temp = ((h3 >> 16) & 0xff) / 255.0;
                Rgb col = temp < 0.12 ? Rgb{1.0, 0.75, 0.6} : temp < 0.5 ? Rgb{0.85, 0.92, 1.0} : Rgb{0.7, 0.82, 1.0};
                double k = std::exp(-0.5 * r * r / (sigma * sigma));
                if (halo > 0) k += 0.08 * std::exp(-0.5 * r * r / (halo * halo));
                sum += col * (bright * k);
            }
    return sum;
}

double BandWeight(Vec3 d) {
    double lat = Dot(d, Normalize({0.35, 0.8, -0.45}));
    return std::exp(-lat * lat / (2 * 0.17 * 0.17));
}

// The sky's smooth part: airglow, galactic band, nebulae (no stars).
Rgb SkyNebula(Vec3 d) {
    // The galactic band: a great circle tilted across the sky.
    double lat = Dot(d, Normalize({0.35, 0.8, -0.45}));
    double band = BandWeight(d);
    // Domain-warped clouds.
    Vec3 w{Fbm3(d * 1.7, 3, 11), Fbm3(d * 1.7 + Vec3{5.2, 1.3, 2.8}, 3, 12), Fbm3(d * 1.7 + Vec3{1.7, 9.2, 3.1}, 3, 13)};
    Vec3 q = d * 2.6 + w * 0.6;
    double cloud = Saturate(0.5 + 0.5 * Fbm3(q, 5, 21));
    double fine = Saturate(0.5 + 0.5 * Fbm3(d * 9.0 + w, 3, 22));
    double dust = SmoothStep(0.45, 0.75, Saturate(0.5 + 0.5 * Fbm3(d * 5.0 + w * 0.8, 5, 23)));

    Rgb c = Hex(0x02040c);
    // Faint blue airglow everywhere, stronger low in the band.
    c += Rgb{0.01, 0.018, 0.05} * (0.6 + 0.8 * cloud);
    // The band's glow: violet and deep blue, cut by dark dust lanes near its centre.
    double glow = band * (0.25 + 0.75 * cloud) * (0.6 + 0.4 * fine);
    Rgb bandCol = Mix(Hex(0x3a2a7a), Hex(0x1d4f9a), Saturate(0.5 + Fbm3(d * 1.2, 2, 31)));
    c += bandCol * (0.55 * glow * (1.0 - 0.75 * dust * std::exp(-lat * lat / (2 * 0.06 * 0.06))));
    // A red-magenta emission nebula and a cyan reflection nebula, with soft edges.
    auto blob = [&](Vec3 centre, double width) {
        double a = Length(d - Normalize(centre));
        return std::exp(-a * a / (2 * width * width));
    };
    double red = blob({0.7, 0.25, 0.65}, 0.38) * std::pow(cloud, 1.6) * (0.6 + 0.6 * fine);
    c += Rgb{0.6, 0.08, 0.22} * (1.4 * red);
    c += Rgb{0.35, 0.1, 0.45} * (0.5 * blob({0.6, 0.1, 0.8}, 0.55) * cloud);
    double cyan = blob({-0.6, -0.35, -0.7}, 0.35) * std::pow(cloud, 1.3) * (0.5 + 0.7 * fine);
    c += Rgb{0.05, 0.4, 0.6} * (1.2 * cyan);
    c += Rgb{0.08, 0.05, 0.25} * (0.45 * blob({-0.2, 0.9, 0.3}, 0.5) * cloud);

    return c;
}

Rgb SkyStars(Vec3 d) {
    double band = BandWeight(d);
    return Stars(d, 70, 1, 0.10, 0.0017, 0.3, 0, 101, 1.0 + 2.5 * band) +
           Stars(d, 30, 1, 0.16, 0.0022, 0.8, 0, 103, 1.0 + band) +
           Stars(d, 9, 1, 0.40, 0.0028, 2.2, 0.012, 104, 1.0);
}

// A rectangular light panel facing the origin, centred on the direction at azimuth az0
// and elevation el0 (radians), with half-extents hw and hh (at unit distance).
double Panel(Vec3 d, double az0, double el0, double hw, double hh) {
    Vec3 c{std::sin(az0) * std::cos(el0), std::sin(el0), -std::cos(az0) * std::cos(el0)};
    double k = Dot(d, c);
    if (k <= 0) return 0;
    Vec3 u = Normalize(Cross({0, 1, 0}, c)), v = Cross(c, u);
    Vec3 q = d * (1.0 / k) - c;
    double x = std::fabs(Dot(q, u)), y = std::fabs(Dot(q, v));
    return SmoothStep(hw, hw * 0.85, x) * SmoothStep(hh, hh * 0.85, y);
}

Rgb EnvColour(Vec3 d) {
    Rgb c;
    if (d.y >= 0) {
        double h = std::pow(1.0 - d.y, 5.0);
        c = Mix(Hex(0x061a4a), Hex(0x4aa8e8), h);
        c = Mix(c, Hex(0xd8f4ff), std::pow(1.0 - d.y, 40.0));
        // Studio light panels: a long overhead strip, two tall side boxes, a small key.
        double light = Panel(d, 0.3, 1.15, 1.1, 0.12) + Panel(d, 1.9, 0.45, 0.22, 0.35) +
                       Panel(d, -2.1, 0.5, 0.35, 0.25) * 0.8 + Panel(d, 3.0, 0.22, 0.1, 0.1);
        c = Mix(c, Rgb{0.95, 0.98, 1.0}, Saturate(light));
        // Soft streaks of high cloud.
        double streak = Saturate(0.5 + 0.5 * Fbm3(Vec3{d.x * 1.5, d.y * 8, d.z * 1.5}, 4, 41));
        c += Rgb{0.06, 0.1, 0.16} * (streak * std::sqrt(1 - d.y) * 0.8);
    } else {
        // Dark glossy floor with a cyan grid on the plane y = -1, fading with distance.
        double t = 1.0 / -d.y;
        double px = d.x * t, pz = d.z * t;
        double dist = std::sqrt(px * px + pz * pz);
        // Lines every 0.8 units, offset so that none runs along a cube edge (x, z = +-1).
        auto line = [](double v) {
            double f = std::fabs(Fract((v - 0.4) / 0.8 + 0.5) - 0.5);  // distance to a line, in cells
            return SmoothStep(0.045, 0.0, f);
        };
        double grid = std::max(line(px), line(pz)) * std::exp(-dist * 0.12);
        c = Mix(Hex(0x03060f), Hex(0x0b1a33), std::exp(-dist * 0.05));
        c += Hex(0x36d6ff) * (0.8 * grid);
        // The horizon's reflection on the floor.
        c += Hex(0x8fd8ff) * (0.5 * std::exp(d.y / 0.04));
    }
    // A bright horizon line.
    c += Hex(0xbff0ff) * (0.7 * std::exp(-d.y * d.y / (2 * 0.012 * 0.012)));
    return c;
}

Bytes BakeFace(int face, int n, int samples, Rgb (*colour)(Vec3)) {
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    double s = (x + (sx + 0.5) / samples) / n, t = (y + (sy + 0.5) / samples) / n;
                    sum += colour(FaceDirection(face, s, t));
                }
            sum = sum * (1.0 / (samples * samples));
            img.At(x, y) = {float(sum.x), float(sum.y), float(sum.z), 1.0f};
        }
    return ToBytes(img, 3);
}

}  // namespace

// The nebula varies slowly: it is evaluated on a lattice every 4 texels, whose outer
// points lie on the face's edges (shared with the neighbour faces), and interpolated; the
// stars are evaluated for every texel.
Bytes BakeSkyFace(int face) {
    const int n = 512, step = 4, m = n / step;
    int gl = kSkyFace[face];
    std::vector<Rgb> lattice(size_t(m + 1) * (m + 1));
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= m; ++i) lattice[size_t(j) * (m + 1) + i] = SkyNebula(FaceDirection(gl, double(i) / m, double(j) / m));
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double s = (x + 0.5) / n, t = (y + 0.5) / n;
            double gx = s * m, gy = t * m;
            int i = std::min(int(gx), m - 1), j = std::min(int(gy), m - 1);
            double fx = gx - i, fy = gy - j;
            auto L = [&](int a, int b) { return lattice[size_t(b) * (m + 1) + a]; };
            Rgb c = Mix(Mix(L(i, j), L(i + 1, j), fx), Mix(L(i, j + 1), L(i + 1, j + 1), fx), fy);
            c += SkyStars(FaceDirection(gl, s, t));
            // Soft highlight roll-off instead of hard clipping.
            c = {1 - std::exp(-1.3 * c.x), 1 - std::exp(-1.3 * c.y), 1 - std::exp(-1.3 * c.z)};
            img.At(x, y) = {float(c.x), float(c.y), float(c.z), 1.0f};
        }
    return ToBytes(img, 3);
}
Bytes BakeEnvFace(int face) { return BakeFace(kEnvFace[face], 256, 3, EnvColour); }

}  // namespace bake
