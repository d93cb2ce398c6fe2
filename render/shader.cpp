// The build sequence shared by every GLSL program and the info-log fetch. Compile and link
// status are looked at only to tell stderr about a failure; the show never stops for one.
#include "render/shader.h"

#include <cstdio>
#include <string>

#include "render/gl_fixed.h"

extern const char* const vertexPreamble;
extern const char* const fragmentPreamble;

namespace {

constexpr GLsizei infoLogCapacity = 10000;

// Whether the object compiled (shader) or linked (program).
bool ObjectSucceeded(GLuint object) {
    GLint status = GL_TRUE;
    if (glIsShader(object)) {
        glGetShaderiv(object, GL_COMPILE_STATUS, &status);
    } else {
        glGetProgramiv(object, GL_LINK_STATUS, &status);
    }
    return status == GL_TRUE;
}

GLuint CompileShader(GLenum kind, const char* defines, const char* source) {
    const GLuint shader = glCreateShader(kind);
    const std::string text = std::string(ShaderPreamble(kind)) + defines + source;
    const char* const texts[1] = {text.c_str()};
    glShaderSource(shader, 1, texts, nullptr);
    glCompileShader(shader);
    FetchInfoLog(shader);
    return shader;
}

}  // namespace

const char* ShaderPreamble(GLenum stage) {
    return stage == GL_VERTEX_SHADER ? vertexPreamble : fragmentPreamble;
}

ShaderProgram BuildProgram(const char* vertexSource, const char* fragmentSource,
                           const char* defines) {
    ShaderProgram built;
    built.vertexShader = CompileShader(GL_VERTEX_SHADER, defines, vertexSource);
    built.fragmentShader = CompileShader(GL_FRAGMENT_SHADER, defines, fragmentSource);
    built.program = glCreateProgram();
    glAttachShader(built.program, built.vertexShader);
    glAttachShader(built.program, built.fragmentShader);
    gl::LinkProgram(built.program);
    // A link failure that follows a compile failure says little new, so it stays quiet.
    if (ObjectSucceeded(built.vertexShader) && ObjectSucceeded(built.fragmentShader)) {
        FetchInfoLog(built.program);
    }
    return built;
}

void FetchInfoLog(GLuint object) {
    GLint maxLength = 0;
    if (glIsShader(object)) {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &maxLength);
    } else {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &maxLength);
    }
    if (maxLength > infoLogCapacity) maxLength = infoLogCapacity;

    char text[infoLogCapacity];
    GLsizei written = 0;
    if (glIsShader(object)) {
        glGetShaderInfoLog(object, maxLength, &written, text);
    } else {
        glGetProgramInfoLog(object, maxLength, &written, text);
    }
    if (written <= 0 || ObjectSucceeded(object)) return;

    // Diagnostics only: the program stays in place and its passes draw what they can.
    const bool isShader = glIsShader(object) == GL_TRUE;
    std::fprintf(stderr, "tollenvarine: GL %s %u failed to %s:\n", isShader ? "shader" : "program",
                 object, isShader ? "compile" : "link");
    std::fwrite(text, 1, static_cast<size_t>(written), stderr);
    if (text[written - 1] != '\n') std::fputc('\n', stderr);
}
