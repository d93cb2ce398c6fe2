// The scene tests' geometry model and GL helpers. The matrix code follows the fixed-function
// definitions of glTranslate, glRotate and gluPerspective, so that the tests know where a
// quad lands without asking the GL.
#include "tests/show/show_support.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>

#include "assets/catalogue.h"
#include "render/shader.h"

namespace {

// Works out on the CPU, in doubles, which window pixels a piece of geometry should reach, and
// draws, captures and compares pixels so tests can check the GL against that. Matrices are chained
// from the identity and handed to Project, which turns a point into window coordinates. The
// footprint and coverage code builds on those points and shares one rule: a pixel belongs to a
// shape when its centre does. The drawing helpers change GL state and need a current context,
// while the comparison helpers work only on blocks already read back.
constexpr double pi = std::numbers::pi;

// Blocks are read as tightly packed four-byte pixels, so `pixel` is a pixel index, not a byte
// offset.
int Channel(const PixelBlock& block, size_t pixel, int c) { return block.bytes[pixel * 4 + c]; }

// Compares r, g and b only; a difference in alpha alone goes unnoticed.
bool Differs(const PixelBlock& a, const PixelBlock& b, size_t pixel, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(Channel(a, pixel, c) - Channel(b, pixel, c)) > tolerance) return true;
    }
    return false;
}

}  // namespace

// Column-major product: element (row, col) sits at m[col * 4 + row]. The right-hand matrix acts on
// a point first, so order matters: translating by 5 and then scaling by 2 takes x = 1 to 7, while
// the reverse order takes it to 12.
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

Mat4 Mat4::ThenScale(double x, double y, double z) const {
    Mat4 s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    return Then(s);
}

// The axis need not have unit length, but it must not be zero, since it is divided by its own
// length. The array is written column by column: 90 degrees about z gives c = 0 and s = 1, so the
// first column is (0, 1, 0) and the x axis turns onto y.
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
    // Cotangent of half the angle: dividing by 360 rather than 180 halves it. At 90 degrees f is
    // 1, and with the 4:3 window x is scaled by 0.75.
    const double f = 1.0 / std::tan(fovY * pi / 360.0);
    const double aspect = double(windowWidth) / windowHeight;
    const double zNear = 0.1, zFar = 500.0;
    Mat4 p;
    // The -1 ends the third column, so clip w becomes minus the eye-space z, positive for points
    // ahead of the camera.
    p.m = {f / aspect, 0, 0, 0,
           0, f, 0, 0,
           0, 0, (zFar + zNear) / (zNear - zFar), -1,
           0, 0, 2 * zFar * zNear / (zNear - zFar), 0};
    return p;
}

// Clip z is not computed, as only the window position is wanted. A point with negative w still
// gets coordinates, but mirrored through the centre, so check inFront before using them. With w =
// 0 they stay at 0.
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

// An empty rectangle can become non-empty: [0, 0) grown by 1 is [0, 1) after clipping.
PixelRect PixelRect::Grown(int by) const {
    return {std::max(0, x0 - by), std::max(0, y0 - by), std::min(windowWidth, x1 + by),
            std::min(windowHeight, y1 + by)};
}

// The corners may come in either order. An extent from 10.2 to 12.5 gives [10, 13), as the centres
// 10.5, 11.5 and 12.5 lie in it; one from 10.6 to 11.4 holds no centre and gives the empty [11,
// 11).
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
        // Behind the eye the projected position is mirrored and cannot bound the mesh, so the
        // answer falls back to the whole window.
        if (!p.inFront) return {0, 0, windowWidth, windowHeight};
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Must come before the growing below: an extent wholly off the left side would be clamped to
    // [0, 0) and then grown into a one-pixel strip along the border.
    if (x1 < 0 || y1 < 0 || x0 > windowWidth || y0 > windowHeight) return {};
    return CentresInside(x0, y0, x1, y1).Grown(1);
}

Coverage::Coverage() : covered_(size_t(windowWidth) * windowHeight, 0) {}

