// GLSL programs: the record every program is kept in, the build sequence they all follow
// and the info-log fetch. Callers look up and keep their own uniform locations; nothing
// here deletes, detaches or rebuilds a program.
#pragma once

#include "render/gl.h"

struct ShaderProgram {
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    GLuint program = 0;
};

// What every source of `stage` is compiled after, for the API the build draws with
// (render/desktop, render/gles): it maps the sources' ff_ names to what that API has.
const char* ShaderPreamble(GLenum stage);

// Compiles both sources into new shader objects, each after its stage's preamble and then
// `defines` (#define lines that specialise a source), and links them into a new program.
// A failed compile or link is written to stderr for whoever runs the show; the program
// is returned regardless, and passes that use it draw nothing useful.
ShaderProgram BuildProgram(const char* vertexSource, const char* fragmentSource,
                           const char* defines = "");

// Fetches the info log of a shader or program object (at most 10000 bytes). When that
// object failed to compile or link, the log goes to stderr; otherwise it goes nowhere.
void FetchInfoLog(GLuint object);

// Shared vertex stage of the screen-space programs: the fixed-function transform of the
// vertex and its first texture coordinate. Declares "shtime", which it does not read.
extern const char* const trivialVertexSource;
