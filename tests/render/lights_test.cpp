// Light presets: the state each one leaves, the state the five leave together (as the start
// callback applies them), and what that state does to a lit and a fogged surface.
#include <GL/glew.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/lights.h"
#include "render/shader.h"
#include "render/targets.h"
#include "tests/render/gl_fixture.h"

namespace {

// The tests scramble the GL state, apply presets and read the state back, or turn the modelview
// first, or draw a quad and compare one pixel with a colour worked out by hand. The small helpers
// give the light, material and general float queries one shape, so that a single comparison serves
// them all.
class LightsTest : public GlTest {};

// The buffer holds 16 floats, enough for a whole matrix, and starts at -99, so a query that writes
// nothing fails the comparison instead of passing on leftover zeros. The result is then cut to the
// `count` values the caller expects.
std::vector<float> Floats(void (*get)(GLenum, GLenum, GLfloat*), GLenum which, GLenum name,
                          int count) {
    std::vector<float> v(16, -99.0f);
    get(which, name, v.data());
    v.resize(count);
    return v;
}

// A size mismatch ends just this helper, before the loop could index past the shorter vector; the
// calling test goes on.
void ExpectVector(const std::vector<float>& actual, const std::vector<float>& expected,
                  const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " [" << i << "]";
    }
}

void GetLight(GLenum light, GLenum name, GLfloat* v) { glGetLightfv(light, name, v); }
void GetMaterial(GLenum face, GLenum name, GLfloat* v) { glGetMaterialfv(face, name, v); }
// Ignores its first argument and reads any float state by name, which is why the light model's
// ambient colour is fetched through it too.
void GetFog(GLenum, GLenum name, GLfloat* v) { glGetFloatv(name, v); }

// State that every preset must overwrite or must leave alone, set to odd values.
void Scramble(GLuint program) {
    glUseProgram(program);
    // Needs CreateGalaxyTarget to have run, so that a framebuffer other than 0 is bound and the
    // preset's return to 0 can be seen.
    glBindFramebuffer(GL_FRAMEBUFFER, galaxyTarget.framebuffer);
    glDisable(GL_LIGHT0);
    // Linear mode, density 1 and white differ from the exponential, 0.008 and black of the fog
    // presets, so both a write and the lack of one show up.
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_DENSITY, 1.0f);
    const GLfloat white[4] = {1, 1, 1, 1};
    glFogfv(GL_FOG_COLOR, white);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glCullFace(GL_FRONT);
}

TEST_F(LightsTest, EachPresetSetsTheRigItsShininessAndOnlyItsOwnExtraState) {
    CreateGalaxyTarget();
    const ShaderProgram program = BuildProgram(
        trivialVertexSource, "void main() { gl_FragColor = vec4(1.0); }\n");
    struct Case {
        const char* name;
        LightPreset preset;
        float shininess;
        // `fog` means the preset writes fog mode, density and colour; `mainState` means it turns
        // on depth test, lighting and culling and sets back faces as the culled ones.
        bool fog, mainState;
    };
    const Case cases[] = {
        {"presetOpening", presetOpening, 5, true, false},
        {"presetMain", presetMain, 5, true, true},
        {"presetBigMesh", presetBigMesh, 50, false, false},
        {"presetGalaxy", presetGalaxy, 50, false, false},
        {"presetOutro", presetOutro, 50, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scramble(program.program);
        ApplyLightPreset(c.preset);
        // Starting at -1 keeps a query that fails from looking like the expected 0.
        GLint current = -1, framebuffer = -1, cullFace = -1, fogMode = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(current, 0);
        EXPECT_EQ(framebuffer, 0);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
        // GL returns the position in eye space, so these numbers hold under an identity modelview.
        // The last component, 0, makes the light directional.
        ExpectVector(Floats(GetLight, GL_LIGHT0, GL_POSITION, 4), {-5, 5, 5, 0}, "position");
        for (GLenum colour : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR}) {
            ExpectVector(Floats(GetLight, GL_LIGHT0, colour, 4), {1, 1, 1, 1}, "light colour");
        }
        ExpectVector(Floats(GetFog, 0, GL_LIGHT_MODEL_AMBIENT, 4), {0.4f, 0.4f, 0.4f, 1},
                     "model ambient");
        ExpectVector(Floats(GetMaterial, GL_FRONT, GL_AMBIENT, 4), {0.25f, 0.25f, 0.25f, 1},
                     "material ambient");
        ExpectVector(Floats(GetMaterial, GL_FRONT, GL_DIFFUSE, 4), {0.8f, 0.8f, 0.8f, 1},
                     "material diffuse");
        ExpectVector(Floats(GetMaterial, GL_FRONT, GL_SPECULAR, 4),
                     {1.7745970487594604f, 1.7745970487594604f, 1.7745970487594604f, 1},
                     "material specular, unclamped");
        ExpectVector(Floats(GetMaterial, GL_FRONT, GL_SHININESS, 1), {c.shininess}, "shininess");

        glGetIntegerv(GL_FOG_MODE, &fogMode);
        EXPECT_EQ(fogMode, c.fog ? GL_EXP : GL_LINEAR);
        ExpectVector(Floats(GetFog, 0, GL_FOG_DENSITY, 1), {c.fog ? 0.008f : 1.0f}, "density");
        ExpectVector(Floats(GetFog, 0, GL_FOG_COLOR, 4),
                     c.fog ? std::vector<float>{0, 0, 0, 1} : std::vector<float>{1, 1, 1, 1},
                     "fog colour");
        EXPECT_FALSE(glIsEnabled(GL_FOG)) << "presets never enable fog";
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.mainState);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.mainState);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.mainState);
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
        EXPECT_EQ(cullFace, c.mainState ? GL_BACK : GL_FRONT);
    }
}

