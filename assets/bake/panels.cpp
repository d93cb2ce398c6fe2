// The three image panels over the tunnel, 512 x 298 RGBA shown at 512 x 288:
// translucent dark cards with a cyan frame, a line drawing on the left and the show's own
// words on the right. A (first): a wire globe, "Korvex" / "presents"; C (second): a
// receding tunnel, "Tollen-" / "varine"; B (third): a spiral galaxy, "Despite" / "Time".
#include "assets.h"
#include "font.h"
#include "image.h"
#include "noise.h"

namespace bake {

namespace {

constexpr int W = 512, H = 298;
constexpr double K = 288.0 / 298.0;  // the panel squeezes the picture vertically a little
constexpr double ArtX = 140, ArtY = 149;  // centre of the drawing, pixels

void Card(Image& img) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double X = x + 0.5, Y = (y + 0.5) * K;
            double sd = SdRoundBox(X, Y, W / 2.0, H * K / 2, W / 2.0 - 8, H * K / 2 - 8, 16);
            double inside = Coverage(sd);
            double g = Y / (H * K);
            Rgb fill = Mix(Hex(0x0a1c44), Hex(0x030814), g);
            Rgba& p = img.At(x, y);
            Over(p, fill, 0.84 * inside);
            // The frame: a bright line with a glow outside it.
            double edge = Coverage(std::fabs(sd + 1.5) - 0.9);
            Over(p, Hex(0x5fd8ff), edge);
            if (sd > 0) AddLight(p, Hex(0x1f9fff), 0.35 * std::exp(-sd / 2.5));
        }
}

// unit: pixels per drawing unit; the halos keep a pixel or so at the icon's small sizes.
void Glow(Image& img, Mask& lines, Rgb core, Rgb glow, double unit = 1.0) {
    Mask wide = lines;
    Blur(wide, std::max(5 * unit, 1.2));
    Mask mid = lines;
    Blur(mid, std::max(1.6 * unit, 0.6));
    AddMask(img, wide, 0, 0, glow, 0.7);
    AddMask(img, mid, 0, 0, glow, 0.6);
    AddMask(img, lines, 0, 0, core, 0.9);
}

Vec2 ToPixel(double X, double Y) { return {X, Y / K}; }

void Globe(Image& img) {
    Mask front(W, H), back(W, H);
    const double R = 76, tilt = 0.45, spin = 0.3;
    auto project = [&](Vec3 p) {
        p = RotateX(RotateY(p, spin), tilt);
        return std::make_pair(ToPixel(ArtX + p.x * R, ArtY * K - p.y * R), p.z > 0);
    };
    auto curve = [&](auto f, int steps) {
        for (int i = 0; i < steps; ++i) {
            auto [a, fa] = project(f(double(i) / steps));
            auto [b, fb] = project(f(double(i + 1) / steps));
            StrokeSegment(fa && fb ? front : back, a, b, 0.7, K);
        }
    };
    for (int lat = -2; lat <= 2; ++lat) {
        double phi = lat * kPi / 6;
        curve([&](double t) { return Vec3{std::cos(phi) * std::cos(t * kTau), std::sin(phi), std::cos(phi) * std::sin(t * kTau)}; }, 160);
    }
    for (int lon = 0; lon < 6; ++lon) {
        double th = lon * kPi / 6;
        curve([&](double t) { return Vec3{std::cos(t * kTau) * std::cos(th), std::sin(t * kTau), std::cos(t * kTau) * std::sin(th)}; }, 160);
    }
    // An orbit ring around the globe, and its moon.
    curve([&](double t) { return RotateZ(Vec3{1.45 * std::cos(t * kTau), 0, 1.45 * std::sin(t * kTau)}, 0.35); }, 240);
    Glow(img, back, Hex(0x2a6a9a), Hex(0x0f3a6a));
    Glow(img, front, Hex(0xbff4ff), Hex(0x2fb4ff));
    Mask moon(W, H);
    auto [m, visible] = project(RotateZ(Vec3{1.45 * std::cos(0.8), 0, 1.45 * std::sin(0.8)}, 0.35));
    (void)visible;
    AddDot(moon, m, 4, 1.0, K);
    Glow(img, moon, Hex(0xffffff), Hex(0xff5a9a));
}

