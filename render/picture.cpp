// The picture's own target and the frame around it. The colour is read as RGBA bytes, the
// one form OpenGL ES guarantees for a framebuffer of this format; a tool that wants RGB
// converts on the CPU.
#include "render/picture.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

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

PicturePlace PictureWithin(int frameWidth, int frameHeight) {
    PicturePlace place{0, 0, frameWidth, frameHeight};
    if (int64_t{frameWidth} * 3 > int64_t{frameHeight} * 4) {
        place.width = frameHeight * 4 / 3;  // wider than 4:3: pillars left and right
    } else {
        place.height = frameWidth * 3 / 4;  // taller: bars above and below
    }
    place.x = (frameWidth - place.width) / 2;
    place.y = (frameHeight - place.height) / 2;
    return place;
}

bool CreatePictureTarget(PictureTarget& target, int width, int height, bool depth,
                         const char* program) {
    target.width = width;
    target.height = height;
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    DrawTheWindowsWayUp();
    target.colourBuffer = AttachRenderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0, width, height);
    // As deep as the show's own targets; the window's 32 bits drew the same pictures.
    if (depth) {
        target.depthBuffer =
            AttachRenderbuffer(GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "%s: the %d x %d picture's framebuffer is incomplete (0x%04x)\n",
                     program, width, height, status);
        return false;
    }
    return true;
}

void ShowPictureIn(const PictureTarget& picture, GLuint frame, int frameWidth, int frameHeight) {
    const PicturePlace place = PictureWithin(frameWidth, frameHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.framebuffer);
    const bool whole = place.width == picture.width && place.height == picture.height;
    glBlitFramebuffer(0, 0, picture.width, picture.height, place.x, place.y,
                      place.x + place.width, place.y + place.height, GL_COLOR_BUFFER_BIT,
                      whole ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
}

void ReadPicture(const PictureTarget& target, void* pixels) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}
