// The galaxy's set-up and its hand-over to the outro. The scene itself (ring, particles,
// reflective mesh, glow flash) is not drawn yet: until it is, each of its frames is black.
#include "show/galaxy.h"

#include "assets/catalogue.h"
#include "render/lights.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/outro.h"
#include "show/timeline.h"

namespace {

GLuint spriteTexture = 0;  // img128x128Rgba
GLuint ringTexture = 0;    // img256x256RgbB
ShaderProgram glowProgram;
GLint glowBrightness = -1, glowShtime = -1;
MeshBuffer centreMesh;     // mesh12012
int envCubeReloaded = 0;

}  // namespace

void SetupGalaxy() {
    ApplyLightPreset(presetGalaxy);
    spriteTexture = CreateTexture(img128x128Rgba, TexLinearClamp, GL_RGBA, GL_RGBA);
    ringTexture = CreateTexture(img256x256RgbB, TexMipmapRepeat, GL_RGBA, GL_RGB);

    glowProgram = BuildProgram(trivialVertexSource, glowFragmentSource);
    glUseProgram(glowProgram.program);
    glowBrightness = glGetUniformLocation(glowProgram.program, "brightness");
    glowShtime = glGetUniformLocation(glowProgram.program, "shtime");
    glUseProgram(0);

    CreateGalaxyTarget();
    LoadSkyboxFaces();
    UploadMesh(centreMesh, mesh12012);
    for (int j = 0; j < ringMeshCount; ++j) UploadMesh(ringMeshes[j], *ringMeshAssets[j]);
    SetupOutro();
}

void RenderGalaxy(double m) {
    const auto g = static_cast<float>(UpdateSceneClock(galaxyClock, m));
    if (!envCubeReloaded) {
        // The environment faces return for the rest of the show.
        envCubeReloaded = 1;
        LoadEnvCube();
    }
    if (g > galaxyLengthMs) {
        RenderOutro(g - galaxyLengthMs);
        return;
    }
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
