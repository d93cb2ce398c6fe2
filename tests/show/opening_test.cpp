// The opening: identities that hold whatever the generated pictures look like — the
// fade-in's square law, the bar growing cell by cell where the projection puts the cells,
// the second overlay's linear fade, each piece's first frame (by primitive counts) and the
// column and mesh changing only their own pixels. No expected colours of the art itself;
// frames are shaded under the scissor only, and RotY is put back after each change.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "render/lights.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/opening.h"
#include "show/show.h"
#include "show/terrain.h"
#include "tests/render/gl_fixture.h"
#include "tests/show/show_support.h"

namespace {

class Opening : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        static bool ready = false;
        if (!ready) {
            ApplyLightPreset(presetOpening);
            LoadEnvCube();
            SetupOpeningObjects();
            SetupTerrain();
            LoadSkyboxFaces();
            ready = true;
        }
    }
};

// One opening frame over `rect`. The previous opening frame leaves the 45 degree
// projection in force, which the skybox draws with.
PixelBlock OpeningFrame(const PixelRect& rect, float t, double x) {
    return DrawScissored(rect, [&] {
        ResetPerspective(45);
        RenderOpening(t, x);
    });
}

// The picture plane: 45 degree view, translated 1.85 away, no tilt before 16000 ms.
const Mat4 picturePlane = Mat4().ThenTranslate(0, 0, -1.85);

WindowPoint OnPicturePlane(double x, double y) {
    return Project(Perspective(45), picturePlane, x, y, 0);
}

PixelRect PlaneRect(double x0, double y0, double x1, double y1) {
    const WindowPoint a = OnPicturePlane(x0, y0), b = OnPicturePlane(x1, y1);
    return CentresInside(a.x, a.y, b.x, b.y);
}

// --- The screen picture and its bar ---------------------------------------------------------

TEST_F(Opening, PictureFadesInWithTheSquareOfTheTime) {
    // Colour and alpha are both w = t / 2000 over a black skybox, so a pixel shows
    // picture x alpha x w^2: a quarter at 1000, a sixteenth at 500.
    const PixelRect inside{300, 570, 460, 650};
    const PixelBlock at500 = OpeningFrame(inside, 500, 500);
    const PixelBlock at1000 = OpeningFrame(inside, 1000, 1000);
    const PixelBlock at2000 = OpeningFrame(inside, 2000, 2000);
    DumpIfAsked("opening-2000-inside", at2000);
    int bright = 0;
    for (size_t i = 0; i < at2000.bytes.size(); ++i) {
        if (i % 4 == 3) continue;
        const double full = at2000.bytes[i];
        if (full >= 64) ++bright;
        ASSERT_NEAR(at1000.bytes[i], full / 4, 1.5) << "byte " << i;
        ASSERT_NEAR(at500.bytes[i], full / 16, 1.5) << "byte " << i;
    }
    EXPECT_GE(bright, inside.x1 - inside.x0) << "too little picture to tell the law apart";

    // From 2000 the colour clamps to opaque white; at 3000 the alpha f = 14 clamps too.
    EXPECT_EQ(CountDifferences(OpeningFrame(inside, 2999, 2999), at2000), 0);
    EXPECT_EQ(CountDifferences(OpeningFrame(inside, 3000, 3000), at2000), 0);

    // Left of the picture the skybox is tinted 0 until 16000: black, covering the white clear.
    const PixelRect left{0, 570, 64, 650};
    ASSERT_LT(left.x1, OnPicturePlane(-0.825, 0).x);
    EXPECT_EQ(CountNotColour(OpeningFrame(left, 2000, 2000), 0, 0, 0), 0);
}

const double cellWidth = 0.034517046 * 0.8;  // bar units per cell
const double barTop = 0.335, barBottom = 0.2887037;

// Cell k (1..11) of the bar on the window, grown by a pixel for edge rounding.
PixelRect CellRect(int k) {
    return PlaneRect(-0.58 + (k - 1) * cellWidth, barBottom, -0.58 + k * cellWidth, barTop)
        .Grown(1);
}

const PixelRect barBand = PlaneRect(-0.58, barBottom, -0.58 + 11 * cellWidth, barTop).Grown(12);