// Where a line drawing goes: its centre (x in pixels, y in on-screen units, that is rows
// times k), the pixels per drawing unit, and the rows' squeeze k.
struct Place {
    double x, y, unit, k;
};
constexpr Place panelArt{ArtX, ArtY * K, 1.0, K};

// Strokes keep at least about half a pixel of width, so that a small icon keeps its lines.
double StrokeHalfWidth(double w, double unit) { return std::max(w * unit, 0.45); }

void Tunnel(Image& img, Place p) {
    Mask lines(img.w, img.h);
    auto toPixel = [&](Vec2 v) { return Vec2{v.x, v.y / p.k}; };
    const double vx = p.x + 10 * p.unit, vy = p.y - 8 * p.unit;
    std::vector<std::array<Vec2, 4>> frames;
    double lastS = 1e9;
    for (int i = 0; i < 9; ++i) {
        double s = 100.0 / (1.0 + i * 0.55);
        // Frames closer than about two pixels to the last one would merge into a blur.
        if ((lastS - s) * p.unit < 1.8) continue;
        lastS = s;
        double hw = s * p.unit, hh = s * 0.78 * p.unit;
        Vec2 c{p.x + (vx - p.x) * (1 - s / 100.0), p.y + (vy - p.y) * (1 - s / 100.0)};
        std::array<Vec2, 4> f = {Vec2{c.x - hw, c.y - hh}, Vec2{c.x + hw, c.y - hh}, Vec2{c.x + hw, c.y + hh},
                                 Vec2{c.x - hw, c.y + hh}};
        double k = 1.0 - i * 0.08;
        for (int e = 0; e < 4; ++e)
            StrokeSegment(lines, toPixel(f[size_t(e)]), toPixel(f[size_t((e + 1) % 4)]),
                          StrokeHalfWidth(0.8, p.unit), p.k, k);
        frames.push_back(f);
    }
    for (int e = 0; e < 4; ++e)
        StrokeSegment(lines, toPixel(frames[0][size_t(e)]), toPixel(frames.back()[size_t(e)]),
                      StrokeHalfWidth(0.7, p.unit), p.k, 0.8);
    Glow(img, lines, Hex(0xbff4ff), Hex(0x2fb4ff), p.unit);
    // The light at the end.
    Mask end(img.w, img.h);
    AddDot(end, toPixel({vx, vy}), std::max(9 * p.unit, 0.9), 1.0, p.k);
    Glow(img, end, Hex(0xffffff), Hex(0x8fe4ff), p.unit);
}

void Galaxy(Image& img) {
    Mask stars(W, H), core(W, H);
    Rng rng(2011);
    Mask redStars(W, H);
    for (int i = 0; i < 5000; ++i) {
        int arm = i % 2;
        double t = std::pow(rng.Uniform(), 0.8);
        bool disc = i % 5 == 0;  // a fifth of the stars fill the disc between the arms
        double ang = disc ? rng.Range(0, kTau) : arm * kPi + t * 3.4 + (rng.Uniform() + rng.Uniform() - 1) * 0.7 * (1.4 - t);
        double r = 6 + t * 100 + (rng.Uniform() + rng.Uniform() - 1) * 12;
        // A disc seen at a slant, turned a little.
        Vec2 p{std::cos(ang) * r, std::sin(ang) * r * 0.5};
        Vec2 q{p.x * std::cos(0.35) - p.y * std::sin(0.35), p.x * std::sin(0.35) + p.y * std::cos(0.35)};
        Vec2 px = ToPixel(ArtX + q.x, ArtY * K + q.y);
        double b = rng.Range(0.3, 1.0) * (1.1 - 0.6 * t);
        AddDot(rng.Uniform() < 0.3 ? redStars : stars, px, rng.Range(0.6, 1.2), disc ? b * 0.5 : b, K);
    }
    AddDot(core, ToPixel(ArtX, ArtY * K), 14, 1.0, K);
    Mask haze = stars;
    Blur(haze, 6);
    AddMask(img, haze, 0, 0, Hex(0x6a3acf), 1.2);
    Mask redHaze = redStars;
    Blur(redHaze, 5);
    AddMask(img, redHaze, 0, 0, Hex(0xcf2a5a), 1.2);
    AddMask(img, core, 0, 0, Hex(0xffd8f0), 0.9);
    Mask coreWide = core;
    Blur(coreWide, 12);
    AddMask(img, coreWide, 0, 0, Hex(0xb05aff), 1.0);
    AddMask(img, stars, 0, 0, Hex(0xd8e8ff), 0.45);
    AddMask(img, redStars, 0, 0, Hex(0xff9ab8), 0.45);
}

