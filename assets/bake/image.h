// Raster canvas of the generators: premultiplied float RGBA images, one-channel masks,
// Gaussian blur, compositing and the conversion to the tightly packed bytes the show uploads.
#pragma once

#include <cstdint>
#include <vector>

#include "common.h"

namespace bake {

// Premultiplied colour: r, g, b already multiplied by a.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), v(size_t(width) * height, 0.0f) {}
    float& At(int x, int y) { return v[size_t(y) * w + x]; }
    float At(int x, int y) const { return v[size_t(y) * w + x]; }
    float Get(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : v[size_t(y) * w + x];
    }
};

struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Image(int width, int height) : w(width), h(height), px(size_t(width) * height) {}
    Rgba& At(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgba& At(int x, int y) const { return px[size_t(y) * w + x]; }
    void FillOpaque(Rgb c);
};

// Porter-Duff "over" of colour c with coverage a.
void Over(Rgba& d, Rgb c, double a);
// Emitted light: adds c * k to the colour and lets the glow raise the alpha.
void AddLight(Rgba& d, Rgb c, double k);

// Gaussian blur of a mask (zero outside), separable; a mask may be enlarged first with Pad.
void Blur(Mask& m, double sigma);
Mask Pad(const Mask& m, int border);

// Mask placed with its top-left corner at (ox, oy).
void DrawMask(Image& img, const Mask& m, int ox, int oy, Rgb c, double opacity);
void AddMask(Image& img, const Mask& m, int ox, int oy, Rgb c, double k);
// A glowing stamp: the mask blurred at each sigma and added with the weights, then the
// sharp mask itself drawn over in colour core.
void GlowText(Image& img, const Mask& m, int ox, int oy, Rgb core, Rgb glow,
              const std::vector<std::pair<double, double>>& sigmaWeights, double opacity = 1.0);

// Anti-aliased line from a to b (pixel coordinates) into a mask, keeping the larger
// coverage; distances are measured with y multiplied by yScale (pixels that are not square
// on screen) and halfWidth is in those units.
void StrokeSegment(Mask& m, Vec2 a, Vec2 b, double halfWidth, double yScale = 1.0, double intensity = 1.0);
// A soft round dot added into a mask (Gaussian of the given sigma, in pixels).
void AddDot(Mask& m, Vec2 c, double sigma, double intensity, double yScale = 1.0);

// Coverage of a signed distance (pixels, negative inside), one pixel of anti-aliasing.
inline double Coverage(double sd) { return Saturate(0.5 - sd); }
double SdRoundBox(double px, double py, double cx, double cy, double hw, double hh, double r);

// Tightly packed bytes, rows from y = 0, channels 4 (RGBA, straight alpha), 3 (RGB) or
// 1 (alpha). Fully transparent pixels take the colour hidden, so that filtering towards
// them does not darken the edges.
std::vector<uint8_t> ToBytes(const Image& img, int channels, Rgb hidden = {0, 0, 0});
std::vector<uint8_t> MaskBytes(const Mask& m);
uint8_t ToByte(double v);

}  // namespace bake