TEST_F(Opening, BarGainsOneCellEvery400Ms) {
    // n = (t - 3850) / 400, truncated: 4249 -> 0 (nothing), 4250 -> 1, 8249 -> 10, 8250 -> 11.
    struct Case {
        float before, after;
        int cell;
    };
    for (const Case& c : {Case{4249, 4250, 1}, Case{8249, 8250, 11}}) {
        const PixelBlock before = OpeningFrame(barBand, c.before, c.before);
        const PixelBlock after = OpeningFrame(barBand, c.after, c.before);
        const PixelRect cell = CellRect(c.cell);
        const int changed = CountDifferences(before, after);
        EXPECT_GE(changed - CountDifferencesOutside(before, after, cell), 10)
            << "cell " << c.cell << " did not appear in " << Describe(cell);
        EXPECT_EQ(CountDifferencesOutside(before, after, cell), 0)
            << "pixels outside cell " << c.cell << " changed";
    }
}

// One of the opening's flat pieces over a plain background, in the frame the opening draws
// them in: 1.85 units ahead, textured and blended over what lies behind.
template <typename Draw>
PixelBlock PieceOver(const PixelRect& rect, float r, float g, float b, Draw draw) {
    return DrawScissored(rect, [&] {
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ResetPerspective(45);
        glTranslatef(0, 0, -1.85f);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        draw();
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
    });
}

// The bar alone over a plain background; no n draws no bar at all.
PixelBlock StripOver(const PixelRect& rect, std::optional<int> n) {
    return PieceOver(rect, 0.3f, 0.6f, 0.9f, [&] {
        glColor4f(1, 1, 1, 1);
        if (n) DrawCounterStrip(*n);
    });
}

TEST_F(Opening, CounterStripCellsLieWhereTheProjectionPutsThem) {
    PixelBlock previous = StripOver(barBand, 0);
    EXPECT_EQ(CountDifferences(previous, StripOver(barBand, std::nullopt)), 0) << "n = 0 is zero-wide";
    EXPECT_EQ(CountDifferences(StripOver(barBand, -1), StripOver(barBand, std::nullopt)), 0);
    for (int k = 1; k <= 11; ++k) {
        const PixelBlock current = StripOver(barBand, k);
        const PixelRect cell = CellRect(k);
        // Earlier cells show the same texels whatever k is, up to filtering round-off.
        EXPECT_EQ(CountDifferencesOutside(previous, current, cell, 1), 0) << "k " << k;
        EXPECT_GE(CountDifferences(previous, current, 2), 10) << "k " << k;
        previous = current;
    }
    for (int n : {12, 500}) EXPECT_EQ(CountDifferences(previous, StripOver(barBand, n)), 0) << n;
}

// --- The second overlay ---------------------------------------------------------------------

PixelBlock OverlayBOver(const PixelRect& rect, double t) {
    // Background bytes 51, 102, 153.
    return PieceOver(rect, 0.2f, 0.4f, 0.6f, [&] { DrawOverlayB(t); });
}

TEST_F(Opening, SecondOverlayFadesLinearly) {
    // Rows covered by the first quad alone (the second, lower one is shifted by -0.25),
    // where the picture is linear in the alpha a = 1 - (t - 10000) / 2500.
    const WindowPoint lowTop = OnPicturePlane(0, 0.087 - 0.25);
    const WindowPoint lowBottom = OnPicturePlane(0, -0.3252024 - 0.25);
    const WindowPoint top = OnPicturePlane(0, 0.58);
    const PixelRect bands[] = {
        CentresInside(0, lowTop.y + 2, windowWidth, top.y - 2),
        CentresInside(0, 0, windowWidth, lowBottom.y - 2),
    };
    int covered = 0;
    for (const PixelRect& band : bands) {
        ASSERT_FALSE(band.Empty());
        const PixelBlock full = OverlayBOver(band, 10000);
        const PixelBlock half = OverlayBOver(band, 11250);
        const PixelBlock none = OverlayBOver(band, 12500);
        EXPECT_EQ(CountNotColour(none, 51, 102, 153), 0) << "a = 0 " << Describe(band);
        EXPECT_EQ(CountNotColour(OverlayBOver(band, 8999), 51, 102, 153), 0) << Describe(band);
        EXPECT_EQ(CountNotColour(OverlayBOver(band, 30000), 51, 102, 153), 0) << Describe(band);
        covered += CountNotColour(full, 51, 102, 153, 2);
        for (size_t i = 0; i < full.bytes.size(); ++i) {
            if (i % 4 == 3) continue;
            ASSERT_NEAR(half.bytes[i], (full.bytes[i] + none.bytes[i]) / 2.0, 1.5)
                << "byte " << i << " of " << Describe(band);
        }
        // Up to 10000 the overlay is at full strength: 9000 looks like 10000.
        EXPECT_EQ(CountDifferences(OverlayBOver(band, 9000), full), 0) << Describe(band);
    }
    EXPECT_GE(covered, windowWidth) << "the overlay hardly shows; the identity proves little";

    // Above the first quad's top edge nothing is drawn, even at full strength.
    const PixelRect above = CentresInside(0, top.y + 1, windowWidth, windowHeight);
    EXPECT_EQ(CountNotColour(OverlayBOver(above, 10000), 51, 102, 153), 0);
}

