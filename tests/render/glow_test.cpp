// The two glow composites, drawn the way the show draws them (window framebuffer, target
// textures bound, full-screen quad under SetScreenOrtho) and compared with a CPU evaluation
// of their sums over a bilinear model of the textures. Only small scissor boxes are shaded:
// the programs read nothing but the window position, so the formulas hold box by box.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "render/shader.h"
#include "render/targets.h"
#include "tests/render/composite_model.h"
#include "tests/render/gl_fixture.h"

namespace {

constexpr int width = CompositePicture::width, height = CompositePicture::height;

using Picture = CompositePicture;

struct Box {
    int x, y, size;
};

// Draws the composite over the boxes only and compares every pixel in them.
void CompositeAndCompare(const std::vector<Box>& boxes, double tolerance, const char* dumpName,
                         const std::function<double(int, int, int)>& expected) {
    SetScreenOrtho();
    glEnable(GL_SCISSOR_TEST);
    for (const Box& b : boxes) {
        glScissor(b.x, b.y, b.size, b.size);
        DrawScreenQuad();
    }
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    for (const Box& b : boxes) {
        const PixelBlock block = ReadPixels(b.x, b.y, b.size, b.size);
        DumpIfAsked(std::string(dumpName) + "_" + std::to_string(b.x) + "_" + std::to_string(b.y),
                    block);
        int failures = 0;
        for (int y = b.y; y < b.y + b.size && failures < 5; ++y) {
            for (int x = b.x; x < b.x + b.size && failures < 5; ++x) {
                const Rgba8 got = block.At(x, y);
                const int channels[3] = {got.r, got.g, got.b};
                for (int c = 0; c < 3; ++c) {
                    const double want = 255.0 * std::clamp(expected(x, y, c), 0.0, 1.0);
                    if (std::fabs(channels[c] - want) > tolerance) {
                        ++failures;
                        ADD_FAILURE() << dumpName << " pixel " << x << "," << y << " channel " << c
                                      << ": got " << channels[c] << ", expected " << want;
                    }
                }
            }
        }
    }
}

// Smooth pictures keep the GL's fixed-point filter weights out of the comparison.
Rgba8 Waves(int x, int y) {
    const double tau = 2 * std::numbers::pi;
    return {int(100 + 60 * std::sin(tau * 3 * x / width + 0.3)),
            int(90 + 60 * std::cos(tau * 2 * y / height)),
            int(70 + 50 * std::sin(tau * (double(x) / width + double(y) / height))), 255};
}

// Every texel distinct and exact: a misplaced or unmirrored sample shows at once.
Rgba8 Labels(int x, int y) { return {x & 255, y & 255, (x >> 8) * 16 + (y >> 8), 255}; }

const std::vector<Box> spreadBoxes = {
    {0, 0, 12}, {1012, 0, 12}, {0, 756, 12}, {1012, 756, 12}, {506, 378, 12}, {180, 520, 12},
};

class GlowTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (!built) {
            glow = BuildProgram(trivialVertexSource, glowFragmentSource);
            glowBg = BuildProgram(trivialVertexSource, glowBgFragmentSource);
            CreateGalaxyTarget();
            CreateMainTarget();
            built = true;
        }
    }
    // As the galaxy draws it: "tex0" left at its default, unit 0.
    void UseGlow(const Picture& picture, float brightness) {
        picture.Upload(galaxyTarget.colourTexture);
        glUseProgram(glow.program);
        glUniform1f(glGetUniformLocation(glow.program, "brightness"), brightness);
        glUniform1f(glGetUniformLocation(glow.program, "shtime"), 12.5f);  // harmless
        SetPictureUniform(glow.program);
    }
    // As the main sequence draws it: glow layer on unit 0, background on unit 1.
    void UseGlowBg(const Picture& glowLayer, const Picture& background, float brightness) {
        glActiveTexture(GL_TEXTURE1);
        background.Upload(mainTarget.colourTexture);
        glActiveTexture(GL_TEXTURE0);
        glowLayer.Upload(mainTarget.colourTexture1);
        glUseProgram(glowBg.program);
        glUniform1f(glGetUniformLocation(glowBg.program, "brightness"), brightness);
        glUniform1f(glGetUniformLocation(glowBg.program, "shtime"), 12.5f);
        glUniform1i(glGetUniformLocation(glowBg.program, "tex0"), 0);
        glUniform1i(glGetUniformLocation(glowBg.program, "texbg"), 1);
        SetPictureUniform(glowBg.program);
    }
    static inline bool built = false;
    static inline ShaderProgram glow, glowBg;
};

