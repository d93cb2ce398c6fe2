// WebGL 2: OpenGL ES 3.0 in a browser, whose entry points Emscripten provides. A browser has
// no GL debug output; the GL debug mode, asked for by an environment variable that a page
// never has, cannot be turned on.
#include <GLES3/gl3.h>

#include <string>

#include "host/demo_host.h"
#include "host/gl_debug.h"

bool LoadGlEntryPoints(const char* program, std::string& why) {
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        why = "the browser's WebGL lacks OpenGL ES 3.0; the show needs WebGL 2";
        return false;
    }
    if (EnableGlDebugOutput(program)) return true;
    why = "TOLLENVARINE_GL_DEBUG is set, but a browser has no GL debug output";
    return false;
}

bool EnableGlDebugOutput(const char*) { return !GlDebugRequested(); }

// WebGL 2 has no framebuffer parameters. Its one caller asks for Mesa's turn-over of the
// tools' picture, and only where the driver names that extension, which WebGL never does.
extern "C" void glFramebufferParameteri(GLenum, GLenum, GLint) {}
