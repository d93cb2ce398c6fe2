// The tube as DrawTube hands it to the GL: every strip vertex, read back through transform
// feedback, against a double-precision sweep of the ring along the current path (the ring
// that closes the tube, texture coordinates, rings around zero or vertical tangents), and,
// drawn, that the outer surface is the front face.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "show/tube.h"
#include "tests/render/gl_fixture.h"
#include "tests/show/show_support.h"

namespace {

class Tube : public GlTest {};

constexpr double pi = std::numbers::pi;
constexpr int ringPairs = 24;
constexpr int ringTriangles = 2 * ringPairs - 2;  // a strip of 48 vertices
constexpr int floatsPerVertex = 8;                // position, normal, s, t

struct Vec {
    double x, y, z;
};

Vec Normalized(const Vec& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length == 0 ? v : Vec{v.x / length, v.y / length, v.z / length};
}

// The ring's angles: from 2 pi + 0.01 down in steps of 2 pi / 23, so pair 23 lies one
// turn before pair 0 and closes the ring.
double RingAngle(int pair) { return 6.2931857 - pair * 0.27318197; }

// Offset of a ring vertex from its path point: R = T x (0, 1, 0), W = T x R, each
// normalised (a zero vector stays zero), radius (R cos theta + W sin theta).
Vec RingOffsetModel(const TubeVector& t, double theta, double radius) {
    const Vec r = Normalized({-double(t.z), 0, double(t.x)});
    const Vec w = Normalized({t.y * r.z - t.z * r.y, t.z * r.x - t.x * r.z, t.x * r.y - t.y * r.x});
    const double c = std::cos(theta) * radius, s = std::sin(theta) * radius;
    return {r.x * c + w.x * s, r.y * c + w.y * s, r.z * c + w.z * s};
}

// One DrawTube call as the GL records it: each strip split into its triangles, in order.
struct Capture {
    GLuint generated = 0, written = 0;
    std::vector<float> data;
    const float* Vertex(int ring, int triangle, int corner) const {
        return &data[((size_t(ring) * ringTriangles + triangle) * 3 + corner) * floatsPerVertex];
    }
};

Capture CaptureDrawTube(double uStart, double radius) {
    const char* vertexSource =
        "varying vec3 position; varying vec3 normalIn; varying vec2 coord;\n"
        "void main() {\n"
        "  position = gl_Vertex.xyz; normalIn = gl_Normal; coord = gl_MultiTexCoord0.st;\n"
        "  gl_Position = vec4(0.0);\n"
        "}\n";
    const char* fragmentSource = "void main() { gl_FragColor = vec4(1.0); }\n";
    const GLuint program =
        BuildCaptureProgram(vertexSource, fragmentSource, {"position", "normalIn", "coord"});
    EXPECT_NE(program, 0u);

    Capture capture;
    capture.data.resize(size_t(tubePoints) * ringTriangles * 3 * floatsPerVertex);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, capture.data.size() * sizeof(float), nullptr,
                 GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    GLuint queries[2] = {};
    glGenQueries(2, queries);
    glUseProgram(program);
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginQuery(GL_PRIMITIVES_GENERATED, queries[0]);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, queries[1]);
    glBeginTransformFeedback(GL_TRIANGLES);
    DrawTube(uStart, radius);
    glEndTransformFeedback();
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glDisable(GL_RASTERIZER_DISCARD);
    glGetQueryObjectuiv(queries[0], GL_QUERY_RESULT, &capture.generated);
    glGetQueryObjectuiv(queries[1], GL_QUERY_RESULT, &capture.written);
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, capture.data.size() * sizeof(float),
                       capture.data.data());
    glUseProgram(0);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDeleteQueries(2, queries);
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return capture;
}

