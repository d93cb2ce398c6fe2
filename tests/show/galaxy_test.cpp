// The galaxy at chosen moments: its particles added up over a black target against a CPU
// sum of their sprites, the glow composite's flash at g = 0 against its settled brightness
// at g = 3000 (both against a CPU model of the composite over the rendered target), the
// environment cube reloaded on the first frame only, and the hand-over to the outro.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "render/lights.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/galaxy.h"
#include "show/galaxy_layout.h"
#include "show/outro.h"
#include "show/show.h"
#include "show/timeline.h"
#include "tests/render/composite_model.h"
#include "tests/render/gl_fixture.h"
#include "tests/show/show_support.h"

namespace {

class Galaxy : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        static bool ready = false;
        if (!ready) {
            SetupGalaxy();
            ready = true;
        }
        // What the main sequence's last frame leaves.
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        ResetPerspective(45);
    }
};

// --- The particles ------------------------------------------------------------------------

// The sprite as the texture unit filters it: bilinear, GL_CLAMP against a transparent
// black border.
double Sprite(double s, double t, int channel) {
    const ImageAsset& image = img128x128Rgba;
    const auto texel = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
        return image.pixels[(size_t(y) * image.width + x) * 4 + channel] / 255.0;
    };
    const double x = std::clamp(s, 0.0, 1.0) * image.width - 0.5;
    const double y = std::clamp(t, 0.0, 1.0) * image.height - 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    return (1 - fy) * ((1 - fx) * texel(x0, y0) + fx * texel(x0 + 1, y0)) +
           fy * ((1 - fx) * texel(x0, y0 + 1) + fx * texel(x0 + 1, y0 + 1));
}

// Where each particle's quad lands: the camera's turn is undone at the particle, so the
// quad is a square parallel to the screen, d nearer than the particle, side 2d.
struct ScreenSquare {
    double x0, y0, x1, y1;
    double red, green, blue;
};

std::vector<ScreenSquare> ParticleSquares(const Mat4& scene) {
    const Mat4 projection = Perspective(45);
    std::vector<ScreenSquare> squares;
    for (const GalaxyParticle& p : galaxyParticles) {
        const double d = (p.orbitRadius + 50.0) * 0.05;
        const auto& m = scene.m;
        const double cx = -(m[0] * p.x + m[4] * p.y + m[8] * p.z) + m[12];
        const double cy = -(m[1] * p.x + m[5] * p.y + m[9] * p.z) + m[13];
        const double cz = -(m[2] * p.x + m[6] * p.y + m[10] * p.z) + m[14];
        const WindowPoint low = Project(projection, Mat4(), cx - d, cy - d, cz + d);
        const WindowPoint high = Project(projection, Mat4(), cx + d, cy + d, cz + d);
        squares.push_back({low.x, low.y, high.x, high.y, p.red, p.green, p.blue});
    }
    return squares;
}

// A float colour target of the window's size, so that many faint additions keep their
// value instead of rounding to 8 bits one by one.
struct FloatTarget {
    GLuint framebuffer = 0, texture = 0;
    FloatTarget() {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, windowWidth, windowHeight, 0, GL_RGBA,
                     GL_FLOAT, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
    ~FloatTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    std::vector<float> Read() const {
        std::vector<float> rgba(size_t(windowWidth) * windowHeight * 4);
        glReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_FLOAT, rgba.data());
        return rgba;
    }
};

