// The scene tests' geometry model and GL helpers. The matrix code follows the fixed-function
// definitions of glTranslate, glRotate and gluPerspective, so that the tests know where a
// quad lands without asking the GL.
#include "tests/show/show_support.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/catalogue.h"

namespace {

constexpr double pi = 3.14159265358979323846;

int Channel(const PixelBlock& block, size_t pixel, int c) { return block.bytes[pixel * 4 + c]; }

bool Differs(const PixelBlock& a, const PixelBlock& b, size_t pixel, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(Channel(a, pixel, c) - Channel(b, pixel, c)) > tolerance) return true;
    }
    return false;
}

}  // namespace

Mat4 Mat4::Then(const Mat4& right) const {
    Mat4 out;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * right.m[col * 4 + k];
            out.m[col * 4 + row] = sum;
        }
    }
    return out;
}

Mat4 Mat4::ThenTranslate(double x, double y, double z) const {
    Mat4 t;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return Then(t);
}

Mat4 Mat4::ThenRotate(double degrees, double x, double y, double z) const {
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length, y /= length, z /= length;
    const double c = std::cos(degrees * pi / 180.0);
    const double s = std::sin(degrees * pi / 180.0);
    Mat4 r;
    r.m = {x * x * (1 - c) + c,     y * x * (1 - c) + z * s, x * z * (1 - c) - y * s, 0,
           x * y * (1 - c) - z * s, y * y * (1 - c) + c,     y * z * (1 - c) + x * s, 0,
           x * z * (1 - c) + y * s, y * z * (1 - c) - x * s, z * z * (1 - c) + c,     0,
           0, 0, 0, 1};
    return Then(r);
}

Mat4 Perspective(double fovY) {
    const double f = 1.0 / std::tan(fovY * pi / 360.0);
    const double aspect = double(windowWidth) / windowHeight;
    const double zNear = 0.1, zFar = 500.0;
    Mat4 p;
    p.m = {f / aspect, 0, 0, 0,
           0, f, 0, 0,
           0, 0, (zFar + zNear) / (zNear - zFar), -1,
           0, 0, 2 * zFar * zNear / (zNear - zFar), 0};
    return p;
}

WindowPoint Project(const Mat4& projection, const Mat4& modelview, double x, double y,
                    double z) {
    const Mat4 all = projection.Then(modelview);
    const auto& m = all.m;
    const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    WindowPoint p;
    p.inFront = cw > 0;
    if (cw != 0) {
        p.x = (cx / cw + 1) * 0.5 * windowWidth;
        p.y = (cy / cw + 1) * 0.5 * windowHeight;
    }
    return p;
}

PixelRect PixelRect::Grown(int by) const {
    return {std::max(0, x0 - by), std::max(0, y0 - by), std::min(windowWidth, x1 + by),
            std::min(windowHeight, y1 + by)};
}

PixelRect CentresInside(double x0, double y0, double x1, double y1) {
    // Pixel i has its centre at i + 0.5.
    PixelRect r{static_cast<int>(std::ceil(std::min(x0, x1) - 0.5)),
                static_cast<int>(std::ceil(std::min(y0, y1) - 0.5)),
                static_cast<int>(std::floor(std::max(x0, x1) - 0.5)) + 1,
                static_cast<int>(std::floor(std::max(y0, y1) - 0.5)) + 1};
    r.x0 = std::clamp(r.x0, 0, windowWidth), r.x1 = std::clamp(r.x1, 0, windowWidth);
    r.y0 = std::clamp(r.y0, 0, windowHeight), r.y1 = std::clamp(r.y1, 0, windowHeight);
    return r;
}

PixelRect MeshFootprint(const MeshAsset& mesh, const Mat4& projection, const Mat4& modelview) {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (uint32_t i = 0; i <= mesh.nPos; ++i) {
        const float* v = mesh.positions + 3 * i;
        const WindowPoint p = Project(projection, modelview, v[0], v[1], v[2]);
        if (!p.inFront) return {0, 0, windowWidth, windowHeight};
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    if (x1 < 0 || y1 < 0 || x0 > windowWidth || y0 > windowHeight) return {};
    return CentresInside(x0, y0, x1, y1).Grown(1);
}

PixelBlock DrawScissored(const PixelRect& rect, const std::function<void()>& draw) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    draw();
    glDisable(GL_SCISSOR_TEST);
    return ReadPixels(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
}

long CountPrimitives(const std::function<void()>& draw) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return static_cast<long>(count);
}

int CountDifferences(const PixelBlock& a, const PixelBlock& b, int tolerance) {
    return CountDifferencesOutside(a, b, PixelRect{}, tolerance);
}

int CountDifferencesOutside(const PixelBlock& a, const PixelBlock& b, const PixelRect& allowed,
                            int tolerance) {
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t pixel = static_cast<size_t>(y) * a.width + x;
            if (Differs(a, b, pixel, tolerance) && !allowed.Contains(a.x + x, a.y + y)) ++count;
        }
    }
    return count;
}

int CountNotColour(const PixelBlock& block, int r, int g, int b, int tolerance) {
    int count = 0;
    for (size_t pixel = 0; pixel < block.bytes.size() / 4; ++pixel) {
        if (std::abs(Channel(block, pixel, 0) - r) > tolerance ||
            std::abs(Channel(block, pixel, 1) - g) > tolerance ||
            std::abs(Channel(block, pixel, 2) - b) > tolerance) {
            ++count;
        }
    }
    return count;
}

std::string Describe(const PixelRect& rect) {
    char text[96];
    std::snprintf(text, sizeof text, "[%d, %d) x [%d, %d)", rect.x0, rect.x1, rect.y0, rect.y1);
    return text;
}