// --- The column and the reflective mesh --------------------------------------------------------

TEST_F(Opening, PiecesAreDrawnFromTheirFirstFrame) {
    // Each piece starts or stops on a frame; between the two frames of a pair nothing else
    // changes what is drawn, so the primitive counts differ by the piece alone. They are
    // counted before clipping, which matters: at 15001 the column is turned 60 degrees out
    // of view, and the bar's first quad has no width.
    const PixelRect one{0, 767, 1, 768};
    auto count = [&](float t) {
        return CountPrimitives([&] { OpeningFrame(one, t, 20000); });
    };
    const long quad = CountPrimitives([] {
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) glVertex2f(i == 1 || i == 2 ? 1.f : 0.f, i >= 2 ? 1.f : 0.f);
        glEnd();
    });
    ASSERT_GT(quad, 0);
    struct Case {
        float before, after;
        long more;
        const char* what;
    };
    const Case cases[] = {
        {3850, 3851, quad, "the bar, n = 0"},
        {8999, 9000, 2 * quad, "the second overlay's two quads, not yet the first overlay"},
        {9000, 9001, quad, "the first overlay"},
        {15000, 15001, long(mesh3059.nIdx) + 1, "the column"},
        {27999, 28000, -quad, "the first overlay, gone"},
        {30500, 30501, long(mesh6175.nIdx) + 1, "the reflective mesh"},
    };
    for (const Case& c : cases) EXPECT_EQ(count(c.after) - count(c.before), c.more) << c.what;
}