// Checks every captured vertex against the sweep around tubePath and tubeTangents as they
// stand, and returns how many distinct strip vertices have a zero normal. Ring i runs from
// point i at s = uStart + 0.25 (i + 1) to point (i + 1) mod 200 at s + 0.25, with t =
// angle / 2 pi; s and t tell which strip vertex a captured one is, and each triangle k of
// a strip must be strip vertices k, k + 1 and k + 2, the point-i vertex of a pair first.
int ExpectSweep(const Capture& capture, double uStart, double radius) {
    EXPECT_EQ(capture.generated, GLuint(tubePoints * ringTriangles));
    EXPECT_EQ(capture.written, capture.generated);
    if (capture.generated != GLuint(tubePoints * ringTriangles) ||
        capture.written != capture.generated) {
        return -1;
    }
    int failures = 0, zeroNormals = 0;
    auto fail = [&](const std::string& what) {
        if (++failures <= 5) ADD_FAILURE() << what;
    };
    for (int i = 0; i < tubePoints; ++i) {
        const int ends[2] = {i, (i + 1) % tubePoints};
        const double s[2] = {uStart + 0.25 * (i + 1), uStart + 0.25 * (i + 2)};
        std::vector<bool> seen(2 * ringPairs);
        for (int k = 0; k < ringTriangles; ++k) {
            int strip[3];
            for (int corner = 0; corner < 3; ++corner) {
                const float* f = capture.Vertex(i, k, corner);
                const std::string where = "ring " + std::to_string(i) + " triangle " +
                                          std::to_string(k) + " corner " + std::to_string(corner);
                // s is exact for uStart 0; otherwise its float start carries through the sums.
                int end = -1, pair = -1;
                for (int e = 0; e < 2; ++e) {
                    if (std::fabs(f[6] - s[e]) <= 2e-5) end = e;
                }
                for (int a = 0; a < ringPairs; ++a) {
                    if (std::fabs(f[7] - RingAngle(a) / (2 * pi)) <= 2e-6) pair = a;
                }
                if (end < 0 || pair < 0) {
                    fail(where + ": s, t " + std::to_string(f[6]) + ", " + std::to_string(f[7]) +
                         " belong to no vertex of this ring");
                    strip[corner] = -1;
                    continue;
                }
                strip[corner] = 2 * pair + end;
                const TubeVector& point = tubePath[ends[end]];
                const TubeVector& tangent = tubeTangents[ends[end]];
                const Vec offset = RingOffsetModel(tangent, RingAngle(pair), radius);
                const Vec normal = Normalized(offset);
                const double want[6] = {point.x + offset.x, point.y + offset.y, point.z + offset.z,
                                        normal.x, normal.y, normal.z};
                for (int c = 0; c < 6; ++c) {
                    // Float angles stepped 23 times are off by up to 5e-6 radians.
                    const double tolerance = c < 3 ? 5e-5 : 2e-5;
                    if (std::fabs(f[c] - want[c]) > tolerance) {
                        fail(where + " (point " + std::to_string(ends[end]) + ", pair " +
                             std::to_string(pair) + ") component " + std::to_string(c) + ": " +
                             std::to_string(f[c]) + ", expected " + std::to_string(want[c]));
                    }
                }
                if (!seen[strip[corner]] && f[3] == 0 && f[4] == 0 && f[5] == 0) ++zeroNormals;
                seen[strip[corner]] = true;
            }
            std::sort(strip, strip + 3);
            if (strip[0] != k || strip[1] != k + 1 || strip[2] != k + 2) {
                fail("ring " + std::to_string(i) + " triangle " + std::to_string(k) +
                     " is strip vertices " + std::to_string(strip[0]) + ", " +
                     std::to_string(strip[1]) + ", " + std::to_string(strip[2]));
            }
        }
    }
    EXPECT_EQ(failures, 0);
    return zeroNormals;
}

struct SweepCase {
    double time, uStart, radius;
};

