// The opening's pictures: img800x469Rgba, a CRT monitor showing the title with
// a dark slot where the growing bar img162x20Rgba is drawn; img600x182Rgba, the overlay
// "Korvex presents"; img561x413Rgba, the title emblem. Each is drawn in display units:
// the quads that show them stretch their pixels, so shapes and text are pre-squeezed.
#include "assets.h"
#include "font.h"
#include "image.h"
#include "noise.h"

namespace bake {

namespace {

// The screen-picture quad spans 1.6 x 1.1725 units for 800 x 469 pixels: one pixel is
// 1.25 times taller than wide on screen. Display Y = pixel y * kMonitorAspect.
constexpr double kMonitorAspect = (1.1725 / 469.0) / (1.6 / 800.0);

// Where DrawCounterStrip puts the full bar, in picture pixels: x from -0.58 to -0.276 and
// y from 0.335 to 0.2887037 of the quad (-0.825..0.775, 0.69..-0.4825).
constexpr double kBarLeft = (-0.58 + 0.825) / 1.6 * 800, kBarRight = (-0.27625 + 0.825) / 1.6 * 800;
constexpr double kBarTop = (0.69 - 0.335) / 1.1725 * 469, kBarBottom = (0.69 - 0.2887037) / 1.1725 * 469;

Rgb Clamp01(Rgb c) { return {Saturate(c.x), Saturate(c.y), Saturate(c.z)}; }

}  // namespace

namespace {

// The monitor's geometry in display space (x, y * kMonitorAspect): the glass, and the slot
// of the bar (a little larger than the bar) with the text's left margin lined up with it.
struct Monitor {
    static constexpr int W = 800, H = 469;
    static constexpr double K = kMonitorAspect;
    static constexpr double scrX0 = 72, scrX1 = 728, scrY0 = 56, scrY1 = 428;
    static constexpr double slotX0 = kBarLeft - 4, slotX1 = kBarRight + 4;
    static constexpr double slotY0 = kBarTop * K - 4, slotY1 = kBarBottom * K + 4;
    static constexpr double textX = kBarLeft;
    static constexpr double horizon = 368;  // of the floor grid
};

// The stand, the casing and the glass; the glass's coverage in `screenMask`.
void PaintMonitorBody(Image& img, Mask& screenMask) {
    using M = Monitor;
    for (int y = 0; y < M::H; ++y)
        for (int x = 0; x < M::W; ++x) {
            double X = x + 0.5, Y = (y + 0.5) * M::K;
            double sdCase = SdRoundBox(X, Y, 400, 244, 372, 228, 30);
            double sdNeck = SdRoundBox(X, Y, 400, 497, 52, 34, 8);
            double sdBase = SdRoundBox(X, Y, 400, 545, 175, 20, 18);
            double sdScreen = SdRoundBox(X, Y, (M::scrX0 + M::scrX1) / 2, (M::scrY0 + M::scrY1) / 2,
                                         (M::scrX1 - M::scrX0) / 2, (M::scrY1 - M::scrY0) / 2, 34);
            Rgba& p = img.At(x, y);
            // Stand: neck and foot, darker than the casing, lit along their top.
            double stand = Coverage(std::min(sdNeck, sdBase));
            if (stand > 0) {
                Rgb c = Mix(Hex(0x1c2434), Hex(0x0b0f17), Saturate((Y - 470) / 90));
                c += Hex(0x4a5a78) * (0.5 * SmoothStep(-3, 0, sdBase) * (Y < 540 ? 1.0 : 0.0));
                Over(p, c, stand);
            }
            // Casing: blue-grey plastic, brighter rim at the top left.
            double casing = Coverage(sdCase);
            if (casing > 0) {
                double g = Saturate((Y - 16) / 460);
                Rgb c = Mix(Hex(0x303c52), Hex(0x141a26), g);
                double rim = SmoothStep(-6, -1, sdCase);
                c += Hex(0x7d93b8) * (0.45 * rim * Saturate(1.2 - g * 1.6));
                c += Rgb{0.02, 0.025, 0.035} * Fbm3({X / 40, Y / 40, 0}, 3, 9);
                // The recess around the glass.
                double lip = SmoothStep(14, 0, sdScreen);
                c = Mix(c, Hex(0x05070c), lip * 0.85);
                Over(p, Clamp01(c), casing);
            }
            // The glass: deep blue with a soft centre glow and a darker curved rim.
            double glass = Coverage(sdScreen);
            screenMask.At(x, y) = float(glass);
            if (glass > 0) {
                double u = (X - M::scrX0) / (M::scrX1 - M::scrX0), v = (Y - M::scrY0) / (M::scrY1 - M::scrY0);
                double r2 = (u - 0.45) * (u - 0.45) + (v - 0.45) * (v - 0.45) * 0.8;
                Rgb c = Mix(Hex(0x0c3370), Hex(0x030a1c), Saturate(r2 * 3.2));
                c = c * (1.0 - 0.55 * SmoothStep(-40, 0, sdScreen));
                // Scan lines: every second pixel row a little darker.
                c = c * ((y & 1) ? 0.82 : 1.0);
                Over(p, c, glass);
            }
        }
}

// The slot of the bar: a recessed dark groove with a thin cyan edge.
void PaintBarSlot(Image& img) {
    using M = Monitor;
    for (int y = 0; y < M::H; ++y)
        for (int x = 0; x < M::W; ++x) {
            double X = x + 0.5, Y = (y + 0.5) * M::K;
            double sd = SdRoundBox(X, Y, (M::slotX0 + M::slotX1) / 2, (M::slotY0 + M::slotY1) / 2,
                                   (M::slotX1 - M::slotX0) / 2, (M::slotY1 - M::slotY0) / 2, 5);
            if (sd > 3) continue;
            Rgb fill = Mix(Hex(0x000206), Hex(0x02081a), Saturate((Y - M::slotY0) / (M::slotY1 - M::slotY0)));
            Over(img.At(x, y), fill, Coverage(sd));
            double edge = Coverage(std::fabs(sd) - 0.7);
            Over(img.At(x, y), Hex(0x2a9ad0), edge * 0.9);
        }
}

// A perspective floor grid in the lower part of the screen, fading into the distance, and
// the horizon glowing.
void PaintFloorGrid(Image& img, const Mask& screenMask) {
    using M = Monitor;
    Mask grid(M::W, M::H);
    const double vanishX = 400, gridBottom = M::scrY1;
    for (int i = -14; i <= 14; ++i) {
        double xb = vanishX + i * 60.0;
        Vec2 a{vanishX + i * 6.0, M::horizon / M::K}, b{xb, gridBottom / M::K};
        StrokeSegment(grid, a, b, 0.6, M::K, 0.8);
    }
    for (int j = 0; j < 9; ++j) {
        double Y = M::horizon + (gridBottom - M::horizon) * std::pow(j / 8.0, 1.8);
        StrokeSegment(grid, {0, Y / M::K}, {double(M::W), Y / M::K}, 0.6, M::K, 0.35 + 0.65 * j / 8.0);
    }
    for (int y = 0; y < M::H; ++y)
        for (int x = 0; x < M::W; ++x) {
            double Y = (y + 0.5) * M::K;
            grid.At(x, y) *= float(screenMask.At(x, y) * SmoothStep(M::horizon - 2, M::horizon + 40, Y));
        }
    Mask gridGlow = grid;
    Blur(gridGlow, 2.5);
    AddMask(img, gridGlow, 0, 0, Hex(0x1d8fd0), 0.8);
    AddMask(img, grid, 0, 0, Hex(0x3fcfff), 0.7);
    for (int y = 0; y < M::H; ++y)
        for (int x = 0; x < M::W; ++x) {
            double Y = (y + 0.5) * M::K;
            double k = std::exp(-(Y - M::horizon) * (Y - M::horizon) / 18.0) * screenMask.At(x, y);
            AddLight(img.At(x, y), Hex(0x6fdcff), 0.45 * k);
        }
}

// Text: the group above the bar, the title below it, the year line under a rule.
void PaintMonitorText(Image& img) {
    using M = Monitor;
    Font font(FontPath());
    TextStyle small;
    small.size = 24;
    small.aspect = M::K;
    small.tracking = 1.5;
    small.top = Hex(0x9feaff);
    small.bottom = Hex(0x4fb8ff);
    small.glows = {{3.0, 0.6}};
    PaintText(img, font, "Korvex presents", M::textX, (M::slotY0 - 14) / M::K, Align::Left, small);

    TextStyle title;
    title.size = 82;
    title.aspect = M::K;
    title.top = Hex(0xffffff);
    title.bottom = Hex(0x9fe4ff);
    title.glow = Hex(0x2fb4ff);
    title.glows = {{2.5, 0.7}, {9.0, 0.55}, {22.0, 0.35}};
    double titleBase = 288;
    int titleW = PaintText(img, font, "Tollenvarine", M::textX, titleBase / M::K, Align::Left, title);

    Mask rule(M::W, M::H);
    StrokeSegment(rule, {M::textX, (titleBase + 18) / M::K}, {M::textX + titleW, (titleBase + 18) / M::K}, 0.9,
                  M::K);
    Mask ruleGlow = rule;
    Blur(ruleGlow, 3);
    AddMask(img, ruleGlow, 0, 0, Hex(0x2fb4ff), 0.8);
    DrawMask(img, rule, 0, 0, Hex(0x9feaff), 1.0);
    small.size = 22;
    PaintText(img, font, "Korvex 2011", M::textX + titleW, (titleBase + 46) / M::K, Align::Right, small);
}

// The power light on the bezel, and the glass's reflection of the room.
void PaintLightAndReflection(Image& img, const Mask& screenMask) {
    using M = Monitor;
    Mask led(M::W, M::H);
    AddDot(led, {690, 452 / M::K}, 2.2, 1.0, M::K);
    Mask ledGlow = led;
    Blur(ledGlow, 4);
    AddMask(img, ledGlow, 0, 0, Hex(0x2fd4ff), 1.2);
    AddMask(img, led, 0, 0, Hex(0xdff8ff), 1.0);
    for (int y = 0; y < M::H; ++y)
        for (int x = 0; x < M::W; ++x) {
            double X = x + 0.5, Y = (y + 0.5) * M::K;
            double u = (X - M::scrX0) / (M::scrX1 - M::scrX0), v = (Y - M::scrY0) / (M::scrY1 - M::scrY0);
            double band = SmoothStep(0.05, 0.2, u + 0.7 * v) * SmoothStep(0.55, 0.3, u + 0.7 * v);
            AddLight(img.At(x, y), Rgb{0.8, 0.9, 1.0}, 0.07 * band * (1 - v) * screenMask.At(x, y));
        }
}

}  // namespace

// The monitor, back to front.
Bytes BakeMonitor() {
    Image img(Monitor::W, Monitor::H);
    Mask screenMask(Monitor::W, Monitor::H);
    PaintMonitorBody(img, screenMask);
    PaintBarSlot(img);
    PaintFloorGrid(img, screenMask);
    PaintMonitorText(img);
    PaintLightAndReflection(img, screenMask);
    return ToBytes(img, 4, Hex(0x141a26));
}

namespace {

// First overlay quad: 2.109375 x 0.6825 units for 600 x 182 pixels.
constexpr double kPresentsAspect = (0.6825 / 182.0) / (2.109375 / 600.0);
// Second overlay quad: 2.4117188 x 1.6488095 units for 561 x 413 pixels.
constexpr double kTitleAspect = (1.6488095 / 413.0) / (2.4117188 / 561.0);

}  // namespace

Bytes BakeOverlayPresents() {
    const int W = 600, H = 182;
    const double K = kPresentsAspect;
    Image img(W, H);
    Font font(FontPath());
    // The quad starts at x = -1.09, left of the window's edge: the window's centre is at
    // pixel 310 and its left edge at about pixel 19.
    const double centre = 1.09 / 2.109375 * W;
    TextStyle group;
    group.size = 54;
    group.aspect = K;
    group.top = Hex(0xffffff);
    group.bottom = Hex(0xbfeeff);
    group.glow = Hex(0x2fb4ff);
    group.glows = {{3.0, 0.6}, {10.0, 0.5}, {24.0, 0.3}};
    TextStyle verb = group;
    verb.size = 34;
    verb.tracking = 3;
    verb.top = Hex(0x8fe4ff);
    verb.bottom = Hex(0x3fa8ff);
    verb.glows = {{3.0, 0.5}, {10.0, 0.35}};
    int w1 = MeasureText(font, "Korvex", group), w2 = MeasureText(font, "presents", verb);
    double gap = 18, left = centre - (w1 + gap + w2) / 2.0, base = 122;
    PaintText(img, font, "Korvex", left, base, Align::Left, group);
    PaintText(img, font, "presents", left + w1 + gap, base, Align::Left, verb);
    // A thin light streak under the words, brightest at the centre.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double dy = (y + 0.5 - (base + 16)) * K, dx = x + 0.5 - centre;
            double k = std::exp(-dy * dy / 1.2) * std::exp(-std::fabs(dx) / 120.0) +
                       0.25 * std::exp(-dy * dy / 30.0) * std::exp(-std::fabs(dx) / 200.0);
            // Fade out before the quad's right end, which lies just inside the window.
            AddLight(img.At(x, y), Hex(0x9fe4ff), 0.9 * k * SmoothStep(W, W - 80, x));
        }
    return ToBytes(img, 4, Hex(0x9fe4ff));
}