TEST_F(LightsTest, TheLightIsPlacedThroughTheCurrentModelview) {
    // The turn has to come before the preset, because GL transforms a light's position by the
    // modelview in force when it is set. Here (-5, 5) becomes (-5, -5) and z stays 5.
    glRotatef(90, 0, 0, 1);  // (x, y) -> (-y, x)
    ApplyLightPreset(presetGalaxy);
    ExpectVector(Floats(GetLight, GL_LIGHT0, GL_POSITION, 4), {-5, -5, 5, 0},
                 "position under a turned modelview");
}

// A flat surface facing the eye, lit by the rig after the start callback's five presets:
// ambient 0.4 * 0.25 + 1 * 0.25, diffuse 0.8 * (n . l), specular 1.774597 * (n . h)^50.
TEST_F(LightsTest, AfterAllFivePresetsASurfaceIsLitWithShininessFiftyAndFogIsBlackExp) {
    // Order matters: the last preset to write a value wins, hence shininess 50, while the
    // lighting, depth test and fog settings from the earlier presets survive because the later
    // ones leave them alone.
    for (LightPreset p : {presetOpening, presetMain, presetBigMesh, presetGalaxy, presetOutro}) {
        ApplyLightPreset(p);
    }
    ExpectVector(Floats(GetMaterial, GL_FRONT, GL_SHININESS, 1), {50}, "final shininess");

    const double l = 1.0 / std::sqrt(3.0);  // unit vector towards (-5, 5, 5)
    // With the normal and the eye direction both (0, 0, 1), n . h is the z of the normalised sum
    // of light and eye directions: about 1.577 / 1.776 = 0.888. Its 50th power is near 0.0026, so
    // the highlight adds under 0.005 and `lit` comes to about 0.817, below the clamp at 1.
    const double hz = (l + 1.0) / std::sqrt(l * l + l * l + (l + 1.0) * (l + 1.0));
    const double lit = 0.4 * 0.25 + 0.25 + 0.8 * l + 1.7745970487594604 * std::pow(hz, 50.0);

    ResetPerspective(45);
    glDisable(GL_CULL_FACE);
    struct Case {
        bool fog;
        double distance;
        double expected;
    };
    // Exponential fog of density 0.008 towards black: the colour times exp(-0.008 z).
    const Case cases[] = {{false, 10, lit}, {true, 10, lit * std::exp(-0.08)},
                          {true, 150, lit * std::exp(-1.2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.fog ? "fog at " : "no fog at ") + std::to_string(c.distance));
        // Depth testing is still on from presetMain, so without clearing depth the later quads, no
        // nearer than the first, would be rejected.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        c.fog ? glEnable(GL_FOG) : glDisable(GL_FOG);
        glLoadIdentity();
        const float d = float(c.distance);
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        // Half as wide as it is far away, the quad fills the same part of the view at 10 and at
        // 150, so distance changes the fog and not the coverage.
        glVertex3f(-d, -d, -d);
        glVertex3f(d, -d, -d);
        glVertex3f(d, d, -d);
        glVertex3f(-d, d, -d);
        glEnd();
        const double v = 255 * c.expected;
        // Expected grey levels are about 208 without fog, 192 at distance 10 and 63 at 150. The
        // pixel lies at the middle of the view, where depth and distance from the eye agree.
        ExpectRgbNear(ReadPixel(512, 384), v, v, v, 2, "surface");
    }
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace
