// The fixed-function operations that the render toolkit and the show call, in the GL's own
// vocabulary: gl::Lightfv is glLightfv, gl::Begin is glBegin. On desktop OpenGL each calls
// the driver (render/desktop/gl_fixed.cpp), so the scenes make exactly the calls they were
// written with; on OpenGL ES 3 they are our own small pipeline (render/gles/): matrix
// stacks, lights, materials, texture generation and immediate mode gathered into buffers,
// drawn through one generated shader. Everything else the scenes call directly: framebuffers,
// buffers, blending, depth and uniforms are the same on both. Where gl::X exists, nothing
// outside render/desktop and render/gles calls glX itself: in the ES build it does not
// compile (render/gles/gl_api.h).
#pragma once

#include "render/gl.h"

namespace gl {

// Capabilities, fixed-function ones and the rest alike; the enable bits a push saves.
void Enable(GLenum cap);
void Disable(GLenum cap);
void PushAttrib(GLbitfield mask);
void PopAttrib();
void ActiveTexture(GLenum unit);
void BindTexture(GLenum target, GLuint texture);
void DrawBuffer(GLenum buffer);

// Programs: a program in use draws instead of the fixed pipeline, reading the pipeline's
// state through the ff_ names of its stage's preamble (render/desktop/preamble.vert and
// the others: ff_Vertex, ff_LightSource[i], ff_Transform() and so on).
void UseProgram(GLuint program);
void LinkProgram(GLuint program);

// Matrices, on the stack that MatrixMode selects.
void MatrixMode(GLenum mode);
void LoadIdentity();
void PushMatrix();
void PopMatrix();
void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void Translatef(GLfloat x, GLfloat y, GLfloat z);
void Scalef(GLfloat x, GLfloat y, GLfloat z);
void Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
           GLdouble zFar);
void Perspective(GLdouble fovY, GLdouble aspect, GLdouble zNear, GLdouble zFar);  // GLU's

// Immediate mode: GL_QUADS and GL_TRIANGLE_STRIP.
void Begin(GLenum mode);
void End();
void Vertex2f(GLfloat x, GLfloat y);
void Vertex3f(GLfloat x, GLfloat y, GLfloat z);
void Vertex3fv(const GLfloat* v);
void TexCoord2f(GLfloat s, GLfloat t);
void TexCoord2d(GLdouble s, GLdouble t);
void Normal3fv(const GLfloat* n);
void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
// ES gathers the vertices of consecutive Begin/End blocks in one state and draws them
// together when anything else comes (a state change, any other GL call); desktop draws each
// block at its End. Many small blocks between BeginBatch and EndBatch may differ in their
// modelview and colour too (the galaxy's particles): ES draws them together at EndBatch.
void BeginBatch();
void EndBatch();
// Draws what ES holds back, before the picture is shown (or read by a way other than a GL
// call, which draws it itself); nothing on desktop.
void DrawPending();

// Lights, material, fog, the texture environment and texture-coordinate generation.
void Lightfv(GLenum light, GLenum name, const GLfloat* values);
void LightModelfv(GLenum name, const GLfloat* values);
void Materialfv(GLenum face, GLenum name, const GLfloat* values);
void Materialf(GLenum face, GLenum name, GLfloat value);
void ColorMaterial(GLenum face, GLenum mode);
void Fogi(GLenum name, GLint value);
void Fogf(GLenum name, GLfloat value);
void Fogfv(GLenum name, const GLfloat* values);
void TexEnvf(GLenum target, GLenum name, GLfloat value);
void TexGeni(GLenum coord, GLenum name, GLint value);

// Textures, whose formats and parameters ES takes in its own forms.
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels);
void TexParameteri(GLenum target, GLenum name, GLint value);
void TexParameterf(GLenum target, GLenum name, GLfloat value);

// Client arrays from the bound buffer object, and the indexed draw.
void EnableClientState(GLenum array);
void DisableClientState(GLenum array);
void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void NormalPointer(GLenum type, GLsizei stride, const void* pointer);
void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

}  // namespace gl
