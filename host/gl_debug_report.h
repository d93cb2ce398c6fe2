// Installs the GL debug mode's report on the current context: the KHR_debug calls, which
// desktop OpenGL and OpenGL ES 3.2 name alike. Included after the API's own GL header
// (host/desktop/gl_entry.cpp, host/gles/gl_entry.cpp), which declares them.
#pragma once

#include "host/gl_debug.h"

inline void InstallGlDebugReport(const char* program, GLDEBUGPROC report) {
    SetGlDebugProgram(program);
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous, so that a report comes while the call that caused it is still running.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(report, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, GL_DONT_CARE, 0,
                          nullptr, GL_TRUE);
}
