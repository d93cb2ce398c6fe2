// Compiled only by the facade test, once for each RAW_CALL: an OpenGL ES translation unit
// that calls a fixed-function entry point itself, past the facade, must not compile; with
// RAW_CALL 0 it goes through the facade and compiles, so that the others fail for the call.
#include "render/gl_fixed.h"

void DrawTexturedQuad() {
#if RAW_CALL == 1
    glEnable(GL_TEXTURE_2D);  // a capability the layer keeps: poisoned
#elif RAW_CALL == 2
    glBindTexture(GL_TEXTURE_2D, 1);  // a binding the layer shadows: poisoned
#elif RAW_CALL == 3
    glMatrixMode(GL_MODELVIEW);  // absent from OpenGL ES
#elif RAW_CALL == 4
    glBegin(GL_QUADS);  // absent from OpenGL ES
#elif RAW_CALL == 5
    const GLfloat white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);  // absent from OpenGL ES
#else
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, 1);
    gl::MatrixMode(GL_MODELVIEW);
    gl::Begin(GL_QUADS);
    gl::End();
#endif
}
