// The picture in a framebuffer of its own, and the frame that shows it. The show draws its
// 4:3 picture into a target of the picture's size wherever it is not drawn straight into a
// window of that size: a tool reads it back from there, and a window of another size (full
// screen, or one the viewer resized) is shown it, centred and scaled to fit, black around.
// Calls that desktop OpenGL and OpenGL ES 3.0 share, but for Mesa's turn-over where offered.
#pragma once

#include "render/gl.h"

struct PictureTarget {
    GLuint framebuffer = 0;   // drawn the window's way up where the driver can (Mesa)
    GLuint colourBuffer = 0;  // RGBA8 renderbuffer
    GLuint depthBuffer = 0;   // DEPTH_COMPONENT24 renderbuffer; none for a frame
    int width = 0, height = 0;
};

// Where a 4:3 picture goes in a frame of width x height: as large as fits, centred.
struct PicturePlace {
    int x = 0, y = 0, width = 0, height = 0;
};
PicturePlace PictureWithin(int frameWidth, int frameHeight);

// Makes a target of width x height (with a depth buffer for the show to draw into, or none
// for a frame the picture is copied into). False, having said why on stderr as `program`,
// when the driver cannot complete it.
bool CreatePictureTarget(PictureTarget& target, int width, int height, bool depth,
                         const char* program);
// Copies the picture into the framebuffer `frame` of frameWidth x frameHeight at its place
// there, black around it: pixel for pixel where it fits whole, filtered where the frame was
// made smaller or larger since. Leaves `frame` bound for drawing.
void ShowPictureIn(const PictureTarget& picture, GLuint frame, int frameWidth, int frameHeight);

// Reads the target as RGBA rows, bottom row first, into `pixels`, or, while a pixel pack
// buffer is bound, into that buffer from offset `pixels` on.
void ReadPicture(const PictureTarget& target, void* pixels);
