// The image panels over a plain window: which panel shows at which moment, the quarter of
// the window each covers with its picture upright, the picture's alpha times the fade, and
// the state the overlay sets and restores whether or not a panel shows.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assets/catalogue.h"
#include "show/panels.h"
#include "tests/render/gl_fixture.h"
#include "tests/show/show_support.h"

namespace {

class Panels : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        static bool ready = false;
        if (!ready) {
            SetupPanelTextures();
            ready = true;
        }
        // As the composite before it leaves them; the overlay must turn them off itself.
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
};

constexpr Rgba8 ground{51, 102, 153, 255};

PixelBlock PanelsOverGround(double t) {
    glClearColor(ground.r / 255.0f, ground.g / 255.0f, ground.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderPanels(t);
    return ReadPixels(0, 0, windowWidth, windowHeight);
}

// One panel: its picture and the window pixels it covers, 512 x 288 with its top row at y1.
struct PanelPlace {
    const ImageAsset* image;
    int x0, y0;
};

// Texel (x, y) of the picture, row 0 first, clamped to the picture.
int Texel(const ImageAsset& image, int x, int y, int channel) {
    x = std::clamp(x, 0, image.width - 1), y = std::clamp(y, 0, image.height - 1);
    return image.pixels[(size_t(y) * image.width + x) * 4 + channel];
}

// The picture filtered at (u, v) in texels, as level 0 of the texture filters it.
double Bilinear(const ImageAsset& image, double u, double v, int channel) {
    const double x = u - 0.5, y = v - 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    return (1 - fy) * ((1 - fx) * Texel(image, x0, y0, channel) + fx * Texel(image, x0 + 1, y0, channel)) +
           fy * ((1 - fx) * Texel(image, x0, y0 + 1, channel) + fx * Texel(image, x0 + 1, y0 + 1, channel));
}

void ExpectPanel(const PixelBlock& got, const PanelPlace* panel, float alpha) {
    int compared = 0, smoothOff = 0, farOff = 0, covered = 0;
    for (int y = 0; y < windowHeight; ++y) {
        for (int x = 0; x < windowWidth; ++x) {
            const Rgba8 p = got.At(x, y);
            const bool inside = panel && x >= panel->x0 && x < panel->x0 + 512 &&
                                y >= panel->y0 && y < panel->y0 + 288;
            if (!inside) {
                ASSERT_TRUE(p.r == ground.r && p.g == ground.g && p.b == ground.b)
                    << "pixel " << x << "," << y << " off the panel changed";
                continue;
            }
            ++covered;
            // Texture row 0 lies along the panel's top edge: 298 rows over 288 pixels.
            const double u = (x + 0.5 - panel->x0) / 512.0 * panel->image->width;
            const double v = (panel->y0 + 288 - (y + 0.5)) / 288.0 * panel->image->height;
            const int tx = int(u), ty = int(v);
            // Where the picture is flat around the sample, every filter gives that texel.
            bool flat = true;
            for (int dy = -2; dy <= 2 && flat; ++dy) {
                for (int dx = -2; dx <= 2 && flat; ++dx) {
                    for (int c = 0; c < 4; ++c) {
                        flat = flat && std::abs(Texel(*panel->image, tx + dx, ty + dy, c) -
                                                Texel(*panel->image, tx, ty, c)) <= 1;
                    }
                }
            }
            const double a = Bilinear(*panel->image, u, v, 3) / 255.0 * alpha;
            const int groundChannels[3] = {ground.r, ground.g, ground.b};
            const int gotChannels[3] = {p.r, p.g, p.b};
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const double want = Bilinear(*panel->image, u, v, c) * a + groundChannels[c] * (1 - a);
                worst = std::max(worst, int(std::lround(std::fabs(gotChannels[c] - want))));
            }
            if (flat) {
                ++compared;
                if (worst > 2) ++smoothOff;
            }
            if (worst > 24) ++farOff;
        }
    }
    if (!panel) return;
    EXPECT_GE(compared, 20000) << "too few flat pixels to compare";
    EXPECT_EQ(smoothOff, 0) << "flat pixels that differ from picture x alpha over the ground";
    // The texture also mixes in a little of its next mipmap level (298 rows shrink to 288),
    // which the model leaves out; an upside-down or misplaced picture puts its letters and
    // rim where the ground is.
    EXPECT_LE(farOff, covered / 200) << "pixels far from the picture";
}

void ExpectOverlayState() {
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    // The screen projection stays for the caller to replace.
    double projection[16], modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    const double ortho[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projection[i], ortho[i]) << "projection " << i;
        EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0 : 0.0) << "modelview " << i;
    }
}

TEST_F(Panels, EachPanelShowsInItsQuarterAfterFourSecondsAndFadesInOverTwo) {
    // First: x -1..0, y 0.125..0.875; second: x 0..1, same rows; third: x -1..0,
    // y -0.875..-0.125. In window pixels 512 x 288 from (0, 432), (512, 432), (0, 48).
    const PanelPlace first{&img512x298RgbaA, 0, 432}, second{&img512x298RgbaC, 512, 432},
        third{&img512x298RgbaB, 0, 48};
    struct Case {
        double t;
        const PanelPlace* panel;
        float alpha;
    };
    const Case cases[] = {
        {10000, nullptr, 0},  {26199, nullptr, 0}, {26200, &first, 0},   {27200, &first, 0.5f},
        {28200, &first, 1},   {33299, &first, 1},  {33300, nullptr, 0},  {38300, &second, 0.5f},
        {44399, &second, 1},  {44400, nullptr, 0}, {50400, &third, 1},   {55499, &third, 1},
        {55500, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        const PixelBlock got = PanelsOverGround(c.t);
        DumpIfAsked("panels_" + std::to_string(int(c.t)), got);
        ExpectOverlayState();
        // Alpha 0 leaves the ground as it was.
        ExpectPanel(got, c.alpha > 0 ? c.panel : nullptr, c.alpha);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
}

}  // namespace
