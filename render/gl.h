// The GL API the render toolkit and the show draw with: desktop OpenGL through GLEW, or
// OpenGL ES 3.0, as the build chooses (CMake puts render/desktop or render/gles on the
// include path; each has a gl_api.h). Under ES it also names the legacy enums that the
// fixed-function layer (render/gl_fixed.h) takes, so that the scenes read the same.
#pragma once

#include "gl_api.h"
