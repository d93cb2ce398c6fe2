// The tools' picture: a framebuffer of the picture's size that the show draws into in place
// of the window, and the read-back from it, so that what a tool reads never depends on the
// window's size, place or visibility or on the screen's. Calls that desktop OpenGL and
// OpenGL ES 3.0 share, but for Mesa's turn-over where offered; nothing here reads the window.
#pragma once

#include "render/gl.h"

struct PictureTarget {
    GLuint framebuffer = 0;   // drawn the window's way up where the driver can (Mesa)
    GLuint colourBuffer = 0;  // RGBA8 renderbuffer
    GLuint depthBuffer = 0;   // DEPTH_COMPONENT24 renderbuffer
    int width = 0, height = 0;
};

// Makes a target of the picture's size (the host window's) and points the show's output
// framebuffer at it; to be called after OpenToolWindow and before ShowStart. False, having
// said why on stderr as `program`, when the driver cannot complete it.
bool DrawShowOffScreen(PictureTarget& target, const char* program);

// Reads the picture as RGBA rows, bottom row first, into `pixels`, or, while a pixel pack
// buffer is bound, into that buffer from offset `pixels` on.
void ReadPicture(const PictureTarget& target, void* pixels);
