// The tools' picture target. The colour is read as RGBA bytes, the one form OpenGL ES
// guarantees for a framebuffer of this format; a tool that wants RGB converts on the CPU.
#include "tools/picture_target.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "host/demo_host.h"
#include "render/targets.h"

namespace {

GLuint AttachRenderbuffer(GLenum format, GLenum attachment, int width, int height) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
    return buffer;
}

bool HasExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::istringstream names(list ? list : "");
    for (std::string each; names >> each;) {
        if (each == name) return true;
    }
    return false;
}

// Mesa keeps a window's picture top row first and turns the viewport over to draw it; drawn
// the GL way up, a framebuffer object gets some edge pixels and interpolated values other
// than the window's, and the opening's pictures would change. Mesa's own extension has the
// bound framebuffer drawn the window's way; read back, its rows still come bottom first.
// (glFramebufferParameteri is OpenGL 4.3 and ES 3.1; an ES 3.0 context names it ...MESA.)
void DrawTheWindowsWayUp() {
    if (HasExtension("GL_MESA_framebuffer_flip_y")) {
        glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
    }
}

}  // namespace

bool DrawShowOffScreen(PictureTarget& target, const char* program) {
    const int width = demoHost.window.width, height = demoHost.window.height;
    target.width = width;
    target.height = height;
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    DrawTheWindowsWayUp();
    target.colourBuffer = AttachRenderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0, width, height);
    // As deep as the show's own targets; the window's 32 bits drew the same pictures.
    target.depthBuffer =
        AttachRenderbuffer(GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "%s: the %d x %d picture's framebuffer is incomplete (0x%04x)\n",
                     program, width, height, status);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    outputFramebuffer = target.framebuffer;
    return true;
}

void ReadPicture(const PictureTarget& target, void* pixels) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}
