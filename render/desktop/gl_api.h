// Desktop OpenGL: a compatibility context, its entry points loaded by GLEW.
#pragma once

#include <GL/glew.h>
