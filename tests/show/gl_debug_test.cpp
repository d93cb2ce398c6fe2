// The GL debug mode itself (the test runs with TOLLENVARINE_GL_DEBUG set): the context is a
// debug one, and an error the driver reports is counted and attributed to the scene that
// was drawing. Without this, a debug run over the whole show could pass by hearing nothing.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "host/gl_debug.h"
#include "tests/render/gl_fixture.h"

namespace {

class GlDebug : public GlTest {};

TEST_F(GlDebug, ReportsAndCountsTheDriversErrors) {
    ASSERT_TRUE(GlDebugRequested()) << "run with TOLLENVARINE_GL_DEBUG=1";
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    EXPECT_TRUE(flags & GL_CONTEXT_FLAG_DEBUG_BIT) << "not a debug context";
    const uint32_t before = GlErrorCount();
    SetGlDebugScene("probe");
    testing::internal::CaptureStderr();
    glEnable(0x1234);  // no such capability
    glBindTexture(GL_TEXTURE_2D, 0);  // and a call that is fine
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(GlErrorCount(), before + 1);
    EXPECT_NE(said.find("GL error in probe: "), std::string::npos) << said;
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace
