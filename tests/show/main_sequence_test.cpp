// The main sequence at chosen moments, drawn through its two halves (the layers into
// mainTarget, the composite onto the window) and compared with what its formulas give: the
// sky turned by the background angles, the tunnel's eight copies where their transforms put
// the curve, the gem where its swing puts it, the white phase's ground and captions, the
// composite at the moment's brightness, the state a frame leaves, and the hand-over.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "render/lights.h"
#include "render/shader.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/main_sequence.h"
#include "show/show.h"
#include "show/timeline.h"
#include "tests/render/composite_model.h"
#include "tests/render/gl_fixture.h"
#include "tests/show/show_support.h"
#include "tests/show/tube_model.h"

namespace {

constexpr double pi = std::numbers::pi;

class MainSequence : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        static bool ready = false;
        if (!ready) {
            ApplyLightPreset(presetMain);
            SetupMainSequence();
            SetupBigMesh();
            ApplyLightPreset(presetOutro);  // the start-up's last preset holds for the show
            LoadSkyCube();                  // as the show's first main-sequence frame does
            ready = true;
        }
        // What the previous main-sequence frame leaves for the next one.
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        ResetPerspective(45);
    }
};

// A whole window-sized texture as a block of pixels, row 0 at the bottom.
PixelBlock TextureBlock(GLuint texture) {
    const CompositePicture picture = CompositePicture::FromTexture(texture);
    return {0, 0, windowWidth, windowHeight, picture.bytes};
}