// Clips in eye space before projecting, because the division by w breaks down for points at or
// behind the eye. Walking the three edges keeps the corners beyond the near plane and adds a point
// wherever an edge crosses it, leaving nothing, a triangle or a quad.
void Coverage::AddTriangle(const Mat4& projection, const Mat4& modelview, const double a[3],
                           const double b[3], const double c[3]) {
    // Eye space, then clip away what lies in front of the near plane (z > -0.1).
    const double nearZ = -0.1;
    std::vector<std::array<double, 3>> eye;
    for (const double* v : {a, b, c}) {
        const auto& m = modelview.m;
        eye.push_back({m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12],
                       m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13],
                       m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14]});
    }
    std::vector<std::array<double, 3>> kept;
    for (size_t i = 0; i < eye.size(); ++i) {
        const auto& p = eye[i];
        const auto& q = eye[(i + 1) % eye.size()];
        const bool pIn = p[2] <= nearZ, qIn = q[2] <= nearZ;
        if (pIn) kept.push_back(p);
        if (pIn != qIn) {
            // The ends lie on different sides, so the divisor cannot be zero. From z = -0.3 to z =
            // 0.1, f is 0.5.
            const double f = (nearZ - p[2]) / (q[2] - p[2]);
            kept.push_back({p[0] + f * (q[0] - p[0]), p[1] + f * (q[1] - p[1]), nearZ});
        }
    }
    if (kept.size() < 3) return;
    std::vector<std::array<double, 2>> window;
    for (const auto& p : kept) {
        // The points are already in eye space, hence the identity modelview.
        const WindowPoint w = Project(projection, Mat4(), p[0], p[1], p[2]);
        window.push_back({w.x, w.y});
    }
    // The clipped outline is convex, so a fan from its first point fills it without gaps.
    for (size_t i = 1; i + 1 < window.size(); ++i) {
        FillWindowTriangle(window[0].data(), window[i].data(), window[i + 1].data());
    }
}

void Coverage::FillWindowTriangle(const double* p0, const double* p1, const double* p2) {
    // Twice the signed area; its sign tells the winding, which decides below which side of each
    // edge is inside.
    const double area = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p2[0] - p0[0]) * (p1[1] - p0[1]);
    if (area == 0) return;
    const PixelRect box = CentresInside(std::min({p0[0], p1[0], p2[0]}), std::min({p0[1], p1[1], p2[1]}),
                                        std::max({p0[0], p1[0], p2[0]}), std::max({p0[1], p1[1], p2[1]}));
    const double* v[3] = {p0, p1, p2};
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool inside = true;
            for (int e = 0; e < 3 && inside; ++e) {
                const double* s = v[e];
                const double* t = v[(e + 1) % 3];
                const double edge = (t[0] - s[0]) * (py - s[1]) - (px - s[0]) * (t[1] - s[1]);
                // A centre exactly on an edge counts, so neighbouring triangles may both claim it.
                // With corners (0, 0), (4, 0) and (0, 4), pixel (3, 0) has its centre on the
                // slanted edge and is covered.
                inside = area > 0 ? edge >= 0 : edge <= 0;
            }
            if (inside) covered_[size_t(y) * windowWidth + x] = 1;
        }
    }
}

void Coverage::AddMesh(const MeshAsset& mesh, const Mat4& projection, const Mat4& modelview) {
    for (uint32_t t = 0; t <= mesh.nIdx; ++t) {
        const uint32_t* i = mesh.indices + 3 * t;
        double corners[3][3];
        // Each index picks three consecutive floats, widened to double here.
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) corners[k][c] = mesh.positions[3 * i[k] + c];
        }
        AddTriangle(projection, modelview, corners[0], corners[1], corners[2]);
    }
}

void Coverage::AddDisc(double x, double y, double radius) {
    const PixelRect box = CentresInside(x - radius, y - radius, x + radius, y + radius);
    for (int py = box.y0; py < box.y1; ++py) {
        for (int px = box.x0; px < box.x1; ++px) {
            if (std::hypot(px + 0.5 - x, py + 0.5 - y) <= radius) {
                covered_[size_t(py) * windowWidth + px] = 1;
            }
        }
    }
}

