// The fixed-function facade on desktop OpenGL: every operation is the driver's own, called
// as it stands, so the pictures are the compatibility pipeline's.
#include "render/gl_fixed.h"

#include <GL/glu.h>  // after GLEW's header, which must come before any other GL header

namespace gl {

void Enable(GLenum cap) { glEnable(cap); }
void Disable(GLenum cap) { glDisable(cap); }
void PushAttrib(GLbitfield mask) { glPushAttrib(mask); }
void PopAttrib() { glPopAttrib(); }
void ActiveTexture(GLenum unit) { glActiveTexture(unit); }
void BindTexture(GLenum target, GLuint texture) { glBindTexture(target, texture); }
void DrawBuffer(GLenum buffer) { glDrawBuffer(buffer); }

void UseProgram(GLuint program) { glUseProgram(program); }

void LinkProgram(GLuint program) { glLinkProgram(program); }

void MatrixMode(GLenum mode) { glMatrixMode(mode); }
void LoadIdentity() { glLoadIdentity(); }
void PushMatrix() { glPushMatrix(); }
void PopMatrix() { glPopMatrix(); }
void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { glRotatef(angle, x, y, z); }
void Translatef(GLfloat x, GLfloat y, GLfloat z) { glTranslatef(x, y, z); }
void Scalef(GLfloat x, GLfloat y, GLfloat z) { glScalef(x, y, z); }
void Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
           GLdouble zFar) {
    glOrtho(left, right, bottom, top, zNear, zFar);
}
void Perspective(GLdouble fovY, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    gluPerspective(fovY, aspect, zNear, zFar);
}

void Begin(GLenum mode) { glBegin(mode); }
void End() { glEnd(); }
void Vertex2f(GLfloat x, GLfloat y) { glVertex2f(x, y); }
void Vertex3f(GLfloat x, GLfloat y, GLfloat z) { glVertex3f(x, y, z); }
void Vertex3fv(const GLfloat* v) { glVertex3fv(v); }
void TexCoord2f(GLfloat s, GLfloat t) { glTexCoord2f(s, t); }
void TexCoord2d(GLdouble s, GLdouble t) { glTexCoord2d(s, t); }
void Normal3fv(const GLfloat* n) { glNormal3fv(n); }
void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glColor4f(r, g, b, a); }
void BeginBatch() {}
void EndBatch() {}
void DrawPending() {}

void Lightfv(GLenum light, GLenum name, const GLfloat* values) { glLightfv(light, name, values); }
void LightModelfv(GLenum name, const GLfloat* values) { glLightModelfv(name, values); }
void Materialfv(GLenum face, GLenum name, const GLfloat* values) {
    glMaterialfv(face, name, values);
}
void Materialf(GLenum face, GLenum name, GLfloat value) { glMaterialf(face, name, value); }
void ColorMaterial(GLenum face, GLenum mode) { glColorMaterial(face, mode); }
void Fogi(GLenum name, GLint value) { glFogi(name, value); }
void Fogf(GLenum name, GLfloat value) { glFogf(name, value); }
void Fogfv(GLenum name, const GLfloat* values) { glFogfv(name, values); }
void TexEnvf(GLenum target, GLenum name, GLfloat value) { glTexEnvf(target, name, value); }
void TexGeni(GLenum coord, GLenum name, GLint value) { glTexGeni(coord, name, value); }

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}
void TexParameteri(GLenum target, GLenum name, GLint value) {
    glTexParameteri(target, name, value);
}
void TexParameterf(GLenum target, GLenum name, GLfloat value) {
    glTexParameterf(target, name, value);
}

void EnableClientState(GLenum array) { glEnableClientState(array); }
void DisableClientState(GLenum array) { glDisableClientState(array); }
void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    glVertexPointer(size, type, stride, pointer);
}
void NormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    glNormalPointer(type, stride, pointer);
}
void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    glTexCoordPointer(size, type, stride, pointer);
}
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    glDrawElements(mode, count, type, indices);
}

}  // namespace gl