bool IsBlack(const Rgba8& c) { return c.r + c.g + c.b == 0; }
bool IsWhite(const Rgba8& c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// --- The background layer ------------------------------------------------------------------

TEST_F(MainSequence, BackgroundIsTheSkyTurnedByTheMomentsAngles) {
    // t = 30000, third tunnel window (r = 10, o = -10): ax = 310, ay = 290, az = 600.
    DrawMainLayers(30000);
    const PixelBlock background = TextureBlock(mainTarget.colourTexture);

    // The sky cube map looked up along each direction of the cube turned by those angles
    // shows what the turned skybox must show.
    const ShaderProgram lookup = BuildProgram(cubeDirectionVertexSource, cubeLookupFragmentSource);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    ResetPerspective(45);
    const Mat4 sky = Mat4().ThenRotate(310, 1, 0, 0).ThenRotate(290, 0, 1, 0).ThenRotate(600, 0, 0, 1)
                         .ThenScale(400, 400, 400);
    glLoadMatrixd(sky.m.data());
    glUseProgram(lookup.program);
    DrawSkybox();
    glUseProgram(0);
    const PixelBlock expected = ReadPixels(0, 0, windowWidth, windowHeight);
    DumpIfAsked("main_background", background);
    DumpIfAsked("main_background_expected", expected);
    // Filtering along the cube's edges may differ by a step; wrong angles differ everywhere.
    EXPECT_LE(CountDifferences(background, expected, 3), windowWidth * windowHeight / 200);
    // The sky's darkest texel is not black, so a black pixel is one the sky missed.
    EXPECT_EQ(CountNotColour(background, 0, 0, 0), windowWidth * windowHeight);
}

// --- The glow layer, phase by phase ----------------------------------------------------------

// Compares the layer's non-black pixels with where the geometry lies: nothing outside
// `somewhere`, and no black pixel inside `everywhere`.
void ExpectLayerCovers(const PixelBlock& layer, const Coverage& somewhere,
                       const Coverage& everywhere, int minimumInside, const std::string& what) {
    int strays = 0, missing = 0;
    for (int y = 0; y < windowHeight; ++y) {
        for (int x = 0; x < windowWidth; ++x) {
            const bool drawn = !IsBlack(layer.At(x, y));
            if (drawn && !somewhere.At(x, y)) ++strays;
            if (!drawn && everywhere.At(x, y)) ++missing;
        }
    }
    EXPECT_EQ(strays, 0) << what << ": pixels drawn where nothing should be";
    EXPECT_LE(missing, everywhere.Count() / 500) << what << ": black pixels where it must show";
    EXPECT_GE(everywhere.Count(), minimumInside) << what << ": too little to tell anything";
    EXPECT_LE(somewhere.Count(), windowWidth * windowHeight / 2) << what << ": the bound says little";
}

TEST_F(MainSequence, TunnelCopiesLieWhereTheirTransformsPutTheCurve) {
    // t = 23200: third window (r = 10, o = -10, l = +1) and t' = 1000, so copy k stands at
    // z = 40k - 460 + 37 and turns (5000k + t) / 100 degrees about (sin k, cos k,
    // sin(k + 3)); the path is that of time t / 2, m = t / 4000.
    const double t = 23200;
    DrawMainLayers(static_cast<float>(t));
    const PixelBlock layer = TextureBlock(mainTarget.colourTexture1);
    DumpIfAsked("main_tunnel_glow", layer);

    const Mat4 projection = Perspective(45);
    const double pixelsAtUnitDepth = windowHeight / 2 / std::tan(22.5 * pi / 180);
    Coverage somewhere, everywhere;
    for (int k = 0; k < 8; ++k) {
        const Mat4 copy = Mat4().ThenRotate(10, 1, 0, 0).ThenRotate(-10, 0, 1, 0)
                              .ThenRotate(0.02 * t, 0, 0, 1)
                              .ThenTranslate(0, 0, 40.0 * k - 460 + 0.037 * 1000)
                              .ThenRotate((5000.0 * k + t) * 0.01, std::sin(k), std::cos(k),
                                          std::sin(k + 3.0));
        for (int i = 0; i < 4000; ++i) {
            const CurvePoint c = TubeCurveModel(2 * pi * i / 4000, t / 4000);
            const auto& m = copy.m;
            const double x = 40 * c.x, y = 40 * c.y, z = 40 * c.z;
            const double depth = -(m[2] * x + m[6] * y + m[10] * z + m[14]);
            ASSERT_GT(depth, 10.0) << "copy " << k << " reaches the camera";
            const WindowPoint p = Project(projection, copy, x, y, z);
            // A sphere of the tube's radius projects to about this disc; off the axis it is
            // stretched by up to a third, so the bounds are generous on both sides.
            const double radius = 1.45 * pixelsAtUnitDepth / depth;
            somewhere.AddDisc(p.x, p.y, radius * 1.4 + 2);
            // Nearer than 300 units even the skin's darkest texel shows above black.
            if (depth < 300 && radius > 3) everywhere.AddDisc(p.x, p.y, radius * 0.7 - 1);
        }
    }
    ExpectLayerCovers(layer, somewhere, everywhere, 20000, "tunnel");
}

// The gem, the white ring and the big mesh are placed by these.
Mat4 TurnedBy(double t) {
    return Mat4().ThenRotate(0.01 * t, 1, 0, 0).ThenRotate(0.01 * t, 0, 1, 0).ThenRotate(0.02 * t, 0, 0, 1);
}

TEST_F(MainSequence, MeshStandsWhereItsSwingPutsIt) {
    // At 78900 the swing's amplitude is 0, so the gem stands at z = 1 - 130, turned by
    // (789, 789, 1578); both its faces are drawn.
    const double t = 78900;
    DrawMainLayers(static_cast<float>(t));
    const PixelBlock layer = TextureBlock(mainTarget.colourTexture1);
    DumpIfAsked("main_mesh_glow", layer);
    Coverage gem;
    gem.AddMesh(mesh203A, Perspective(45), Mat4().ThenTranslate(0, 0, -129).Then(TurnedBy(t)));
    ExpectLayerCovers(layer, gem.Grown(1), gem.Grown(-1), 5000, "gem");
}

// The window pixels under the caption's glyph quads: DrawText's layout at scale 5, from
// (-3.4, 3, -10) in the 45 degree view.
std::vector<Coverage> CaptionGlyphs(const char* text) {
    const double k = 1.0 / 512, scale = 5;
    std::vector<Coverage> glyphs;
    double pen = 0;
    for (const char* c = text; *c; ++c) {
        const int32_t* g = glyphTable;
        while (g[0] != 255 && g[0] != static_cast<unsigned char>(*c)) g += 8;
        if (g[0] == 255) continue;
        const double x0 = -g[5] * k, x1 = x0 + scale * g[3] * k;
        const double yTop = scale * g[6] * k - 0.05, yBottom = yTop + scale * g[4] * k;
        const Mat4 place = Mat4().ThenTranslate(-3.4, 3, -10).ThenTranslate(pen, 0, 0);
        const double a[3] = {x0, -yBottom, 0}, b[3] = {x1, -yBottom, 0};
        const double c2[3] = {x1, -yTop, 0}, d[3] = {x0, -yTop, 0};
        if (g[3] > 0 && g[4] > 0) {
            Coverage quad;
            quad.AddTriangle(Perspective(45), place, a, b, c2);
            quad.AddTriangle(Perspective(45), place, a, c2, d);
            glyphs.push_back(quad);
        }
        pen += scale * g[7] * k;
    }
    return glyphs;
}

TEST_F(MainSequence, WhitePhaseShowsGroundMeshesAndTheCaptionOfTheMoment) {
    struct Case {
        double t;
        bool ring;    // the textured ring's alpha is above 0
        int caption;  // index into captionTable, or -1 for none
    };
    // 80000: the ring's alpha is 0 and N = -1; 82000: "Fear"; 95953.5: N = 10, nothing.
    const Case cases[] = {{80000, false, -1}, {82000, true, 0}, {95953.5, true, -1}};
    LoadImageCube();  // as the show's first white-phase frame does
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        DrawMainLayers(static_cast<float>(c.t));
        const PixelBlock layer = TextureBlock(mainTarget.colourTexture1);
        DumpIfAsked("main_white_" + std::to_string(int(c.t)), layer);

        Coverage bigMesh, meshes;
        bigMesh.AddMesh(mesh64471, Perspective(45),
                        Mat4().ThenTranslate(0, 0, -50).ThenRotate(0.03 * c.t, 1, 0, 1)
                            .ThenRotate(0.02 * c.t, 0, 1, 0));
        meshes.Merge(bigMesh);
        if (c.ring) meshes.AddMesh(mesh203B, Perspective(45), TurnedBy(c.t).ThenScale(10, 10, 10));
        meshes = meshes.Grown(1);
        std::vector<Coverage> glyphs;
        if (c.caption >= 0) glyphs = CaptionGlyphs(captionTable[c.caption]);
        Coverage caption;
        for (const Coverage& g : glyphs) caption.Merge(g);
        caption = caption.Grown(1);

        // White everywhere but under the meshes and the caption's glyphs.
        int strays = 0, meshShown = 0;
        for (int y = 0; y < windowHeight; ++y) {
            for (int x = 0; x < windowWidth; ++x) {
                const bool white = IsWhite(layer.At(x, y));
                if (!white && !meshes.At(x, y) && !caption.At(x, y)) ++strays;
                if (!white && bigMesh.At(x, y)) ++meshShown;
            }
        }
        EXPECT_EQ(strays, 0) << "pixels off the white ground";
        EXPECT_GE(meshShown, bigMesh.Count() / 4) << "the big mesh hardly shows";
        // Each glyph leaves its mark where no mesh lies under it.
        for (size_t i = 0; i < glyphs.size(); ++i) {
            int free = 0, marked = 0;
            for (int y = 0; y < windowHeight; ++y) {
                for (int x = 0; x < windowWidth; ++x) {
                    if (!glyphs[i].At(x, y) || meshes.At(x, y)) continue;
                    ++free;
                    if (!IsWhite(layer.At(x, y))) ++marked;
                }
            }
            if (free >= 100) {
                EXPECT_GE(marked, free / 10) << "glyph " << i << " is missing";
            }
        }
    }
}

