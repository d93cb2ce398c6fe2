// The terrain layer's program and its one quad, which the vertex stage passes through
// untransformed: it covers clip-space y from -1 to 0.2 whatever the matrices hold.
#include "show/terrain.h"

#include "render/gl_fixed.h"
#include "render/shader.h"
#include "render/targets.h"

extern const char* const terrainVertexSource;
extern const char* const terrainFragmentSource;

namespace {

ShaderProgram terrainProgram;
// -1 is the location glUniform1f ignores without an error, so a linked program with no active "t"
// still draws.
GLint terrainTime = -1;

}  // namespace

void SetupTerrain() {
    ResetPerspective(45.0);
    gl::Disable(GL_TEXTURE_2D);
    gl::Disable(GL_LIGHTING);
    terrainProgram = BuildProgram(terrainVertexSource, terrainFragmentSource);
    gl::UseProgram(terrainProgram.program);
    FetchInfoLog(terrainProgram.program);
    // The location belongs to this linked program, so it has to be fetched again whenever the
    // program is rebuilt.
    terrainTime = glGetUniformLocation(terrainProgram.program, "t");
    gl::UseProgram(0);
}

void RenderTerrain(double t) {
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    // With the test off the quad also writes no depth. The test is switched on again at the end
    // whatever its state was on entry.
    gl::Disable(GL_DEPTH_TEST);
    gl::UseProgram(terrainProgram.program);
    glUniform1f(terrainTime, static_cast<float>(t));
    SetScreenOrtho();
    DrawTerrainQuad();
    gl::UseProgram(0);
    gl::Enable(GL_DEPTH_TEST);
}

void DrawTerrainQuad() {
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl::LoadIdentity();
    gl::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Begin(GL_QUADS);
    // Counter-clockwise from the top right. The top edge at 0.2 covers (0.2 + 1) / 2, or 60%, of
    // the viewport's height.
    gl::Vertex2f(1.0f, 0.2f);
    gl::Vertex2f(-1.0f, 0.2f);
    gl::Vertex2f(-1.0f, -1.0f);
    gl::Vertex2f(1.0f, -1.0f);
    gl::End();
    gl::Disable(GL_BLEND);
}