Bytes BakeOverlayTitle() {
    const int W = 561, H = 413;
    const double K = kTitleAspect;
    Image img(W, H);
    Font font(FontPath());
    // The window's centre falls on pixel (256, 145) of the first quad.
    const double cx = 1.1 / 2.4117188 * W, cy = 0.58 / 1.6488095 * H;
    const double R = 118;  // ring radius, display units: the glow stays inside the picture
    Mask ring(W, H), sparks(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double dx = x + 0.5 - cx, dy = (y + 0.5 - cy) * K;
            double r = std::sqrt(dx * dx + dy * dy);
            ring.At(x, y) = float(Coverage(std::fabs(r - R) - 1.2) + 0.5 * Coverage(std::fabs(r - R * 0.9) - 0.5));
        }
    Mask ringGlow = ring;
    Blur(ringGlow, 6);
    Mask ringWide = ring;
    Blur(ringWide, 18);
    // The ring's colour turns from cyan at the top to violet at the bottom.
    for (int y = 0; y < H; ++y) {
        double t = Saturate((y - (cy - R / K)) / (2 * R / K));
        Rgb c = Mix(Hex(0x3fd8ff), Hex(0x9a5cff), t);
        for (int x = 0; x < W; ++x) {
            AddLight(img.At(x, y), c, 0.5 * ringWide.At(x, y) + 0.9 * ringGlow.At(x, y));
            AddLight(img.At(x, y), Mix(c, Rgb{1, 1, 1}, 0.6), 0.9 * ring.At(x, y));
        }
    }
    // Lens streak through the centre, and glints on the ring.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double dx = x + 0.5 - cx, dy = (y + 0.5 - cy) * K;
            double k = std::exp(-dy * dy / 2.0) * std::exp(-std::fabs(dx) / 160.0) +
                       0.2 * std::exp(-dy * dy / 60.0) * std::exp(-std::fabs(dx) / 240.0);
            AddLight(img.At(x, y), Hex(0xbff0ff), 0.8 * k);
        }
    for (double a : {-0.7, 2.3, 3.6}) {
        Vec2 p{cx + std::cos(a) * R, cy + std::sin(a) * R / K};
        StrokeSegment(sparks, {p.x - 22, p.y}, {p.x + 22, p.y}, 0.5, K, 0.8);
        StrokeSegment(sparks, {p.x, p.y - 22 / K}, {p.x, p.y + 22 / K}, 0.5, K, 0.8);
        AddDot(sparks, p, 2.5, 1.0, K);
    }
    Mask sparkGlow = sparks;
    Blur(sparkGlow, 3);
    AddMask(img, sparkGlow, 0, 0, Hex(0x9fe4ff), 1.0);
    AddMask(img, sparks, 0, 0, Rgb{1, 1, 1}, 1.0);

    TextStyle title;
    title.size = 64;
    title.aspect = K;
    title.top = Hex(0xffffff);
    title.bottom = Hex(0xc8ecff);
    title.glow = Hex(0x3fb0ff);
    title.glows = {{3.0, 0.7}, {10.0, 0.55}, {26.0, 0.35}};
    PaintText(img, font, "Tollenvarine", cx, cy + 0.36 * 64 / K, Align::Centre, title);
    // No second line: the first overlay's "Korvex presents" shows just below at the same time.
    return ToBytes(img, 4, Hex(0x9fe4ff));
}

}  // namespace bake