// --- The composite and the frame's end ------------------------------------------------------

void ExpectEndOfFrameState() {
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), int(mainTarget.colourTexture)) << "unit 1";
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, mainTarget.framebuffer);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_COLOR_ATTACHMENT0) << "mainTarget's draw buffer";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    const Mat4 identity, perspective = Perspective(45);
    double modelview[16], projection[16], texture[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_TEXTURE_MATRIX, texture);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(modelview[i], identity.m[i], 1e-6) << "modelview " << i;
        EXPECT_NEAR(texture[i], identity.m[i], 1e-6) << "texture matrix " << i;
        EXPECT_NEAR(projection[i], perspective.m[i], 1e-5) << "projection " << i;
    }
}

TEST_F(MainSequence, CompositeAddsTheGlowAtTheMomentsBrightnessOverTheSky) {
    struct Case {
        float t;
        double brightness;  // worked out by hand: (strobe + 3) + flash + lift
    };
    const Case cases[] = {{33300, 3}, {79500, 12}, {90000, 5}};
    const PixelRect boxes[] = {{100, 100, 112, 112}, {506, 378, 518, 390}, {880, 640, 892, 652},
                               {300, 600, 312, 612}, {700, 180, 712, 192}};
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        DrawMainLayers(c.t);
        const CompositePicture glow = CompositePicture::FromTexture(mainTarget.colourTexture1);
        const CompositePicture background = CompositePicture::FromTexture(mainTarget.colourTexture);
        for (const PixelRect& box : boxes) {
            const PixelBlock got = DrawScissored(box, [&] { CompositeMainLayers(c.t); });
            // Eight-bit filter weights, summed over 140 taps and scaled by the brightness,
            // stay within a few steps.
            ExpectPixelsNear(got, box, 2 + c.brightness / 4, [&](int x, int y, int ch) {
                return ExpectedGlowBg(glow, background, c.brightness, x, y, ch);
            });
        }
        ExpectEndOfFrameState();
    }
}

