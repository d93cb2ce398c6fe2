// The terrain layer's program and its one quad, which the vertex stage passes through
// untransformed: it covers clip-space y from -1 to 0.2 whatever the matrices hold.
#include "show/terrain.h"

#include "render/shader.h"
#include "render/targets.h"

extern const char* const terrainVertexSource;
extern const char* const terrainFragmentSource;

namespace {

ShaderProgram terrainProgram;
GLint terrainTime = -1;

}  // namespace

void SetupTerrain() {
    ResetPerspective(45.0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    terrainProgram = BuildProgram(terrainVertexSource, terrainFragmentSource);
    glUseProgram(terrainProgram.program);
    FetchInfoLog(terrainProgram.program);
    terrainTime = glGetUniformLocation(terrainProgram.program, "t");
    glUseProgram(0);
}

void RenderTerrain(double t) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glUseProgram(terrainProgram.program);
    glUniform1f(terrainTime, static_cast<float>(t));
    SetScreenOrtho();
    DrawTerrainQuad();
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
}

void DrawTerrainQuad() {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glVertex2f(1.0f, 0.2f);
    glVertex2f(-1.0f, 0.2f);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glEnd();
    glDisable(GL_BLEND);
}
