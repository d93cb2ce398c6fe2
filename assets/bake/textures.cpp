// Tileable skins and small sprites: img128x128Rgba (the galaxy's particle glow),
// img256x256RgbA (panelled skin of the tunnel tubes and the opening's column),
// img256x256RgbB (violet-veined skin of the galaxy ring), img512x512Rgb (ice cells,
// also the picture of LoadImageCube) and img162x20Rgba (the opening's 11-cell bar).
#include "assets.h"
#include "image.h"
#include "noise.h"

namespace bake {

Bytes BakeGlowSprite() {
    const int n = 128;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
            double r = std::sqrt(dx * dx + dy * dy);
            // A bright core inside a wide halo, reaching zero before the edge (GL_CLAMP
            // would otherwise pull the border colour in).
            double edge = SmoothStep(1.0, 0.55, r);
            double a = (0.75 * std::exp(-r * r / (2 * 0.12 * 0.12)) + 0.35 * std::exp(-r * r / (2 * 0.32 * 0.32))) * edge;
            a = std::min(a, 1.0);
            Rgb c = Mix(Rgb{0.75, 0.85, 1.0}, Rgb{1, 1, 1}, std::exp(-r * r / (2 * 0.15 * 0.15)));
            img.At(x, y) = {float(c.x * a), float(c.y * a), float(c.z * a), float(a)};
        }
    return ToBytes(img, 4, {0.75, 0.85, 1.0});
}

Bytes BakeTubeSkin() {
    const int n = 256, cells = 4;
    const double cell = double(n) / cells;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double fx = (x + 0.5) / cell, fy = (y + 0.5) / cell;
            int cx = int(fx), cy = int(fy);
            double lx = (fx - cx) * cell, ly = (fy - cy) * cell;  // pixels inside the panel
            uint32_t h = Hash(cx, cy, 0, 77);
            // Some panels are split in two along u.
            bool split = (h & 3) == 0;
            double sd = split ? std::min(SdRoundBox(lx, ly, cell * 0.25, cell * 0.5, cell * 0.25 - 3, cell * 0.5 - 3, 3),
                                         SdRoundBox(lx, ly, cell * 0.75, cell * 0.5, cell * 0.25 - 3, cell * 0.5 - 3, 3))
                              : SdRoundBox(lx, ly, cell * 0.5, cell * 0.5, cell * 0.5 - 3, cell * 0.5 - 3, 4);
            double grain = Fbm2Periodic(x / 32.0, y / 32.0, n / 32, 4, 5);
            // Panel faces: dark blue metal with a lighter bevel on the upper edge.
            Rgb panel = Mix(Hex(0x040e26), Hex(0x0b2250), 0.5 + 0.5 * grain);
            double bevel = SmoothStep(-5, -1.5, sd);
            panel += Hex(0x3f8fd8) * (0.3 * bevel * (ly < cell * 0.5 ? 1.0 : 0.35));
            // Glowing cyan seams between the panels.
            Rgb seam = Mix(Hex(0x1aa8e8), Hex(0xaaf2ff), std::exp(-sd * sd / 3.0) * 0.0 + SmoothStep(0.5, 2.5, sd));
            Rgb c = Mix(panel, seam, Coverage(-sd));
            // A light strip across some panels, small indicator dots on others.
            if ((h >> 4) % 3 == 0) {
                double strip = Coverage(SdRoundBox(lx, ly, cell * 0.5, cell * 0.5, cell * 0.32, 2.2, 2));
                c = Mix(c, Hex(0xbff6ff), strip);
            } else if ((h >> 4) % 3 == 1) {
                for (int k = 0; k < 3; ++k) {
                    double dx = lx - (cell * 0.25 + k * 7), dy = ly - cell * 0.78;
                    double dot = Coverage(std::sqrt(dx * dx + dy * dy) - 1.8);
                    c = Mix(c, k == 0 ? Hex(0xff5a8a) : Hex(0x7fe8ff), dot);
                }
            }
            img.At(x, y) = {float(c.x), float(c.y), float(c.z), 1.0f};
        }
    return ToBytes(img, 3);
}

