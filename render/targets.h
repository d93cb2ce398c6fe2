// Offscreen render targets, the projection helpers every scene starts from, the two
// full-screen quads and the sources of the two glow-composite programs. Targets are made
// once at start-up with the picture's size and never resized or deleted.
#pragma once

#include "render/gl.h"

// The show's picture: 4:3, of the size handed in before the show starts, and fixed from
// then on. Every target, viewport and full-screen pass is of its size, and the shaders that
// work on the fragment's position read it from their "picture" uniform.
struct PictureSize {
    int width = 0;
    int height = 0;
};
extern PictureSize pictureSize;
// Hands the picture's size to the "picture" uniform of `program`, which is in use.
void SetPictureUniform(GLuint program);

struct RenderTarget {
    GLuint framebuffer = 0;
    GLuint depthBuffer = 0;     // DEPTH_COMPONENT24 renderbuffer on the depth attachment
    GLuint colourTexture = 0;   // RGBA on colour attachment 0
    GLuint colourTexture1 = 0;  // RGBA on colour attachment 1 (mainTarget only)
};

// Where the show's picture goes: 0, the window, unless the host or a tool points it at a
// framebuffer of its own (of the picture's size) before the show starts. Every pass that
// draws the picture binds it through BindOutputFramebuffer, never framebuffer 0 itself.
extern GLuint outputFramebuffer;
void BindOutputFramebuffer();

// The galaxy's target: one colour texture, repeat wrap. Composited by glowProgram.
extern RenderTarget galaxyTarget;
// The main sequence's target: background layer (colourTexture) and glow layer
// (colourTexture1), clamped to the edge. Composited by glowBgProgram.
extern RenderTarget mainTarget;

// Each leaves the output framebuffer and renderbuffer 0 bound, and its last colour
// texture bound to GL_TEXTURE_2D.
void CreateGalaxyTarget();
void CreateMainTarget();

// Viewport over the whole picture and a perspective projection (near 0.1, far 500) with the
// picture's aspect; a zero height counts as 1. Leaves an identity modelview current.
void ResetPerspective(double fovY);
// Projection onto the square -1..1 of x and y; leaves an identity modelview current.
void SetScreenOrtho();
// One quad over -1..1 at z = 0. DrawScreenQuad shows texture row 0 at the bottom,
// DrawScreenQuadFlipped at the top. Neither touches colour, textures or matrices.
void DrawScreenQuad();
void DrawScreenQuadFlipped();

// Fragment stages of the composites, to be linked with trivialVertexSource.
// glowFragmentSource reads "tex0" and "brightness" (60-step blur added to the picture);
// glowBgFragmentSource reads "tex0", "texbg" and "brightness" (140-step blur, glow layer,
// masked background). Both declare "shtime" without reading it, and read the picture's size
// from "picture".
extern const char* const glowFragmentSource;
extern const char* const glowBgFragmentSource;
