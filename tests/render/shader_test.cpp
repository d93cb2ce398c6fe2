// Shader programs: the build sequence links working programs whose vertex stage places
// quads with the fixed-function matrices, and failures reach stderr (and only failures).
#include <GL/glew.h>

#include <string>

#include "render/shader.h"
#include "tests/render/gl_fixture.h"

namespace {

// Red and green carry s and t; the constant blue marks a covered pixel even where both are near
// zero, as at the quad's lower left corner.
const char* const texcoordFragment =
    "void main() { gl_FragColor = vec4(gl_TexCoord[0].st, 0.25, 1.0); }\n";

class ShaderTest : public GlTest {};

// Checks the build by querying the GL objects, then by drawing a unit square through both matrices
// and probing pixels on either side of its edges.
TEST_F(ShaderTest, TrivialVertexStagePlacesQuadByMatricesAndPassesTexcoords) {
    testing::internal::CaptureStderr();
    const ShaderProgram built = BuildProgram(trivialVertexSource, texcoordFragment);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a good program reports nothing";

    GLint linked = 0, vertexType = 0, fragmentType = 0, attached = 0;
    glGetProgramiv(built.program, GL_LINK_STATUS, &linked);
    glGetShaderiv(built.vertexShader, GL_SHADER_TYPE, &vertexType);
    glGetShaderiv(built.fragmentShader, GL_SHADER_TYPE, &fragmentType);
    glGetProgramiv(built.program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_EQ(vertexType, GL_VERTEX_SHADER);
    EXPECT_EQ(fragmentType, GL_FRAGMENT_SHADER);
    EXPECT_EQ(attached, 2);

    // Pixel-aligned projection: the rectangle (100, 50)-(300, 250) in window pixels.
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix instead of replacing it, so one unit equals one pixel
    // only if the projection starts as identity.
    glOrtho(0, 1024, 0, 768, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    // The scale, given last, acts on the vertices first: (1, 1) becomes (200, 200) and then (300,
    // 250). Swapping the two calls would scale the offset as well.
    glTranslatef(100, 50, 0);
    glScalef(200, 200, 1);
    glUseProgram(built.program);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(0, 0);
    glTexCoord2f(1, 0), glVertex2f(1, 0);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(0, 1);
    glEnd();
    glUseProgram(0);

    // The quad with a margin of 4 pixels all round, 200 + 2 * 4 = 208, kept for the dump; the
    // checks below read their own pixels.
    const PixelBlock block = ReadPixels(96, 46, 208, 208);
    DumpIfAsked("shader_quad", block);
    struct Probe {
        int x, y;
        bool inside;
    };
    // A pixel is covered when its centre is: x = 99 has its centre at 99.5, outside, and x = 299
    // at 299.5, inside. The probes sit in pairs across the edges, with one in the interior.
    for (const Probe& p : {Probe{100, 50, true}, Probe{99, 50, false}, Probe{100, 49, false},
                           Probe{299, 249, true}, Probe{300, 249, false}, Probe{299, 250, false},
                           Probe{180, 130, true}}) {
        const Rgba8 c = ReadPixel(p.x, p.y);
        const std::string where = "pixel " + std::to_string(p.x) + "," + std::to_string(p.y);
        if (p.inside) {
            // The texture coordinate interpolated at the pixel centre.
            const double s = (p.x + 0.5 - 100) / 200.0, t = (p.y + 0.5 - 50) / 200.0;
            // For pixel (180, 130) both s and t are 80.5 / 200 = 0.4025, so red and green are near
            // 102.6 and blue is 63.75. The tolerance covers rounding to whole bytes.
            ExpectRgbNear(c, s * 255, t * 255, 0.25 * 255, 1.5, where);
        } else {
            ExpectRgbNear(c, 0, 0, 0, 0, where);
        }
    }
}

TEST_F(ShaderTest, CompileAndLinkFailuresGoToStderrAndTheProgramIsStillReturned) {
    struct Case {
        const char* fragment;
        const char* expected;
    };
    const Case cases[] = {
        {"void main() { gl_FragColor = undeclaredColour; }\n", "failed to compile"},
        // Compiles, but the declared function has no body anywhere: only the link fails.
        {"vec4 Missing();\nvoid main() { gl_FragColor = Missing(); }\n", "failed to link"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // Captured anew for each case, so one failure's message cannot satisfy the next check.
        const ShaderProgram built = BuildProgram(trivialVertexSource, c.fragment);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.expected), std::string::npos) << said;
        // The 30 extra bytes demand more than the bare phrase, so a message without the driver's
        // text would fail.
        EXPECT_GT(said.size(), std::string(c.expected).size() + 30) << "the log itself is shown";
        EXPECT_NE(built.program, 0u);
        EXPECT_TRUE(glIsShader(built.vertexShader) && glIsShader(built.fragmentShader));
    }
}

TEST_F(ShaderTest, InfoLogIsCutAtTenThousandBytes) {
    std::string source = "void main() {\n";
    for (int i = 0; i < 600; ++i) {
        // Numbering the names makes each one a separate undeclared identifier, so the compiler has
        // many errors to report.
        source += "  gl_FragColor += undeclaredNumber" + std::to_string(i) + ";\n";
    }
    source += "}\n";
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &text, nullptr);
    // Compiled directly and not through BuildProgram, so the captured text comes from the one
    // FetchInfoLog call below.
    glCompileShader(shader);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    ASSERT_GT(length, 10000) << "the driver must produce a long log for this test to mean much";

    testing::internal::CaptureStderr();
    FetchInfoLog(shader);
    const std::string said = testing::internal::GetCapturedStderr();
    // Skips the heading line and counts what follows it. With no newline, npos + 1 wraps to 0 and
    // the whole output is counted.
    const size_t body = said.size() - (said.find('\n') + 1);
    // The lower bound tells a log that was cut from one that was dropped or barely begun.
    EXPECT_GE(body, 9000u);
    EXPECT_LE(body, 10000u);
}

}  // namespace