TEST_F(GlowTest, GlowAtTheCentreScalesTheCentreTexelByTheWeightSum) {
    double weightSum = 0, w = 0.99;
    for (int i = 0; i < 60; ++i, w *= 0.96) weightSum += w;
    Picture uniform;
    uniform.Fill([](int, int) { return Rgba8{60, 100, 140, 255}; });
    const float brightness = 1.5f;
    UseGlow(uniform, brightness);
    const double gain = 1.0 + weightSum / 60.0 * brightness;  // about 1.565
    CompositeAndCompare({{508, 380, 8}}, 1.0, "glow_centre", [&](int, int, int c) {
        return gain * (c == 0 ? 60 : c == 1 ? 100 : 140) / 255.0;
    });
}

TEST_F(GlowTest, GlowWithZeroBrightnessShowsThePictureMirroredTexelForTexel) {
    Picture labels;
    labels.repeat = true;
    labels.Fill(Labels);
    UseGlow(labels, 0.0f);
    CompositeAndCompare(spreadBoxes, 1.0, "glow_mirror", [&](int x, int y, int c) {
        const Rgba8 t = Labels(x, height - 1 - y);
        return (c == 0 ? t.r : c == 1 ? t.g : t.b) / 255.0;
    });
}

TEST_F(GlowTest, GlowAddsTheRadialBlurEverywhere) {
    Picture waves;
    waves.repeat = true;
    waves.Fill(Waves);
    UseGlow(waves, 0.8f);
    CompositeAndCompare(spreadBoxes, 2.0, "glow_blur", [&](int x, int y, int c) {
        return ExpectedGlow(waves, 0.8, x, y, c);
    });
}

TEST_F(GlowTest, GlowBgAddsBlurGlowLayerAndBackgroundWhereTheGlowIsBlack) {
    // A glow blob, black beyond its rim, over a wavy background.
    Picture blob, background;
    blob.Fill([](int x, int y) {
        const double f = std::max(0.0, 1.0 - std::hypot(x - 380.0, y - 300.0) / 260.0);
        return Rgba8{int(150 * f), int(90 * f), int(200 * f), 255};
    });
    background.Fill(Waves);
    UseGlowBg(blob, background, 0.9f);
    std::vector<Box> boxes = spreadBoxes;
    boxes.push_back({370, 460, 12});  // inside the (mirrored) blob
    CompositeAndCompare(boxes, 2.0, "glowbg_blur", [&](int x, int y, int c) {
        return ExpectedGlowBg(blob, background, 0.9, x, y, c);
    });
}

TEST_F(GlowTest, GlowBgMaskHidesTheBackgroundFromAChannelSumOfOneHundredth) {
    // Glow-layer patches (texels, from the bottom row) over a flat grey background; the
    // composite shows patch row r at window row 767 - r.
    struct Patch {
        int x;
        Rgba8 glow;
        double mask;  // 1 - min(sum * 100, 1)
    };
    const Patch patches[] = {
        {0, {0, 0, 0, 255}, 1.0},
        {128, {1, 0, 0, 255}, 1.0 - 100.0 / 255.0},
        {256, {1, 1, 0, 255}, 1.0 - 200.0 / 255.0},
        {384, {1, 1, 1, 255}, 0.0},  // 3/255: just above 0.01
        {512, {0, 0, 3, 255}, 0.0},
        {640, {40, 20, 10, 255}, 0.0},
    };
    Picture glowLayer, grey;
    glowLayer.Fill([&](int x, int) {
        for (const Patch& p : patches) {
            if (x >= p.x && x < p.x + 128) return p.glow;
        }
        return Rgba8{0, 0, 0, 255};
    });
    grey.Fill([](int, int) { return Rgba8{204, 204, 204, 255}; });
    UseGlowBg(glowLayer, grey, 0.0f);
    std::vector<Box> boxes;
    for (const Patch& p : patches) boxes.push_back({p.x + 58, 300, 12});
    CompositeAndCompare(boxes, 1.0, "glowbg_mask", [&](int x, int, int c) {
        for (const Patch& p : patches) {
            if (x >= p.x && x < p.x + 128) {
                const int g = c == 0 ? p.glow.r : c == 1 ? p.glow.g : p.glow.b;
                return (g + 204 * p.mask) / 255.0;
            }
        }
        return 0.0;
    });
}

}  // namespace