TEST_F(Tube, StripsSweepTheRingAlongThePath) {
    // The show's call, then another time, texture offset and radius.
    for (const SweepCase& c : {SweepCase{0, 0, 1.45}, SweepCase{12345, 0.1, 3.0}}) {
        SCOPED_TRACE("time " + std::to_string(c.time) + " uStart " + std::to_string(c.uStart));
        BuildTubePath(c.time);
        EXPECT_EQ(ExpectSweep(CaptureDrawTube(c.uStart, c.radius), c.uStart, c.radius), 0);
    }
}

TEST_F(Tube, ZeroAndVerticalTangentsCollapseTheirRings) {
    // A wavy horizontal loop laid by hand, with the tangents at points 0 and 7 zero and at
    // point 120 vertical. Each of these points ends two rings (point 0 ends ring 199 and
    // starts ring 0), whose 24 vertices there must sit on the point with zero normals.
    for (int k = 0; k < tubePoints; ++k) {
        const double a = 2 * pi * k / tubePoints;
        tubePath[k] = {float(50 * std::cos(a)), float(5 * std::sin(3 * a)),
                       float(50 * std::sin(a))};
        const Vec t = Normalized({-50 * std::sin(a), 15 * std::cos(3 * a), 50 * std::cos(a)});
        tubeTangents[k] = {float(t.x), float(t.y), float(t.z)};
    }
    tubeTangents[0] = {0, 0, 0};
    tubeTangents[7] = {0, 0, 0};
    tubeTangents[120] = {0, 1, 0};
    EXPECT_EQ(ExpectSweep(CaptureDrawTube(0.0, 1.45), 0.0, 1.45), 3 * 2 * ringPairs);
}

TEST_F(Tube, OuterSurfaceIsTheFrontFace) {
    // At time 0 the path bends no tighter than 14 units and comes no nearer than 14 units
    // to itself, so no ring folds over or meets another: along every pixel's ray the
    // nearest surface is an outer one. Front faces go down first in red, then back faces
    // in green, pushed back by their own depth slope: at a silhouette the two meet nearly
    // edge-on and, without the offset, the driver's depth interpolation lets the odd back
    // pixel through. A back face the wrong way round is a tube's width nearer and still
    // shows. The orthographic view keeps the whole tube between the clip planes.
    BuildTubePath(0.0);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-100, 100, -75, 75, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glRotated(35, 1, 0, 0);
    glRotated(-20, 0, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glColor3f(1, 0, 0);
    DrawTube(0.0, 1.45);
    glCullFace(GL_FRONT);
    glColor3f(0, 1, 0);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    DrawTube(0.0, 1.45);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, 0);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    const PixelBlock block = ReadPixels(0, 0, windowWidth, windowHeight);
    DumpIfAsked("tube-facing", block);

    const int pixels = windowWidth * windowHeight;
    const int red = pixels - CountNotColour(block, 255, 0, 0);
    const int green = pixels - CountNotColour(block, 0, 255, 0);
    EXPECT_EQ(green, 0);
    // Red covers the tube's outline: its projected length times its width, in pixels of
    // 200 / 1024 units, less where it crosses itself on screen.
    const Mat4 view = Mat4{}.ThenRotate(35, 1, 0, 0).ThenRotate(-20, 0, 1, 0);
    double length = 0;
    for (int i = 0; i < tubePoints; ++i) {
        const TubeVector& p = tubePath[i];
        const TubeVector& q = tubePath[(i + 1) % tubePoints];
        const double d[3] = {double(q.x) - p.x, double(q.y) - p.y, double(q.z) - p.z};
        const double x = view.m[0] * d[0] + view.m[4] * d[1] + view.m[8] * d[2];
        const double y = view.m[1] * d[0] + view.m[5] * d[1] + view.m[9] * d[2];
        length += std::sqrt(x * x + y * y);
    }
    const double unitsPerPixel = 200.0 / windowWidth;
    const double outline = length * 2 * 1.45 / (unitsPerPixel * unitsPerPixel);
    EXPECT_GT(red, 0.8 * outline);
    EXPECT_LT(red, 1.02 * outline);
}

}  // namespace
