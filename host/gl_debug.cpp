// The GL debug mode's report. Only errors and undefined behaviour are asked for: the
// driver's performance and portability remarks are not faults of the show.
#include "host/gl_debug.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* program = "";  // what the reports start with
const char* currentScene = "start-up";
uint32_t errorCount = 0;

void GLAPIENTRY Report(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                       const void*) {
    ++errorCount;
    std::fprintf(stderr, "%s: GL %s in %s: %s\n", program,
                 type == GL_DEBUG_TYPE_ERROR ? "error" : "undefined behaviour", currentScene,
                 message);
}

}  // namespace

bool GlDebugRequested() {
    const char* value = std::getenv("TOLLENVARINE_GL_DEBUG");
    return value && *value && *value != '0';
}

bool EnableGlDebugOutput(const char* reportsFrom) {
    if (!GlDebugRequested()) return true;
    if (!GLEW_KHR_debug || !glDebugMessageCallback) return false;
    program = reportsFrom;
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous, so that a report comes while the call that caused it is still running.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(Report, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, GL_DONT_CARE, 0,
                          nullptr, GL_TRUE);
    return true;
}

void SetGlDebugScene(const char* scene) { currentScene = scene; }

uint32_t GlErrorCount() { return errorCount; }