TEST_F(Galaxy, ParticlesAddUpOverABlackTarget) {
    // m = 100000: the particles' orbit turned by k = -2.5, the camera at rotY = 75 - 1000 and
    // rotX = 4 sin 50 - 5.
    const double m = 100000;
    InitGalaxyParticles();
    RotateGalaxyParticles(m * -0.000025);
    galaxyRotY = static_cast<float>(75 - 0.01 * m);
    galaxyRotX = static_cast<float>(4 * std::sin(0.0005 * m) - 5);
    const Mat4 scene = Mat4().ThenTranslate(0, -10, -150).ThenRotate(galaxyRotX, 1, 0, 0)
                           .ThenRotate(galaxyRotY, 0, 1, 0);

    const FloatTarget target;
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // The sprite as the galaxy makes it, left bound.
    const GLuint sprite = CreateTexture(img128x128Rgba, TexLinearClamp, GL_RGBA, GL_RGBA);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glLoadMatrixd(scene.m.data());
    DrawGalaxyParticles();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    const std::vector<float> got = target.Read();
    glDeleteTextures(1, &sprite);

    // Every sixth pixel: the sum of colour x sprite x (0.085 x sprite alpha) over the
    // squares that cover it.
    const std::vector<ScreenSquare> squares = ParticleSquares(scene);
    int lit = 0, dark = 0;
    double gotTotal[3] = {0, 0, 0}, modelTotal[3] = {0, 0, 0};
    for (int y = 3; y < windowHeight; y += 6) {
        for (int x = 3; x < windowWidth; x += 6) {
            const double px = x + 0.5, py = y + 0.5;
            double sum[3] = {0, 0, 0};
            int covering = 0;
            for (const ScreenSquare& q : squares) {
                if (px < q.x0 || px >= q.x1 || py < q.y0 || py >= q.y1) continue;
                ++covering;
                const double s = (px - q.x0) / (q.x1 - q.x0), t = (py - q.y0) / (q.y1 - q.y0);
                const double alpha = 0.085 * Sprite(s, t, 3);
                const double colour[3] = {q.red, q.green, q.blue};
                for (int c = 0; c < 3; ++c) sum[c] += colour[c] * Sprite(s, t, c) * alpha;
            }
            covering > 0 ? ++lit : ++dark;
            const float* p = &got[(size_t(y) * windowWidth + x) * 4];
            for (int c = 0; c < 3; ++c) {
                gotTotal[c] += p[c];
                modelTotal[c] += sum[c];
                // The texture unit's filter weights and texel values have 8 bits.
                ASSERT_NEAR(p[c], sum[c], 0.0005 + 0.01 * sum[c])
                    << "pixel " << x << "," << y << " channel " << c << " under " << covering
                    << " particles";
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(gotTotal[c] / modelTotal[c], 1.0, 0.005) << "channel " << c << " in total";
    }
    EXPECT_GE(lit, 2000) << "too few covered pixels to tell anything";
    EXPECT_GE(dark, 1000) << "too few uncovered pixels";
    std::vector<uint8_t> bytes(got.size());
    for (size_t i = 0; i < got.size(); ++i) bytes[i] = uint8_t(255 * std::min(got[i] * 4, 1.0f));
    DumpIfAsked("galaxy_particles_x4", {0, 0, windowWidth, windowHeight, bytes});
}

// --- The composite ------------------------------------------------------------------------

TEST_F(Galaxy, FlashAtTheFirstFrameSettlesWithinTwoSeconds) {
    // The scene into the target, then the composite over a few boxes, against the 60-step
    // glow of the target as rendered, at b = 82.5 (g = 0) and b = 2.5 (g = 3000).
    struct Case {
        float g;
        double brightness;
    };
    const PixelRect boxes[] = {{100, 100, 110, 110}, {507, 379, 517, 389}, {900, 650, 910, 660},
                               {250, 600, 260, 610}, {800, 200, 810, 210}};
    std::vector<PixelBlock> pictures;
    for (const Case& c : {Case{0, 82.5}, Case{3000, 2.5}}) {
        SCOPED_TRACE("g = " + std::to_string(c.g));
        const double m = 97000 + c.g;
        RotateGalaxyParticles(m * -0.000025);
        DrawGalaxyScene(m, c.g);
        CompositePicture target = CompositePicture::FromTexture(galaxyTarget.colourTexture);
        target.repeat = true;
        for (const PixelRect& box : boxes) {
            const PixelBlock got = DrawScissored(box, [&] { CompositeGalaxy(m, c.g); });
            pictures.push_back(got);
            // Eight-bit filter weights over 60 taps, times the brightness.
            ExpectPixelsNear(got, box, 2 + c.brightness / 8, [&](int x, int y, int ch) {
                return ExpectedGlow(target, c.brightness, x, y, ch);
            });
        }
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
        EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }
    // The flash: every box that is not already white once the glow has settled is
    // brighter at g = 0.
    const size_t count = std::size(boxes);
    int dimBoxes = 0;
    for (size_t i = 0; i < count; ++i) {
        long flash = 0, settled = 0, white = 0;
        for (size_t b = 0; b < pictures[i].bytes.size(); ++b) {
            if (b % 4 == 3) continue;
            flash += pictures[i].bytes[b];
            settled += pictures[count + i].bytes[b];
            white += 255;
        }
        if (settled > white * 8 / 10) continue;
        ++dimBoxes;
        EXPECT_GT(flash, settled + white / 10) << "box " << i;
    }
    EXPECT_GE(dimBoxes, 3);
}

// --- The clock, the cube and the hand-over ------------------------------------------------

bool CubeHoldsEnvironment() {
    glBindTexture(GL_TEXTURE_CUBE_MAP, sharedCubeMap);
    std::vector<uint8_t> face(256 * 256 * 3);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &width);
    if (width != 256) return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGB, GL_UNSIGNED_BYTE, face.data());
    return std::equal(face.begin(), face.end(), env256Face2.pixels);
}

