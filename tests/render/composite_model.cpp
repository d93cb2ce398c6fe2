// The glow composites' sums on the CPU, following their definitions step by step.
#include "tests/render/composite_model.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

// Calls texel row by row from y = 0, which Upload hands to GL as the bottom row. Each component is
// narrowed to a byte, so values must lie in 0 to 255; 256 would be stored as 0.
void CompositePicture::Fill(const std::function<Rgba8(int, int)>& texel) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba8 c = texel(x, y);
            uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
        }
    }
}

double CompositePicture::Texel(int x, int y, int channel) const {
    if (repeat) {
        // % keeps the sign of its left operand, so the width is added before the second %: -1
        // gives -1, then 1023, the last column.
        x = (x % width + width) % width, y = (y % height + height) % height;
    } else {
        x = std::clamp(x, 0, width - 1), y = std::clamp(y, 0, height - 1);
    }
    return bytes[(size_t(y) * width + x) * 4 + channel] / 255.0;
}

double CompositePicture::Sample(double u, double v, int channel) const {
    // Subtracting 0.5 puts whole numbers on texel centres. At u = 0, x is -0.5, so floor gives x0
    // = -1 and fx = 0.5, an even blend of columns -1 and 0; Texel then wraps or clamps the -1.
    const double x = u * width - 0.5, y = v * height - 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    return (1 - fy) * ((1 - fx) * Texel(x0, y0, channel) + fx * Texel(x0 + 1, y0, channel)) +
           fy * ((1 - fx) * Texel(x0, y0 + 1, channel) + fx * Texel(x0 + 1, y0 + 1, channel));
}

void CompositePicture::Upload(unsigned texture) const {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // This replaces texels only, so the texture must already have a level 0 of at least 1024 x
    // 768. It stays bound to the active unit.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    bytes.data());
}

CompositePicture CompositePicture::FromTexture(unsigned texture) {
    CompositePicture picture;
    // llvmpipe's texture read-back does not wait for a clear still pending on a framebuffer
    // that nothing has drawn into since; finishing first reads what was rendered.
    glFinish();
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL writes the whole level, so the texture must be exactly as large as the picture's buffer.
    // The result has repeat off, so it samples clamped unless the caller sets it.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.bytes.data());
    return picture;
}

double BlurTerm(const CompositePicture& glow, const CompositeBlur& blur, int px, int py,
                int channel) {
    const double pX = (px + 0.5) / CompositePicture::width - 0.5;
    // Negated for the vertical mirroring: py = 0 gives about +0.499, which samples the picture's
    // top row.
    const double pY = -((py + 0.5) / CompositePicture::height - 0.5);
    double total = 0, w = blur.firstWeight;
    for (int i = 0; i < blur.steps; ++i) {
        // Step i lies i / steps of the way from the fragment to the centre.
        const double f = 1.0 - double(i) / blur.steps;
        total += w * glow.Sample(pX * f + 0.5, pY * f + 0.5, channel);
        w *= blur.decay;
    }
    // Divided by the step count, not by the sum of the weights, so a flat picture comes out
    // darker: with glowBlur the weights sum to about 22.6, and 22.6 / 60 is about 0.377.
    return total / blur.steps;
}

double Straight(const CompositePicture& picture, int px, int py, int channel) {
    // These coordinates fall on the centre of texel (px, 767 - py), so the bilinear lookup returns
    // practically that texel alone.
    return picture.Sample((px + 0.5) / CompositePicture::width,
                          1.0 - (py + 0.5) / CompositePicture::height, channel);
}

// The sum is not clamped and can pass 1, so compare it with 8-bit pixels only after clamping.
double ExpectedGlow(const CompositePicture& picture, double brightness, int px, int py,
                    int channel) {
    return BlurTerm(picture, glowBlur, px, py, channel) * brightness +
           Straight(picture, px, py, channel);
}

double ExpectedGlowBg(const CompositePicture& glow, const CompositePicture& background,
                      double brightness, int px, int py, int channel) {
    double sum = 0;
    for (int c = 0; c < 3; ++c) sum += Straight(glow, px, py, c);
    // One mask serves all three channels and fades only the background. A channel sum of 1/255
    // leaves 1 - 0.392 = 0.608 of it; 3/255 is already past 0.01 and leaves none.
    const double mask = 1.0 - std::min(sum * 100.0, 1.0);
    return BlurTerm(glow, glowBgBlur, px, py, channel) * brightness +
           Straight(glow, px, py, channel) + Straight(background, px, py, channel) * mask;
}