Bytes BakeRingSkin() {
    const int n = 256;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double u = double(x) / n, v = double(y) / n;
            double turb = 0;
            double amp = 1;
            for (int o = 0; o < 5; ++o) {
                int period = 4 << o;
                turb += amp * std::fabs(Noise2Periodic(u * period, v * period, period, 200 + uint32_t(o)));
                amp *= 0.5;
            }
            // Marble veins: a periodic sine bent by the turbulence. The skin is lit with a
            // warm colour under a strong ambient and then glows: a dark body keeps its
            // mottling and veins visible after that, where a pale one turns flat white.
            double vein = std::fabs(std::sin(kPi * (2 * u + 3 * v + 2.2 * turb)));
            double fineVein = std::fabs(std::sin(kPi * (5 * u - 2 * v + 3.5 * turb)));
            Rgb c = Mix(Hex(0x9a82a0), Hex(0x3a2e52), SmoothStep(0.25, 1.1, turb));
            c = Mix(c, Hex(0x140a26), std::pow(1 - vein, 8) * 0.9);
            c = Mix(c, Hex(0x3c2466), std::pow(1 - fineVein, 14) * 0.7);
            c = Mix(c, Hex(0xc8b4dc), std::pow(1 - vein, 40) * 0.8);
            img.At(x, y) = {float(c.x), float(c.y), float(c.z), 1.0f};
        }
    return ToBytes(img, 3);
}

Bytes BakeIce() {
    const int n = 512, period = 7;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double u = double(x) / n * period, v = double(y) / n * period;
            // The warp is periodic over the image too, so the cells stay tileable.
            double nx = double(x) / n * 4, ny = double(y) / n * 4;
            double wu = u + 0.3 * Fbm2Periodic(nx, ny, 4, 3, 301);
            double wv = v + 0.3 * Fbm2Periodic(nx + 1.5, ny, 4, 3, 302);
            Cell big = Worley2Periodic(wu, wv, period, 311);
            Cell small = Worley2Periodic(u * 3, v * 3, period * 3, 312);
            double edge = big.f2 - big.f1;
            double t = (big.id & 255) / 255.0;
            Rgb c = Mix(Hex(0x0a2a5c), Hex(0x2a7fc0), 0.3 + 0.5 * t);
            c = Mix(c, Hex(0x6fd0ff), SmoothStep(0.6, 0.0, big.f1) * 0.35);
            c += Hex(0x9fe6ff) * (0.25 * SmoothStep(0.12, 0.0, small.f2 - small.f1));
            c = Mix(c, Hex(0xe8fbff), SmoothStep(0.09, 0.0, edge));
            c += Rgb{0.05, 0.07, 0.1} * Fbm2Periodic(u * 2, v * 2, period * 2, 4, 320);
            img.At(x, y) = {float(c.x), float(c.y), float(c.z), 1.0f};
        }
    return ToBytes(img, 3);
}

Bytes BakeCounterBar() {
    const int w = 162, h = 20, cells = 11;
    const double cw = double(w) / cells;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double px = x + 0.5, py = y + 0.5;
            int k = std::min(int(px / cw), cells - 1);
            double cx = (k + 0.5) * cw;
            double sd = SdRoundBox(px, py, cx, h * 0.5, cw * 0.5 - 1.6, h * 0.5 - 2.0, 2.0);
            double a = Coverage(sd);
            double f = double(k) / (cells - 1);
            Rgb c = Mix(Hex(0x18b8ff), Hex(0x9ff0ff), f);
            // Highlight on the upper half, darker foot.
            double g = (py - 2) / (h - 4);
            c = Mix(c * 1.25, c * 0.7, Saturate(g));
            c = Mix(c, Rgb{1, 1, 1}, SmoothStep(0.35, 0.0, std::fabs(g - 0.3)) * 0.35);
            Over(img.At(x, y), {Saturate(c.x), Saturate(c.y), Saturate(c.z)}, a);
        }
    return ToBytes(img, 4, Hex(0x18b8ff));
}

}  // namespace bake
