// The terrain layer: its vertex stage read back through transform feedback and compared
// with the ray set-up worked out by hand, the area its quad covers, and properties of the
// picture that do not depend on the precision of its sine hash. No exact pixel values:
// the hash's last bits differ between drivers.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <string>

#include "show/terrain.h"
#include "tests/render/gl_fixture.h"
#include "tests/show/show_support.h"

extern const char* const terrainVertexSource;

namespace {

class Terrain : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        static bool ready = false;
        if (!ready) {
            SetupTerrain();
            ready = true;
        }
    }
};

// The quad's top edge, clip y 0.2, in window rows: centres below it are covered.
const double quadTop = (0.2 + 1.0) * 0.5 * windowHeight;

PixelBlock TerrainOver(const PixelRect& rect, double t, float r, float g, float b) {
    return DrawScissored(rect, [&] {
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        RenderTerrain(t);
    });
}

// --- The vertex stage ------------------------------------------------------------------

struct RayCase {
    double t;
    double aim;   // vertical aim y, by hand from max(1.5 - t/10000, 0.4), or past 23000
                  // 0.4 + (t - 23000) / 2000
    double orgX;  // t / 5000
};

constexpr RayCase rayCases[] = {
    {-13000, 2.8, -2.6}, {0, 1.5, 0},         {5000, 1.0, 1.0},      {11000, 0.4, 2.2},
    {23000, 0.4, 4.6},   {23001, 0.4005, 4.6002}, {30000, 3.9, 6.0}, {36500, 7.15, 7.3},
};

TEST_F(Terrain, VertexStageAimsTheRaysAsWorkedOut) {
    const char* fragment = "varying vec3 org; varying vec3 dir;\n"
                           "void main() { gl_FragColor = vec4(org + dir, 1.0); }\n";
    const GLuint program = BuildCaptureProgram(terrainVertexSource, fragment, {"org", "dir"});
    ASSERT_NE(program, 0u);

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, 4 * 6 * sizeof(float), nullptr, GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    glUseProgram(program);
    const GLint timeLocation = glGetUniformLocation(program, "t");
    ASSERT_GE(timeLocation, 0);

    const float corners[4][2] = {{1, 0.2f}, {-1, 0.2f}, {-1, -1}, {1, -1}};
    glEnable(GL_RASTERIZER_DISCARD);
    for (const RayCase& c : rayCases) {
        glUniform1f(timeLocation, static_cast<float>(c.t));
        glBeginTransformFeedback(GL_POINTS);
        glBegin(GL_POINTS);
        for (const auto& v : corners) glVertex2f(v[0], v[1]);
        glEnd();
        glEndTransformFeedback();
        float out[4][6] = {};
        glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, sizeof out, out);
        for (int i = 0; i < 4; ++i) {
            const std::string where = "t " + std::to_string(c.t) + " corner " + std::to_string(i);
            EXPECT_NEAR(out[i][0], c.orgX, 1e-5) << where;
            EXPECT_NEAR(out[i][1], 7.6, 1e-6) << where;
            EXPECT_NEAR(out[i][2], 4.0, 1e-6) << where;
            const double d[3] = {corners[i][0], corners[i][1] - 1.1 + c.aim, 2.0};
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // 2e-6 tells 23000 from 23001: the aims differ by 0.0005.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[i][3 + k], d[k] / length, 2e-6) << where;
        }
    }
    glDisable(GL_RASTERIZER_DISCARD);
    glUseProgram(0);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
}

// --- The picture ------------------------------------------------------------------------

TEST_F(Terrain, QuadCoversExactlyTheRowsBelowClipHeightPointTwo) {
    // Samples that reach the framebuffer, whatever their alpha, in a band across the edge.
    const PixelRect band{0, 440, windowWidth, 480};
    const PixelRect covered = CentresInside(0, 0, windowWidth, quadTop);
    const long expected = long(windowWidth) * (covered.y1 - band.y0);
    for (double t : {-13000.0, 11000.0, 30000.0}) {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        TerrainOver(band, t, 0.25f, 0.5f, 0.75f);
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &query);
        EXPECT_EQ(long(samples), expected) << "t " << t;
        // Rows above the edge keep the background.
        const PixelBlock above = ReadPixels(0, covered.y1, windowWidth, band.y1 - covered.y1);
        EXPECT_EQ(CountNotColour(above, 64, 128, 191, 0), 0) << "t " << t;
    }
}

TEST_F(Terrain, RaysThatAllPointUpLeaveTheBackground) {
    // At -13000 the aim is 2.8 and at 30000 it is 3.9: even the bottom corners' rays,
    // (x, -2.1 + aim, 2), climb, and the layer draws alpha 0 everywhere.
    const PixelRect covered = CentresInside(0, 0, windowWidth, quadTop);
    for (double t : {-13000.0, 30000.0}) {
        const PixelBlock block = TerrainOver(covered, t, 0.25f, 0.5f, 0.75f);
        EXPECT_EQ(CountNotColour(block, 64, 128, 191, 0), 0) << "t " << t;
    }
}

TEST_F(Terrain, NearGroundIsOpaqueAndBlue) {
    // At 11000 the aim is held at 0.4 and the bottom rows look steeply down onto the
    // ground close by, where the fade g = 2.7 - z/125 exceeds 1.
    const PixelRect bottom{0, 0, windowWidth, 12};
    const PixelBlock overRed = TerrainOver(bottom, 11000, 1, 0, 0);
    const PixelBlock overGreen = TerrainOver(bottom, 11000, 0, 1, 0);
    DumpIfAsked("terrain-11000-bottom", overRed);
    EXPECT_EQ(CountDifferences(overRed, overGreen), 0) << "the background shows through";
    EXPECT_EQ(CountNotColour(overRed, 255, 0, 0, 0), overRed.width * overRed.height);

    // Without the highlight a pixel is (0.01, k/4 + 0.05, 2.9k + 0.1) x g with k in
    // [0.02, 0.045] and g at most 2.7: red at most 0.027 (7 of 255), blue 2.87 to 3.77
    // times green. The highlight adds (1, 0.86, 0.7) x specular, which lifts red and pulls the
    // ratio down, so redder pixels are left out and the lower bound has some slack.
    int plain = 0, checked = 0;
    const int pixels = overRed.width * overRed.height;
    for (int i = 0; i < pixels; ++i) {
        const int r = overRed.bytes[4 * i], g = overRed.bytes[4 * i + 1], b = overRed.bytes[4 * i + 2];
        if (r > 7) continue;
        ++plain;
        EXPECT_GT(b, g) << "pixel " << i;
        EXPECT_GT(g, r) << "pixel " << i;
        if (g >= 15) {
            ++checked;
            const double ratio = double(b) / g;
            EXPECT_GE(ratio, 2.5) << "pixel " << i << ": " << r << ", " << g << ", " << b;
            EXPECT_LE(ratio, 3.77 * 1.05) << "pixel " << i << ": " << r << ", " << g << ", " << b;
        }
        if (HasFailure()) break;
    }
    EXPECT_GE(plain, pixels / 2);
    EXPECT_GE(checked, pixels / 2);
}

}  // namespace
