// Desktop OpenGL: loads the entry points through GLEW once the context is current, refuses
// a driver that lacks what the show's start and render callbacks call (GL 2.0 shaders and
// buffer objects, framebuffer objects), and installs the GL debug mode's report.
#include <GL/glew.h>

#include <string>

#include "host/demo_host.h"
#include "host/gl_debug.h"
#include "host/gl_debug_report.h"

bool LoadGlEntryPoints(const char* program, std::string& why) {
    const GLenum status = glewInit();
    const bool shaders = GLEW_VERSION_2_0 && glCreateShader && glUseProgram && glGenBuffers;
    const bool framebuffers = glGenFramebuffers && glBindFramebuffer &&
                              glFramebufferTexture2D && glGenRenderbuffers &&
                              glRenderbufferStorage && glCheckFramebufferStatus;
    if (status == GLEW_OK && shaders && framebuffers) {
        if (EnableGlDebugOutput(program)) return true;
        why = "TOLLENVARINE_GL_DEBUG is set, but the driver has no debug output";
        return false;
    }
    const GLubyte* version = glGetString(GL_VERSION);
    const std::string missing =
        status != GLEW_OK ? reinterpret_cast<const char*>(glewGetErrorString(status))
        : !shaders        ? "OpenGL 2.0 shaders and buffer objects"
                          : "framebuffer objects";
    why = std::string("the OpenGL driver (version ") +
          (version ? reinterpret_cast<const char*>(version) : "unknown") + ") lacks " + missing +
          "; the show needs OpenGL 2.0 with framebuffer objects";
    return false;
}

namespace {

void GLAPIENTRY Report(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                       const void*) {
    ReportGlDebugMessage(type == GL_DEBUG_TYPE_ERROR, message);
}

}  // namespace

bool EnableGlDebugOutput(const char* program) {
    if (!GlDebugRequested()) return true;
    if (!GLEW_KHR_debug || !glDebugMessageCallback) return false;
    InstallGlDebugReport(program, Report);
    return true;
}
