// Helpers for the show's scene tests: a double-precision model of the fixed-function
// matrices (to find where a quad or a mesh lands on the 1024 x 768 window), scissored
// draws, block comparisons and primitive counts. They never call the show's own code, so
// that expected positions do not come from the code under test.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/render/gl_fixture.h"

struct MeshAsset;

constexpr int windowWidth = 1024;
constexpr int windowHeight = 768;

// Column-major 4 x 4, as the GL keeps it; each Then* multiplies on the right, as the
// matrix calls do.
struct Mat4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Mat4 Then(const Mat4& right) const;
    Mat4 ThenTranslate(double x, double y, double z) const;
    Mat4 ThenRotate(double degrees, double x, double y, double z) const;
    Mat4 ThenScale(double x, double y, double z) const;
};

// gluPerspective with the window's aspect, near 0.1, far 500.
Mat4 Perspective(double fovY);

// Where a point lands on the window (x right, y up, pixel centres at .5).
struct WindowPoint {
    double x = 0, y = 0;
    bool inFront = false;  // clip w > 0
};
WindowPoint Project(const Mat4& projection, const Mat4& modelview, double x, double y,
                    double z);

// A rectangle of window pixels, inclusive of x0, y0 and exclusive of x1, y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    PixelRect Grown(int by) const;  // clipped to the window
};

// The window pixels whose centres lie inside the axis-aligned window extent [x0, x1] x
// [y0, y1] (window units).
PixelRect CentresInside(double x0, double y0, double x1, double y1);

// The window extent of every vertex of a mesh under the given matrices, grown by one
// pixel and clipped to the window; empty when no vertex lies in front of the eye and on
// screen. If some vertex lies behind the eye the whole window is returned.
PixelRect MeshFootprint(const MeshAsset& mesh, const Mat4& projection, const Mat4& modelview);

// Which window pixels a set of triangles covers, worked out on the CPU: triangles are
// clipped at the near plane (so geometry around the camera is handled) and filled by pixel
// centre. Faces are not culled.
class Coverage {
public:
    Coverage();
    void AddTriangle(const Mat4& projection, const Mat4& modelview, const double a[3],
                     const double b[3], const double c[3]);
    void AddMesh(const MeshAsset& mesh, const Mat4& projection, const Mat4& modelview);
    // Every pixel whose centre lies within `radius` pixels of (x, y).
    void AddDisc(double x, double y, double radius);
    bool At(int x, int y) const { return covered_[size_t(y) * windowWidth + x] != 0; }
    int Count() const;
    // Grown (by > 0) or shrunk (by < 0) by whole pixels, as a square neighbourhood.
    Coverage Grown(int by) const;
    // Adds every pixel of `other`.
    void Merge(const Coverage& other);

private:
    void FillWindowTriangle(const double* p0, const double* p1, const double* p2);
    std::vector<uint8_t> covered_;
};

// Runs `draw` with the scissor test limited to `rect`, then reads `rect` back.
PixelBlock DrawScissored(const PixelRect& rect, const std::function<void()>& draw);

// A program whose vertex stage's `varyings` are captured, interleaved, by transform
// feedback; 0 when it does not link. Its shaders go with it when it is deleted.
unsigned BuildCaptureProgram(const char* vertexSource, const char* fragmentSource,
                             const std::vector<const char*>& varyings);

// Number of primitives the GL generated while `draw` ran (clipped ones included).
long CountPrimitives(const std::function<void()>& draw);

// Expects each r, g, b of `got` over `box` within `tolerance` 8-bit steps of 255 times
// expected(x, y, channel), clamped to 1 as the framebuffer clamps; reports at most three.
void ExpectPixelsNear(const PixelBlock& got, const PixelRect& box, double tolerance,
                      const std::function<double(int, int, int)>& expected);

// Pixels whose r, g or b differ by more than `tolerance`.
int CountDifferences(const PixelBlock& a, const PixelBlock& b, int tolerance = 0);
// Like CountDifferences, but only counts differing pixels outside `allowed`.
int CountDifferencesOutside(const PixelBlock& a, const PixelBlock& b, const PixelRect& allowed,
                            int tolerance = 0);
// Pixels of `block` whose r, g, b are not within `tolerance` of the colour.
int CountNotColour(const PixelBlock& block, int r, int g, int b, int tolerance = 0);

std::string Describe(const PixelRect& rect);
