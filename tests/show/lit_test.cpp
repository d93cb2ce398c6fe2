// The tunnel's eight-light program on a textured plane that recedes from 176 to 480 units,
// past the depth where the texture fades, under the show's projection, light and material
// plus three more slots: a point light in front and two behind. Boxes of pixels are compared
// with a double-precision evaluation of the shading at the plane point under each centre.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/shader.h"
#include "tests/render/gl_fixture.h"
#include "tests/show/show_support.h"

extern const char* const litVertexSource;
extern const char* const litFragmentSource;

namespace {

class LitProgram : public GlTest {};

struct Vec {
    double x, y, z;
};

Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Scale(const Vec& v, double f) { return {v.x * f, v.y * f, v.z * f}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Normalized(const Vec& v) { return Scale(v, 1.0 / std::sqrt(Dot(v, v))); }

// m times (v, w).
Vec Apply(const Mat4& m, const Vec& v, double w) {
    const auto& a = m.m;
    return {a[0] * v.x + a[4] * v.y + a[8] * v.z + a[12] * w,
            a[1] * v.x + a[5] * v.y + a[9] * v.z + a[13] * w,
            a[2] * v.x + a[6] * v.y + a[10] * v.z + a[14] * w};
}

struct Slot {
    GLenum light;
    float position[4];  // set under an identity modelview: eye coordinates
    float diffuse[4], specular[4];
};

// Slot 0 is the show's light, directional by its w = 0 yet lit as a point at (-5, 5, 5).
// Slot 7, the last and never enabled, puts a highlight near window (640, 211). Slots 2 and
// 5 lie behind the plane, face no fragment and must add nothing. Without the facing test
// slot 2's diffuse would darken the whole plane; slot 5 sits just behind it and far up,
// so its light grazes the plane, and a reflection let through would brighten the top box.
const Slot slots[] = {
    {GL_LIGHT0, {-5, 5, 5, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {GL_LIGHT7, {42, 32.5f, -253, 1}, {0.05f, 0.3f, 0.1f, 1}, {0.1f, 0.05f, 0, 1}},
    {GL_LIGHT2, {0, -100, -400, 1}, {0.6f, 0.6f, 0.6f, 1}, {1, 1, 1, 1}},
    {GL_LIGHT5, {-379, 282, -799, 1}, {0.6f, 0.6f, 0.6f, 1}, {1, 1, 1, 1}},
};

// The show's front material, with an emission added to show that it counts.
constexpr float emission[4] = {0.03f, 0.0f, 0.06f, 1};
constexpr float modelAmbient[4] = {0.4f, 0.4f, 0.4f, 1};
constexpr float materialAmbient[4] = {0.25f, 0.25f, 0.25f, 1};
constexpr float materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
constexpr float materialSpecular[4] = {1.774597f, 1.774597f, 1.774597f, 1};
constexpr float shininess = 50;

// 2 x 2 texels, dark enough that the brightest highlight stays below 1.
const std::vector<uint8_t> texels = {150, 90, 60, 255,  60, 140, 100, 255,
                                     90, 70, 160, 255,  130, 130, 40, 255};

// The plane y = 0 in model space, texture coordinates (x, z) / 100, tilted 30 degrees to
// face the eye and set 300 units ahead.
const Mat4 modelview =
    Mat4{}.ThenTranslate(0, 0, -300).ThenRotate(30, 1, 0, 0).ThenRotate(25, 0, 1, 0);
const Mat4 modelFromEye =
    Mat4{}.ThenRotate(-25, 0, 1, 0).ThenRotate(-30, 1, 0, 0).ThenTranslate(0, 0, 300);
constexpr double planeHalf = 600;

struct Rgb {
    double c[3];
};

// What the program should write at the window pixel, or nothing where the centre misses
// the plane, lies near the far plane, or sits within a hair of a texel edge.
std::optional<Rgb> Expected(const Mat4& projection, int px, int py) {
    const double xn = (px + 0.5) / (windowWidth / 2.0) - 1;
    const double yn = (py + 0.5) / (windowHeight / 2.0) - 1;
    const Vec ray{xn / projection.m[0], yn / projection.m[5], -1};
    const Vec normal = Normalized(Apply(modelview, {0, 1, 0}, 0));
    const Vec centre = Apply(modelview, {0, 0, 0}, 1);
    const Vec p = Scale(ray, Dot(normal, centre) / Dot(normal, ray));  // eye space
    const double depth = -p.z;
    if (depth < 0.1 || depth > 499) return std::nullopt;
    const Vec model = Apply(modelFromEye, p, 1);
    if (std::max(std::fabs(model.x), std::fabs(model.z)) > planeHalf - 1) return std::nullopt;
    const double s = model.x / 100 * 2, t = model.z / 100 * 2;  // in texels
    const double fs = s - std::floor(s), ft = t - std::floor(t);
    if (std::min({fs, 1 - fs, ft, 1 - ft}) < 0.01) return std::nullopt;
    const int texel = (int(std::floor(t)) & 1) * 2 + (int(std::floor(s)) & 1);

    Rgb colour;
    for (int c = 0; c < 3; ++c) colour.c[c] = emission[c] + materialAmbient[c] * modelAmbient[c];
    const Vec eye = Normalized(Scale(p, -1));
    for (const Slot& slot : slots) {
        const Vec l = Normalized(Sub({slot.position[0], slot.position[1], slot.position[2]}, p));
        const double lambert = Dot(normal, l);
        if (lambert <= 0) continue;
        const Vec r = Sub(Scale(normal, 2 * lambert), l);  // -l mirrored about the normal
        const double highlight = std::pow(std::max(Dot(r, eye), 0.0), shininess);
        for (int c = 0; c < 3; ++c) {
            colour.c[c] += slot.diffuse[c] * materialDiffuse[c] * lambert +
                           slot.specular[c] * materialSpecular[c] * highlight * 4;
        }
    }
    const double fade = 1 - std::max(0.0, depth - 315) * 0.005;
    for (int c = 0; c < 3; ++c) {
        colour.c[c] = std::clamp(texels[4 * texel + c] / 255.0 * fade * colour.c[c], 0.0, 1.0);
    }
    return colour;
}

TEST_F(LitProgram, ShadesLikeTheLightingModel) {
    const ShaderProgram lit = BuildProgram(litVertexSource, litFragmentSource);
    GLint linked = 0;
    glGetProgramiv(lit.program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);

    for (const Slot& slot : slots) {
        glLightfv(slot.light, GL_POSITION, slot.position);
        glLightfv(slot.light, GL_DIFFUSE, slot.diffuse);
        glLightfv(slot.light, GL_SPECULAR, slot.specular);
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, shininess);
    const GLuint texture = MakeTestTexture(2, 2, texels);

    const Mat4 projection = Perspective(45);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection.m.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelview.m.data());
    glUseProgram(lit.program);

    // Near the bottom (176 units); from the top of the highlight out to where it has halved,
    // which pins the exponent; up the plane; across 315 units, where the fade begins (rows
    // 402 to 417); and on to 481 units.
    const PixelRect boxes[] = {{40, 8, 56, 24},      {640, 203, 680, 219}, {492, 292, 508, 308},
                               {192, 372, 208, 388}, {792, 402, 808, 418}, {292, 492, 308, 508},
                               {692, 552, 708, 568}, {92, 577, 108, 593}};
    int pixels = 0, compared = 0, failures = 0;
    double worst = 0;
    for (const PixelRect& box : boxes) {
        const PixelBlock block = DrawScissored(box, [] {
            glBegin(GL_QUADS);
            glNormal3f(0, 1, 0);
            for (const auto& corner : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
                const double x = corner.first * planeHalf, z = corner.second * planeHalf;
                glTexCoord2d(x / 100, z / 100);
                glVertex3d(x, 0, z);
            }
            glEnd();
        });
        DumpIfAsked("lit-" + std::to_string(box.x0) + "-" + std::to_string(box.y0), block);
        pixels += (box.x1 - box.x0) * (box.y1 - box.y0);
        for (int y = box.y0; y < box.y1; ++y) {
            for (int x = box.x0; x < box.x1; ++x) {
                const std::optional<Rgb> want = Expected(projection, x, y);
                if (!want) continue;
                ++compared;
                const Rgba8 got = block.At(x, y);
                const int channels[3] = {got.r, got.g, got.b};
                for (int c = 0; c < 3; ++c) {
                    const double error = std::fabs(channels[c] - 255 * want->c[c]);
                    worst = std::max(worst, error);
                    // Rounding to 8 bits, and the driver's float normalize and pow (well
                    // under a unit here).
                    if (error > 2.0 && ++failures <= 5) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": got "
                                      << channels[c] << ", expected " << 255 * want->c[c];
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0) << "worst error " << worst;
    EXPECT_GE(compared, pixels * 3 / 4);  // texel edges take out a few

    glUseProgram(0);
    glDeleteTextures(1, &texture);
    glDeleteProgram(lit.program);
    glDeleteShader(lit.vertexShader);
    glDeleteShader(lit.fragmentShader);
    // Later tests expect the extra slots and the emission as the GL starts them.
    const float black[4] = {0, 0, 0, 1}, overhead[4] = {0, 0, 1, 0};
    for (GLenum light : {GL_LIGHT2, GL_LIGHT5, GL_LIGHT7}) {
        glLightfv(light, GL_POSITION, overhead);
        glLightfv(light, GL_DIFFUSE, black);
        glLightfv(light, GL_SPECULAR, black);
    }
    glMaterialfv(GL_FRONT, GL_EMISSION, black);
}

}  // namespace