void Words(Image& img, Font& font, const char* big, const char* small, bool smallFirst) {
    const double cx = 372;
    TextStyle a;
    a.aspect = K;
    a.top = Hex(0xffffff);
    a.bottom = Hex(0xb8ecff);
    a.glow = Hex(0x2fa8ff);
    a.glows = {{2.5, 0.6}, {8.0, 0.45}};
    a.size = 52;
    while (MeasureText(font, big, a) > 210) a.size -= 1;
    TextStyle b = a;
    b.size = 30;
    b.tracking = 3;
    b.top = Hex(0x8fe4ff);
    b.bottom = Hex(0x4fb0ff);
    b.glows = {{2.5, 0.5}};
    while (MeasureText(font, small, b) > 210) b.size -= 1;
    double mid = H / 2.0;
    if (smallFirst) {
        PaintText(img, font, small, cx, mid - 14, Align::Centre, b);
        PaintText(img, font, big, cx, mid + 42, Align::Centre, a);
    } else {
        PaintText(img, font, big, cx, mid + 4, Align::Centre, a);
        PaintText(img, font, small, cx, mid + 48, Align::Centre, b);
    }
    // A short rule between the art and the words.
    Mask rule(W, H);
    StrokeSegment(rule, {262, (mid - 70)}, {262, (mid + 70)}, 0.6, K, 0.8);
    Glow(img, rule, Hex(0x8fe4ff), Hex(0x1f8fdf));
}

}  // namespace

Bytes BakePanel(int which) {
    Image img(W, H);
    Font font(FontPath());
    Card(img);
    switch (which) {
        case 0:
            Globe(img);
            Words(img, font, "Korvex", "presents", false);
            break;
        case 1:
            Galaxy(img);
            Words(img, font, "Time", "Despite", true);
            break;
        default:
            Tunnel(img, panelArt);
            Words(img, font, "Tollenvarine", "Korvex 2011", false);
            break;
    }
    return ToBytes(img, 4, Hex(0x5fd8ff));
}

Bytes BakeIcon(int size) {
    Image img(size, size);
    const double n = size, unit = n / 260;  // the tunnel's outer frame spans 77 % of the icon
    const double inset = std::max(1.5 * unit, 0.5), halfLine = std::max(0.9 * unit, 0.45);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double X = x + 0.5, Y = y + 0.5;
            double sd = SdRoundBox(X, Y, n / 2, n / 2, n / 2 - n / 32, n / 2 - n / 32, n * 0.16);
            Rgba& p = img.At(x, y);
            Over(p, Mix(Hex(0x0a1c44), Hex(0x030814), Y / n), Coverage(sd));
            Over(p, Hex(0x5fd8ff), Coverage(std::fabs(sd + inset) - halfLine));
        }
    Tunnel(img, Place{n / 2, n / 2 + 4 * unit, unit, 1.0});
    return ToBytes(img, 4, Hex(0x0a1c44));
}

}  // namespace bake