TEST_F(MainSequence, FromNinetySevenSecondsTheGalaxyDrawsAndNothingElse) {
    // Both layers marked magenta: the frame before the hand-over redraws them, the
    // hand-over frame leaves them alone and latches the galaxy's clock on 97000.
    const auto markLayers = [] {
        glBindFramebuffer(GL_FRAMEBUFFER, mainTarget.framebuffer);
        const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, both);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    const int all = windowWidth * windowHeight;
    // The opening latched at 1000 and the main sequence at c = 50000; all else done once.
    const ShowProgress saved = showProgress;
    showProgress = ShowProgress();
    showProgress.opening.base = 1000;
    showProgress.main.base = 50000;
    showProgress.musicStarted = showProgress.skyLoaded = showProgress.pictureLoaded = true;

    markLayers();
    ShowRender(1000 + 50000 + 96999);
    EXPECT_EQ(CountNotColour(TextureBlock(mainTarget.colourTexture), 255, 0, 255), all);
    EXPECT_EQ(CountNotColour(TextureBlock(mainTarget.colourTexture1), 255, 0, 255), all);
    EXPECT_EQ(showProgress.galaxy.base, 0.0);

    markLayers();
    ShowRender(1000 + 50000 + 97000);
    EXPECT_EQ(CountNotColour(TextureBlock(mainTarget.colourTexture), 255, 0, 255), 0);
    EXPECT_EQ(CountNotColour(TextureBlock(mainTarget.colourTexture1), 255, 0, 255), 0);
    EXPECT_EQ(showProgress.galaxy.base, 97000.0);
    showProgress = saved;
}

}  // namespace
