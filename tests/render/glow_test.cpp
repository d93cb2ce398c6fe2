// The two glow composites, drawn the way the show draws them (window framebuffer, target
// textures bound, full-screen quad under SetScreenOrtho) and compared with a CPU evaluation
// of their sums over a bilinear model of the textures. Only small scissor boxes are shaded:
// the programs read nothing but the window position, so the formulas hold box by box.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render/shader.h"
#include "render/targets.h"
#include "tests/render/gl_fixture.h"

namespace {

constexpr int width = 1024, height = 768;

// A window-sized RGBA8 picture and its bilinear lookup, as the texture unit filters it.
struct Picture {
    bool repeat = false;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(width) * height * 4);

    void Fill(const std::function<Rgba8(int, int)>& texel) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgba8 c = texel(x, y);
                uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
                p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
            }
        }
    }
    double Texel(int x, int y, int channel) const {
        if (repeat) {
            x = (x % width + width) % width, y = (y % height + height) % height;
        } else {
            x = std::clamp(x, 0, width - 1), y = std::clamp(y, 0, height - 1);
        }
        return bytes[(size_t(y) * width + x) * 4 + channel] / 255.0;
    }
    double Sample(double u, double v, int channel) const {
        const double x = u * width - 0.5, y = v * height - 0.5;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        return (1 - fy) * ((1 - fx) * Texel(x0, y0, channel) + fx * Texel(x0 + 1, y0, channel)) +
               fy * ((1 - fx) * Texel(x0, y0 + 1, channel) + fx * Texel(x0 + 1, y0 + 1, channel));
    }
    void Upload(GLuint texture) const {
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                        bytes.data());
    }
};

struct Blur {
    int steps;
    double firstWeight, decay;
};
constexpr Blur glowBlur{60, 0.99, 0.96};
constexpr Blur glowBgBlur{140, 0.9998, 0.98};

// The radially blurred term before brightness, for window pixel (px, py).
double BlurTerm(const Picture& glow, const Blur& blur, int px, int py, int channel) {
    const double pX = (px + 0.5) / width - 0.5, pY = -((py + 0.5) / height - 0.5);
    double total = 0, w = blur.firstWeight;
    for (int i = 0; i < blur.steps; ++i) {
        // Step i lies i / steps of the way from the fragment to the centre.
        const double f = 1.0 - double(i) / blur.steps;
        total += w * glow.Sample(pX * f + 0.5, pY * f + 0.5, channel);
        w *= blur.decay;
    }
    return total / blur.steps;
}

// The picture at the fragment's own, vertically mirrored, position.
double Straight(const Picture& picture, int px, int py, int channel) {
    return picture.Sample((px + 0.5) / width, 1.0 - (py + 0.5) / height, channel);
}

double ExpectedGlow(const Picture& picture, double brightness, int px, int py, int channel) {
    return BlurTerm(picture, glowBlur, px, py, channel) * brightness +
           Straight(picture, px, py, channel);
}

double ExpectedGlowBg(const Picture& glow, const Picture& background, double brightness, int px,
                      int py, int channel) {
    double sum = 0;
    for (int c = 0; c < 3; ++c) sum += Straight(glow, px, py, c);
    const double mask = 1.0 - std::min(sum * 100.0, 1.0);
    return BlurTerm(glow, glowBgBlur, px, py, channel) * brightness +
           Straight(glow, px, py, channel) + Straight(background, px, py, channel) * mask;
}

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
    const double tau = 6.283185307179586;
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
