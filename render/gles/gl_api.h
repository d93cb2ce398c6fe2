// OpenGL ES 3.0: its own header, so that a call the API lacks does not compile, and the
// names of the fixed-function state that ES dropped. The layer in render/gles/ takes them
// with the desktop values, so that the scenes read the same on both builds.
// Outside the layer (whose own files define TOLLENVARINE_GL_LAYER first), two rules hold:
// an entry point the facade covers (gl::Enable for glEnable, …) is poisoned, so that no call
// can slip past the layer's state; and every other entry point first draws what the layer
// holds back (gl_calls.h, generated from this header), so that it acts after those draws.
#pragma once

#include <GLES3/gl3.h>

using GLdouble = double;

// Primitives, matrices and the attribute stack.
#define GL_QUADS 0x0007
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_TEXTURE 0x1702
#define GL_ENABLE_BIT 0x00002000

// Lights and materials.
#define GL_LIGHTING 0x0B50
#define GL_LIGHT0 0x4000  // to GL_LIGHT7, 0x4007
#define GL_LIGHT1 0x4001
#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_SPECULAR 0x1202
#define GL_POSITION 0x1203
#define GL_SPOT_DIRECTION 0x1204
#define GL_SPOT_EXPONENT 0x1205
#define GL_SPOT_CUTOFF 0x1206
#define GL_CONSTANT_ATTENUATION 0x1207
#define GL_LINEAR_ATTENUATION 0x1208
#define GL_QUADRATIC_ATTENUATION 0x1209
#define GL_EMISSION 0x1600
#define GL_SHININESS 0x1601
#define GL_AMBIENT_AND_DIFFUSE 0x1602
#define GL_LIGHT_MODEL_AMBIENT 0x0B53
#define GL_COLOR_MATERIAL 0x0B57
#define GL_NORMALIZE 0x0BA1

// Fog.
#define GL_FOG 0x0B60
#define GL_FOG_DENSITY 0x0B62
#define GL_FOG_START 0x0B63
#define GL_FOG_END 0x0B64
#define GL_FOG_MODE 0x0B65
#define GL_FOG_COLOR 0x0B66
#define GL_EXP 0x0800
#define GL_EXP2 0x0801

// The texture environment and texture-coordinate generation.
#define GL_TEXTURE_ENV 0x2300
#define GL_TEXTURE_ENV_MODE 0x2200
#define GL_MODULATE 0x2100
#define GL_TEXTURE_GEN_S 0x0C60
#define GL_TEXTURE_GEN_T 0x0C61
#define GL_TEXTURE_GEN_R 0x0C62
#define GL_S 0x2000
#define GL_T 0x2001
#define GL_R 0x2002
#define GL_TEXTURE_GEN_MODE 0x2500
#define GL_REFLECTION_MAP 0x8512

// Client arrays.
#define GL_VERTEX_ARRAY 0x8074
#define GL_NORMAL_ARRAY 0x8075
#define GL_TEXTURE_COORD_ARRAY 0x8078

// Texture formats and parameters that ES takes in other forms.
#define GL_CLAMP 0x2900
#define GL_GENERATE_MIPMAP 0x8191
#define GL_ALPHA8 0x803C

// Mesa's turn-over of a framebuffer (GL_MESA_framebuffer_flip_y), which the tools use where
// the driver lists it: its call is ES 3.1's, which ES 3.0's header leaves out.
#define GL_FRAMEBUFFER_FLIP_Y_MESA 0x8BBB
extern "C" GL_APICALL void GL_APIENTRY glFramebufferParameteri(GLenum target, GLenum name,
                                                             GLint value);

namespace gl {
// Draws what the layer has gathered and holds back (render/gl_fixed.h).
void DrawPending();
}  // namespace gl

#ifndef TOLLENVARINE_GL_LAYER
#pragma GCC poison glEnable glDisable glActiveTexture glBindTexture glUseProgram glLinkProgram
#pragma GCC poison glTexImage2D glTexParameteri glTexParameterf glDrawElements glDrawBuffers
#pragma GCC poison glVertexAttribPointer glEnableVertexAttribArray glDisableVertexAttribArray
#pragma GCC poison glVertexAttrib3fv glVertexAttrib4fv glBindVertexArray
#include "gl_calls.h"
#define glFramebufferParameteri(...) (::gl::DrawPending(), ::glFramebufferParameteri(__VA_ARGS__))
#endif