Mat4 ColumnModelview(double t, double x) {
    const double a = t > 16000 ? -(t - 16000) * 0.0015 : 0;
    const double b = t > 16000 ? 60 - (t - 16000) * 0.005 : 60;
    return Mat4()
        .ThenRotate(a, 1, 0, 0)
        .ThenRotate(b, 0, 1, 0)
        .ThenTranslate(0, 0.001 * x - 90, -5)
        .ThenRotate(270, 1, 0, 0)
        .ThenRotate(1, 0, 1, 0)
        .ThenRotate(45 * std::sin(0.001 * x), 0, 0, 1);
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Compares two opening frames over both footprints and a margin around them: only pixels
// inside the footprints may change, and some inside `shown` must.
void ExpectOnlyFootprintsChange(const PixelBlock& a, const PixelBlock& b, const PixelRect& shown,
                                const PixelRect& other, const std::string& what) {
    int outside = 0;
    for (int y = a.y; y < a.y + a.height; ++y) {
        for (int x = a.x; x < a.x + a.width; ++x) {
            const Rgba8 p = a.At(x, y), q = b.At(x, y);
            const bool differs = p.r != q.r || p.g != q.g || p.b != q.b;
            if (differs && !shown.Contains(x, y) && !other.Contains(x, y)) ++outside;
        }
    }
    EXPECT_EQ(outside, 0) << what << ": pixels outside " << Describe(shown) << " and "
                          << Describe(other) << " changed";
    EXPECT_GE(CountDifferences(a, b) - CountDifferencesOutside(a, b, shown), 20)
        << what << " not seen in " << Describe(shown);
}

bool WholeWindow(const PixelRect& r) {
    return r.x0 == 0 && r.y0 == 0 && r.x1 == windowWidth && r.y1 == windowHeight;
}

TEST_F(Opening, ColumnRisesWithTheShowTime) {
    // At 28000 the column's view is turned back to straight ahead (B = 0, A = -18). The
    // show time x lifts it by 1 unit per second: at 93000 its lower end hangs in the upper
    // half of the view, at 100000 it is above the view. Nothing else depends on x.
    const float t = 28000;
    const PixelRect shown = MeshFootprint(mesh3059, Perspective(45), ColumnModelview(t, 93000));
    const PixelRect gone = MeshFootprint(mesh3059, Perspective(45), ColumnModelview(t, 100000));
    ASSERT_FALSE(shown.Empty());
    ASSERT_FALSE(WholeWindow(shown)) << "pick a time at which the column is partly in view";
    const PixelRect region = Union(shown, gone).Grown(16);
    const PixelBlock a = OpeningFrame(region, t, 93000);
    const PixelBlock b = OpeningFrame(region, t, 100000);
    DumpIfAsked("opening-column-28000", a);
    ExpectOnlyFootprintsChange(a, b, shown, gone, "column");
}

Mat4 MeshModelview(double t, double rotY) {
    const double h = (t - 30500) * 0.0055;
    return Mat4().ThenTranslate(59 - h, 0, h - 94).ThenRotate(0, 1, 0, 0).ThenRotate(rotY, 0, 1, 0)
        .ThenRotate(0, 0, 0, 1);
}

TEST_F(Opening, ReflectiveMeshIsDrawnFromTheFirstFrameAfter30500) {
    // Two frames at the same time differ only through RotY, which turns nothing but the
    // mesh: at 30500 it is not drawn, so RotY changes nothing; at 30501 (H = 0.0055) its
    // near end reaches into the right of the view and RotY turns it there.
    const PixelRect turned = MeshFootprint(mesh6175, Perspective(25), MeshModelview(30501, 45));
    const PixelRect straight = MeshFootprint(mesh6175, Perspective(25), MeshModelview(30501, 0));
    ASSERT_FALSE(turned.Empty());
    ASSERT_FALSE(WholeWindow(Union(turned, straight)));
    const PixelRect region = Union(turned, straight).Grown(16);
    auto frame = [&](float t, float rotY) {
        RotY = rotY;
        const PixelBlock block = OpeningFrame(region, t, 30500);
        RotY = 45;
        return block;
    };
    EXPECT_EQ(CountDifferences(frame(30500, 45), frame(30500, 0)), 0);
    ExpectOnlyFootprintsChange(frame(30501, 45), frame(30501, 0), turned, straight, "mesh at 30501");
}

TEST_F(Opening, RotYTurnsOnlyTheReflectiveMesh) {
    ASSERT_EQ(RotX, 0.0f);
    ASSERT_EQ(RotZ, 0.0f);
    ASSERT_EQ(RotY, 45.0f);
    const float t = 31501;  // H = 5.5: the mesh is 53.5 right of centre, 88.5 ahead
    const PixelRect turned = MeshFootprint(mesh6175, Perspective(25), MeshModelview(t, 45));
    const PixelRect straight = MeshFootprint(mesh6175, Perspective(25), MeshModelview(t, 0));
    ASSERT_FALSE(turned.Empty());
    ASSERT_FALSE(WholeWindow(Union(turned, straight))) << "pick a time with room around the mesh";
    const PixelRect region = Union(turned, straight).Grown(16);
    const PixelBlock a = OpeningFrame(region, t, t);
    RotY = 0;
    const PixelBlock b = OpeningFrame(region, t, t);
    RotY = 45;
    DumpIfAsked("opening-mesh-31501", a);
    ExpectOnlyFootprintsChange(a, b, turned, straight, "RotY");
    // dvf1 drives nothing.
    dvf1 = 123;
    EXPECT_EQ(CountDifferences(OpeningFrame(region, t, t), a), 0);
    dvf1 = 0;
}

}  // namespace
