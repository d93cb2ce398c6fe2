// A CPU model of the two glow composites: window-sized RGBA8 pictures with the texture
// unit's bilinear lookup, and the composites' sums evaluated per window pixel. Shared by the
// toolkit's composite tests and the scenes that composite through them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/render/gl_fixture.h"

struct CompositePicture {
    static constexpr int width = 1024, height = 768;
    bool repeat = false;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(width) * height * 4);

    void Fill(const std::function<Rgba8(int, int)>& texel);
    double Texel(int x, int y, int channel) const;
    // Bilinear, as GL_LINEAR filters level 0 (texel centres at .5).
    double Sample(double u, double v, int channel) const;
    void Upload(unsigned texture) const;
    // Reads the level-0 image of a window-sized RGBA texture.
    static CompositePicture FromTexture(unsigned texture);
};

struct CompositeBlur {
    int steps;
    double firstWeight, decay;
};
constexpr CompositeBlur glowBlur{60, 0.99, 0.96};
constexpr CompositeBlur glowBgBlur{140, 0.9998, 0.98};

// The radially blurred term before brightness, for window pixel (px, py).
double BlurTerm(const CompositePicture& glow, const CompositeBlur& blur, int px, int py,
                int channel);
// The picture at the fragment's own, vertically mirrored, position.
double Straight(const CompositePicture& picture, int px, int py, int channel);

double ExpectedGlow(const CompositePicture& picture, double brightness, int px, int py,
                    int channel);
double ExpectedGlowBg(const CompositePicture& glow, const CompositePicture& background,
                      double brightness, int px, int py, int channel);