// Relies on cells holding only 0 or 1, which the fills, Grown and Merge all keep to.
int Coverage::Count() const { return int(std::count(covered_.begin(), covered_.end(), 1)); }

// Writes to a fresh grid, since changing cells in place would feed new values into later
// neighbourhoods. By 1, a lone pixel away from the border becomes a 3 x 3 block; by -1, that block
// returns to its centre.
Coverage Coverage::Grown(int by) const {
    Coverage out;
    const int reach = std::abs(by);
    for (int y = 0; y < windowHeight; ++y) {
        for (int x = 0; x < windowWidth; ++x) {
            // Growing: any neighbour covered; shrinking: every neighbour covered.
            bool any = false, all = true;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Beyond the window counts as uncovered, so shrinking also eats inwards from
                    // the window's border.
                    const bool c = nx >= 0 && ny >= 0 && nx < windowWidth && ny < windowHeight &&
                                   At(nx, ny);
                    any = any || c;
                    all = all && c;
                }
            }
            out.covered_[size_t(y) * windowWidth + x] = (by >= 0 ? any : all) ? 1 : 0;
        }
    }
    return out;
}

void Coverage::Merge(const Coverage& other) {
    for (size_t i = 0; i < covered_.size(); ++i) covered_[i] |= other.covered_[i];
}

// The scissor limits glClear as well as drawing, so pixels outside `rect` keep their old contents.
// The test is left disabled afterwards, whatever it was before.
PixelBlock DrawScissored(const PixelRect& rect, const std::function<void()>& draw) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    draw();
    glDisable(GL_SCISSOR_TEST);
    return ReadPixels(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
}

unsigned BuildCaptureProgram(const char* vertexSource, const char* fragmentSource,
                             const std::vector<const char*>& varyings) {
    const GLuint program = glCreateProgram();
    const std::pair<GLenum, const char*> stages[2] = {{GL_VERTEX_SHADER, vertexSource},
                                                      {GL_FRAGMENT_SHADER, fragmentSource}};
    for (const auto& [kind, source] : stages) {
        const GLuint shader = glCreateShader(kind);
        // The preamble goes in front of the caller's source, so that source must not repeat what
        // it supplies.
        const std::string text = std::string(ShaderPreamble(kind)) + source;
        const char* const texts[1] = {text.c_str()};
        glShaderSource(shader, 1, texts, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);  // freed with the program
    }
    // Captured varyings take effect only at the next link, so this has to precede glLinkProgram.
    glTransformFeedbackVaryings(program, GLsizei(varyings.size()), varyings.data(),
                                GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Compile status is not queried; a stage that failed to compile shows up here as a failed
    // link.
    if (linked) return program;
    glDeleteProgram(program);
    return 0;
}

// `draw` must not begin a GL_PRIMITIVES_GENERATED query of its own, as only one can be active.
// Asking for the result waits until the GL has finished counting.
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

void ExpectPixelsNear(const PixelBlock& got, const PixelRect& box, double tolerance,
                      const std::function<double(int, int, int)>& expected) {
    int failures = 0;
    for (int y = box.y0; y < box.y1 && failures < 3; ++y) {
        for (int x = box.x0; x < box.x1 && failures < 3; ++x) {
            const Rgba8 p = got.At(x, y);
            const int channels[3] = {p.r, p.g, p.b};
            for (int c = 0; c < 3; ++c) {
                // The wanted value is not rounded, so 0.1 becomes 25.5 and even the nearest byte
                // is half a step off; the tolerance has to allow for that.
                const double want = 255 * std::min(1.0, expected(x, y, c));
                if (std::fabs(channels[c] - want) > tolerance) {
                    ++failures;
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": got "
                                  << channels[c] << ", expected " << want;
                }
            }
        }
    }
}

int CountDifferences(const PixelBlock& a, const PixelBlock& b, int tolerance) {
    // An empty rectangle contains no pixel, so nothing is excused.
    return CountDifferencesOutside(a, b, PixelRect{}, tolerance);
}

// Both blocks need the same size, as one pixel index serves both. `allowed` is in window
// coordinates, so the origin of `a` is added before the test.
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
