// A CPU model of the outro's fragment mathematics, written from the scene's formulas, in
// float or double, for comparing the GPU's pixels with. It must not include or share
// anything with the shader source: its value is that it is written independently.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

template <typename T>
struct Vec3 {
    T x, y, z;
};

template <typename T> Vec3<T> operator+(Vec3<T> a, Vec3<T> b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
template <typename T> Vec3<T> operator-(Vec3<T> a, Vec3<T> b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
template <typename T> Vec3<T> operator*(Vec3<T> a, T s) { return {a.x * s, a.y * s, a.z * s}; }
template <typename T> T Dot(Vec3<T> a, Vec3<T> b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
template <typename T> T Length(Vec3<T> a) { return std::sqrt(Dot(a, a)); }
template <typename T> Vec3<T> Normalize(Vec3<T> a) { return a * (T(1) / Length(a)); }
// reflect(I, N) = I - 2 dot(N, I) N
template <typename T> Vec3<T> Reflect(Vec3<T> i, Vec3<T> n) { return i - n * (T(2) * Dot(n, i)); }

// The outro's picture for one fragment, before the framebuffer clamps it.
struct OutroSample {
    double r, g, b;
    bool hit;        // the primary march ended close to a surface
    bool bounceHit;  // and so did the reflected ray
};

template <typename T>
struct OutroModel {
    T t;  // seconds
    T width = 1024, height = 768;  // the picture's size (4:3)

    T Field(Vec3<T> q) const {
        q.y = q.y * (T(768) / T(1024));
        const T cell = 3;
        const Vec3<T> pd{q.x - cell * std::floor(q.x / cell) - T(1.5),
                         q.y - cell * std::floor(q.y / cell) - T(1.5),
                         q.z - cell * std::floor(q.z / cell) - T(1.5)};
        const Vec3<T> pa = RotY(pd, pd.y * T(0.5));
        const Vec3<T> pb = RotZ(pa, pa.z * T(0.5));
        const Vec3<T> q3 = RotZ(RotX(RotY(pb, t * T(0.5)), t * T(0.6)), t * T(0.7));
        const T radius = Length(q3);
        const T inner = radius - T(0.85);
        const T outer = radius - T(0.95);
        const Vec3<T> a{std::abs(q3.x) - T(0.75), std::abs(q3.y) - T(0.75), std::abs(q3.z) - T(0.75)};
        const Vec3<T> outside{std::max(a.x, T(0)), std::max(a.y, T(0)), std::max(a.z, T(0))};
        const T box = std::min(std::max(a.x, std::max(a.y, a.z)), Length(outside));
        return std::max(std::max(-inner, box), outer);
    }

    static Vec3<T> RotY(Vec3<T> q, T a) {
        return {std::sin(a) * q.x + std::cos(a) * q.z, q.y, std::sin(a) * q.z - std::cos(a) * q.x};
    }
    static Vec3<T> RotX(Vec3<T> q, T a) {
        return {q.x, std::sin(a) * q.y + std::cos(a) * q.z, std::sin(a) * q.z - std::cos(a) * q.y};
    }
    static Vec3<T> RotZ(Vec3<T> q, T a) {
        return {std::sin(a) * q.x + std::cos(a) * q.y, std::sin(a) * q.y - std::cos(a) * q.x, q.z};
    }

    Vec3<T> Normal(Vec3<T> p) const {
        const T e = T(0.00003);
        return Normalize(Vec3<T>{Field(p + Vec3<T>{e, 0, 0}) - Field(p - Vec3<T>{e, 0, 0}),
                                 Field(p + Vec3<T>{0, e, 0}) - Field(p - Vec3<T>{0, e, 0}),
                                 Field(p + Vec3<T>{0, 0, e}) - Field(p - Vec3<T>{0, 0, e})});
    }

    // Diffuse and specular terms at p, as the lit colour adds them: blue base times the
    // diffuse term, plus twice the specular term on every channel.
    void Light(Vec3<T> p, Vec3<T> view, Vec3<T> light, T (&colour)[3]) const {
        const Vec3<T> n = Normal(p);
        const T dif = std::max(Dot(n, light), T(0)) + T(0.1);
        const T specular = std::pow(std::max(Dot(Reflect(light * T(-1), n), view), T(0)), T(50));
        colour[0] += specular * 2;
        colour[1] += T(0.6) * dif + specular * 2;
        colour[2] += dif + specular * 2;
    }

    // (X, Y): the fragment's position in the picture, pixel centres at .5.
    OutroSample Shade(T X, T Y) const {
        const Vec3<T> campos{0, -std::min(std::pow(t * T(0.5), T(3)), T(4)), t * T(3.5)};
        const Vec3<T> e = Vec3<T>{0, 0, -1} + campos;
        Vec3<T> p = e;
        const Vec3<T> l = Vec3<T>{T(-1) + T(2) * X / width + T(0.75),
                                  (T(0.25) - std::sin(t * T(0.5)) * T(0.5)) - T(1) + T(2) * Y / height,
                                  0} + campos;
        Vec3<T> v = Normalize(l - p);
        const Vec3<T> light = Normalize(Vec3<T>{1, 1, -1});
        const Vec3<T> view = Normalize(e) * T(-1);
        T d = 0;
        for (int i = 0; i < 80; ++i) {
            d = Field(p);
            p = p + v * (d * T(0.5));
        }
        OutroSample out{0, 0, 0.1, false, false};
        if (std::abs(d) < T(0.05)) {
            out.hit = true;
            T colour[3] = {0, 0, 0};
            Light(p, view, light, colour);
            v = Reflect(v * T(-1), Normal(p));
            for (int i = 0; i < 80; ++i) p = p + v * T(0.02);
            d = Field(p);
            p = p + v * d;
            if (std::abs(d) < T(0.05)) {
                out.bounceHit = true;
                Light(p, view, light, colour);
            }
            out.r = double(colour[0]);
            out.g = double(colour[1]);
            out.b = double(colour[2]);
        }
        return out;
    }
};

// The byte the window shows for a component: clamped to [0, 1], scaled to 255.
inline double OutroByte(double value, double fade) {
    return std::clamp(value * fade, 0.0, 1.0) * 255.0;
}

// One window pixel and what the model says it shows.
struct OutroPixel {
    int x, y;
    OutroSample expected;  // double precision, before the fades
};

// Whether the model's colour at (X, Y) holds still: the float and double models and the
// double model at slightly moved positions and times agree to within half a byte at full
// brightness, and on whether the march and the bounce hit. The march is chaotic near
// silhouettes; such pixels are left out.
inline bool StableAt(double seconds, double X, double Y, const OutroSample& ref, int width = 1024,
                     int height = 768) {
    const OutroModel<double> model{seconds, double(width), double(height)};
    const OutroModel<double> later{seconds * (1 + 1e-6), double(width), double(height)};
    const OutroModel<float> single{static_cast<float>(seconds), float(width), float(height)};
    // The float model at nearby positions rounds differently each time, which samples the
    // round-off a GPU adds (the normal's tiny central differences are the sensitive part).
    auto shadeSingle = [&](double x, double y) {
        return single.Shade(static_cast<float>(x), static_cast<float>(y));
    };
    const OutroSample others[] = {shadeSingle(X, Y),         shadeSingle(X + 0.01, Y - 0.01),
                                  shadeSingle(X - 0.01, Y + 0.01), shadeSingle(X + 0.02, Y + 0.01),
                                  model.Shade(X + 0.03, Y + 0.02), model.Shade(X - 0.02, Y - 0.03),
                                  later.Shade(X, Y)};
    for (const OutroSample& o : others) {
        if (o.hit != ref.hit || o.bounceHit != ref.bounceHit ||
            std::abs(OutroByte(o.r, 1) - OutroByte(ref.r, 1)) >= 0.5 ||
            std::abs(OutroByte(o.g, 1) - OutroByte(ref.g, 1)) >= 0.5 ||
            std::abs(OutroByte(o.b, 1) - OutroByte(ref.b, 1)) >= 0.5) {
            return false;
        }
    }
    return true;
}

// Stable pixels in four groups: hits with a highlight (red comes from the specular term
// alone; they are rare, so a finer grid over the lower rows is searched for them), hits
// with a bounce, other hits, and misses. Up to `wanted` / 4 from each group, spread over it.
// The grids scale with the picture, so that a larger one is searched at the same places.
inline std::vector<OutroPixel> StableOutroPixels(double seconds, size_t wanted, int width = 1024,
                                                 int height = 768) {
    const OutroModel<double> model{seconds, double(width), double(height)};
    const int scale = width / 1024;  // 1 or more: the grids' steps and reaches
    std::vector<OutroPixel> highlight, bounce, hit, miss;
    for (int y = 24 * scale; y < height; y += 48 * scale) {
        for (int x = 32 * scale; x < width; x += 64 * scale) {
            const OutroSample ref = model.Shade(x + 0.5, y + 0.5);
            if (!StableAt(seconds, x + 0.5, y + 0.5, ref, width, height)) continue;
            (ref.bounceHit ? bounce : ref.hit ? hit : miss).push_back({x, y, ref});
        }
    }
    for (int y = 0; y < 160 * scale && highlight.size() < 8; y += 4) {
        for (int x = 2; x < width && highlight.size() < 8; x += 4) {
            const OutroSample ref = model.Shade(x + 0.5, y + 0.5);
            if (OutroByte(ref.r, 1) >= 6 && StableAt(seconds, x + 0.5, y + 0.5, ref, width, height)) {
                highlight.push_back({x, y, ref});
            }
        }
    }
    std::vector<OutroPixel> chosen;
    for (auto* group : {&highlight, &bounce, &hit, &miss}) {
        const size_t take = std::min(group->size(), std::max<size_t>(1, wanted / 4));
        for (size_t i = 0; i < take; ++i) chosen.push_back((*group)[i * group->size() / take]);
    }
    return chosen;
}