TEST_F(Galaxy, FirstFrameReloadsTheCubeAndTheOutroTakesOverAfter37500) {
    LoadSkyCube();  // as the main sequence leaves it
    // The opening latched at 1000 and the main sequence at c = 50000, so that the galaxy
    // takes over at show time 148000; all but the galaxy's reload done once.
    const ShowProgress saved = showProgress;
    showProgress = ShowProgress();
    showProgress.opening.base = 1000;
    showProgress.main.base = 50000;
    showProgress.musicStarted = showProgress.skyLoaded = showProgress.pictureLoaded = true;
    constexpr double galaxyStart = 1000 + 50000 + 97000;
    const PixelRect box{507, 379, 517, 389};
    const auto markTarget = [] {
        glBindFramebuffer(GL_FRAMEBUFFER, galaxyTarget.framebuffer);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };

    DrawScissored(box, [] { ShowRender(galaxyStart); });
    EXPECT_EQ(showProgress.galaxy.base, 97000.0);
    EXPECT_TRUE(CubeHoldsEnvironment()) << "the first frame puts the environment back";
    const uint8_t marker[3] = {1, 2, 3};
    glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, marker);

    // g = 37500 is the galaxy's last frame: it renders its target.
    markTarget();
    DrawScissored(box, [] { ShowRender(galaxyStart + 37500); });
    const CompositePicture last = CompositePicture::FromTexture(galaxyTarget.colourTexture);
    EXPECT_EQ(CountNotColour({0, 0, windowWidth, windowHeight, last.bytes}, 255, 0, 255),
              (box.x1 - box.x0) * (box.y1 - box.y0))
        << "the scissored box of the target is drawn";

    // Just above, the outro draws alone, with o = g - 37500, and leaves the target alone.
    markTarget();
    const PixelBlock handedOver = DrawScissored(box, [] { ShowRender(galaxyStart + 37500 + 1000); });
    const CompositePicture after = CompositePicture::FromTexture(galaxyTarget.colourTexture);
    EXPECT_EQ(CountNotColour({0, 0, windowWidth, windowHeight, after.bytes}, 255, 0, 255), 0);
    const PixelBlock outro = DrawScissored(box, [] { RenderOutro(1000); });
    EXPECT_EQ(CountDifferences(handedOver, outro), 0);
    EXPECT_GT(CountNotColour(outro, 0, 0, 0), 0) << "the outro at o = 1000 shows something";

    EXPECT_FALSE(CubeHoldsEnvironment()) << "the environment faces were loaded again";
    showProgress = saved;
}

}  // namespace
