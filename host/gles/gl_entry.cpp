// OpenGL ES: the entry points are the library's own, so there is nothing to load; the
// context must be ES 3.0 or later, and the GL debug mode's report comes through KHR_debug
// (core in ES 3.2).
#include <GLES3/gl32.h>

#include <cstring>
#include <string>

#include "host/demo_host.h"
#include "host/gl_debug.h"
#include "host/gl_debug_report.h"

namespace {

void GL_APIENTRY Report(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                        const void*) {
    ReportGlDebugMessage(type == GL_DEBUG_TYPE_ERROR, message);
}

bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

}  // namespace

bool LoadGlEntryPoints(const char* program, std::string& why) {
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        const GLubyte* version = glGetString(GL_VERSION);
        why = std::string("the OpenGL ES driver (version ") +
              (version ? reinterpret_cast<const char*>(version) : "unknown") +
              ") lacks OpenGL ES 3.0; the show needs it";
        return false;
    }
    if (EnableGlDebugOutput(program)) return true;
    why = "TOLLENVARINE_GL_DEBUG is set, but the driver has no debug output";
    return false;
}

bool EnableGlDebugOutput(const char* program) {
    if (!GlDebugRequested()) return true;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 32 || !HasExtension("GL_KHR_debug")) return false;
    InstallGlDebugReport(program, Report);
    return true;
}
