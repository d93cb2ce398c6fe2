// The main sequence's set-up and its hand-over to the galaxy. Its own scenes (tunnel,
// reflective mesh, white phase, panels) are not drawn yet: until they are, each of its
// frames is black.
#include "show/main_sequence.h"

#include "assets/catalogue.h"
#include "render/lights.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/galaxy.h"
#include "show/timeline.h"

namespace {

GLuint panelTextures[3] = {};   // img512x298RgbaA, C, B: the panels in the order they show
GLuint tubeTexture = 0;         // img256x256RgbA
GLuint meshTexture = 0;         // img512x512Rgb
GLuint glyphAtlasTexture = 0;   // img512x512Alpha
ShaderProgram glowBgProgram;
GLint glowBgBrightness = -1, glowBgShtime = -1, glowBgTex0 = -1, glowBgTexBg = -1;
MeshBuffer swingMesh;     // mesh203A
MeshBuffer texturedMesh;  // mesh203B
MeshBuffer bigMesh;       // mesh64471

}  // namespace

void SetupMainSequence() {
    panelTextures[0] = CreateTexture(img512x298RgbaA, TexMipmapRepeat, GL_RGBA, GL_RGBA);
    panelTextures[1] = CreateTexture(img512x298RgbaC, TexMipmapRepeat, GL_RGBA, GL_RGBA);
    panelTextures[2] = CreateTexture(img512x298RgbaB, TexMipmapRepeat, GL_RGBA, GL_RGBA);
    tubeTexture = CreateTexture(img256x256RgbA, TexMipmapRepeat, GL_RGBA, GL_RGB);
    meshTexture = CreateTexture(img512x512Rgb, TexMipmapRepeat, GL_RGBA, GL_RGB);
    glyphAtlasTexture = CreateTexture(img512x512Alpha, TexLinearClamp, GL_ALPHA8, GL_ALPHA);

    glowBgProgram = BuildProgram(trivialVertexSource, glowBgFragmentSource);
    glUseProgram(glowBgProgram.program);
    glowBgBrightness = glGetUniformLocation(glowBgProgram.program, "brightness");
    glowBgShtime = glGetUniformLocation(glowBgProgram.program, "shtime");
    glowBgTex0 = glGetUniformLocation(glowBgProgram.program, "tex0");
    glowBgTexBg = glGetUniformLocation(glowBgProgram.program, "texbg");
    glUseProgram(0);

    CreateMainTarget();
    LoadSkyboxFaces();
    UploadMesh(swingMesh, mesh203A);
    UploadMesh(texturedMesh, mesh203B);
}

void SetupBigMesh() {
    ApplyLightPreset(presetBigMesh);
    UploadMesh(bigMesh, mesh64471);
}

void RenderMainSequence(double c) {
    const auto t = static_cast<float>(UpdateSceneClock(mainClock, c));
    if (t >= mainLengthMs) {
        RenderGalaxy(t);
        return;
    }
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
