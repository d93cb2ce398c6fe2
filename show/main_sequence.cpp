// The main sequence. Both layers are drawn into mainTarget: the skybox into attachment 0,
// the phase's foreground into attachment 1, where black means "show the sky". The
// composite then mirrors the picture vertically, which is why the captions are laid out
// upside down. Fixed-function state is set step by step; the next frame relies on what
// this one leaves: lighting, depth test and back-face culling on, unit 0 active.
#include "show/main_sequence.h"

#include <cmath>

#include "assets/catalogue.h"
#include "render/gl_fixed.h"
#include "render/lights.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/targets.h"
#include "render/text.h"
#include "render/textures.h"
#include "show/main_schedule.h"
#include "show/panels.h"
#include "show/tube.h"

bool gentlePulse = false;

extern const char* const litVertexSource;
extern const char* const litFragmentSource;

namespace {

GLuint tubeTexture = 0;         // img256x256RgbA, the tube skin
GLuint meshTexture = 0;         // img512x512Rgb, the white phase mesh's skin
GLuint glyphAtlasTexture = 0;   // img512x512Alpha
ShaderProgram litProgram;
GLint litShtime = -1;  // looked up and never set
ShaderProgram glowBgProgram;
GLint glowBgBrightness = -1, glowBgShtime = -1, glowBgTex0 = -1, glowBgTexBg = -1;
MeshBuffer swingMesh;     // mesh203A
MeshBuffer texturedMesh;  // mesh203B
MeshBuffer bigMesh;       // mesh64471

constexpr int tunnelCopies = 8;
constexpr float skyboxScale = 400.0f;
constexpr float captionScale = 5.0f;

// The background angles in degrees: the phase's tilt plus a slow turn.
struct SkyAngles {
    float x, y, z;
};

SkyAngles SkyAnglesAt(float t, const MainPhase& phase) {
    return {static_cast<float>(0.01 * t + phase.r), static_cast<float>(phase.o + 0.01 * t),
            static_cast<float>(0.02 * t)};
}

void RotateBy(const SkyAngles& a) {
    gl::Rotatef(a.x, 1.0f, 0.0f, 0.0f);
    gl::Rotatef(a.y, 0.0f, 1.0f, 0.0f);
    gl::Rotatef(a.z, 0.0f, 0.0f, 1.0f);
}

void BlendOver() {
    gl::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void DrawBackgroundLayer(const SkyAngles& angles) {
    gl::UseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, mainTarget.framebuffer);
    gl::DrawBuffer(GL_COLOR_ATTACHMENT0);
    // Never a colour clear: the sky cube around the camera covers every pixel, and it
    // writes no depth, so the glow layer starts with a clear depth buffer.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    gl::Enable(GL_TEXTURE_2D);
    gl::LoadIdentity();
    RotateBy(angles);
    gl::Scalef(skyboxScale, skyboxScale, skyboxScale);
    DrawSkyboxUnlit();
    gl::LoadIdentity();
    glDepthMask(GL_TRUE);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl::DrawBuffer(GL_COLOR_ATTACHMENT1);
    gl::BindTexture(GL_TEXTURE_2D, tubeTexture);  // unit 0, where litProgram's "tex" reads
}

// Eight copies of the tube 40 units apart, creeping towards the camera and each turning
// about its own axis; depth test and back-face culling, left on by the previous frame,
// keep only the outer surfaces.
void DrawTunnel(float t, const MainPhase& phase) {
    gl::UseProgram(litProgram.program);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const float approach = TunnelTime(t);
    // Every copy shares the frame's path, so it is built once.
    BuildTubePath(0.5 * t);
    for (int k = 0; k < tunnelCopies; ++k) {
        const float s = 5000.0f * static_cast<float>(k);
        gl::LoadIdentity();
        gl::Rotatef(phase.r, 1.0f, 0.0f, 0.0f);
        gl::Rotatef(phase.o, 0.0f, 1.0f, 0.0f);
        gl::Rotatef(static_cast<float>(phase.l * 0.02 * t), 0.0f, 0.0f, 1.0f);
        gl::Translatef(0.0f, 0.0f, static_cast<float>(40.0 * k - 460.0 + 0.037 * approach));
        // The axis goes to the GL unnormalised; it normalises it.
        const auto kr = static_cast<double>(k);
        gl::Rotatef(static_cast<float>((s + t) * 0.01), static_cast<float>(std::sin(kr)),
                  static_cast<float>(std::cos(kr)), static_cast<float>(std::sin(kr + 3.0)));
        DrawTube(0.0, 1.45);
    }
    // litProgram stays in use until the composite replaces it.
}

// The gem swings towards the camera and back; its back faces are drawn plain, then its
// front faces reflect the sky cube.
void DrawSwingingMesh(float t, const SkyAngles& angles) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const float ramp = SwingRamp(t);
    const float amplitude = SwingAmplitude(t, ramp);
    gl::LoadIdentity();
    gl::Translatef(0.0f, 0.0f,
                 static_cast<float>(std::sin(t * 0.001 + 2.5) * amplitude + (ramp - 130.0f)));
    RotateBy(angles);
    gl::Disable(GL_TEXTURE_2D);
    gl::UseProgram(0);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    glCullFace(GL_FRONT);
    DrawMesh(swingMesh);
    glCullFace(GL_BACK);
    ReflectionMapping(true);
    DrawMesh(swingMesh);
    ReflectionMapping(false);
}

// White ground, the dark textured ring around the camera fading in and out, the big mesh,
// and the caption of the moment.
void DrawWhitePhase(float t, const SkyAngles& angles) {
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gl::LoadIdentity();
    RotateBy(angles);
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, meshTexture);
    gl::Enable(GL_LIGHTING);
    gl::Enable(GL_COLOR_MATERIAL);
    // Colour tracking makes this the material's ambient and diffuse.
    gl::Color4f(0.1f, 0.1f, 0.1f, WhiteMeshAlpha(t));
    gl::Scalef(10.0f, 10.0f, 10.0f);
    BlendOver();
    DrawMesh(texturedMesh);
    gl::Disable(GL_BLEND);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl::Disable(GL_COLOR_MATERIAL);
    glCullFace(GL_BACK);
    gl::Disable(GL_TEXTURE_2D);
    gl::Disable(GL_LIGHTING);

    RenderBigMesh(t);

    // The caption, lit like the big mesh (lighting is still on), in its projection.
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, glyphAtlasTexture);
    gl::Disable(GL_DEPTH_TEST);
    gl::LoadIdentity();
    gl::Translatef(-3.4f, 3.0f, -10.0f);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    const int caption = CaptionIndex(t);
    if (caption >= 0 && caption < captionCount) DrawText(captionTable[caption], captionScale);
}

}  // namespace

void SetupMainSequence() {
    SetupPanelTextures();
    tubeTexture = CreateTexture(img256x256RgbA, TexMipmapRepeat, GL_RGBA, GL_RGB);
    meshTexture = CreateTexture(img512x512Rgb, TexMipmapRepeat, GL_RGBA, GL_RGB);
    glyphAtlasTexture = CreateTexture(img512x512Alpha, TexLinearClamp, GL_ALPHA8, GL_ALPHA);

    // litProgram is left in use; the next build replaces it at once.
    litProgram = BuildProgram(litVertexSource, litFragmentSource);
    gl::UseProgram(litProgram.program);
    litShtime = glGetUniformLocation(litProgram.program, "shtime");

    glowBgProgram = BuildProgram(trivialVertexSource, glowBgFragmentSource);
    gl::UseProgram(glowBgProgram.program);
    glowBgBrightness = glGetUniformLocation(glowBgProgram.program, "brightness");
    glowBgShtime = glGetUniformLocation(glowBgProgram.program, "shtime");
    glowBgTex0 = glGetUniformLocation(glowBgProgram.program, "tex0");
    glowBgTexBg = glGetUniformLocation(glowBgProgram.program, "texbg");
    SetPictureUniform(glowBgProgram.program);
    gl::UseProgram(0);

    CreateMainTarget();
    LoadSkyboxFaces();
    UploadMesh(swingMesh, mesh203A);
    UploadMesh(texturedMesh, mesh203B);
}

void SetupBigMesh() {
    ApplyLightPreset(presetBigMesh);
    UploadMesh(bigMesh, mesh64471);
}

void RenderMainSequence(float t) {
    DrawMainLayers(t);
    CompositeMainLayers(t);
}

void DrawMainLayers(float t) {
    const MainPhase phase = MainPhaseAt(t);
    const SkyAngles angles = SkyAnglesAt(t, phase);
    DrawBackgroundLayer(angles);
    switch (phase.foreground) {
        case Foreground::Tunnel: DrawTunnel(t, phase); break;
        case Foreground::SwingingMesh: DrawSwingingMesh(t, angles); break;
        case Foreground::WhitePhase: DrawWhitePhase(t, angles); break;
    }
    gl::DrawBuffer(GL_COLOR_ATTACHMENT0);
}

void CompositeMainLayers(float t) {
    const float brightness = MainBrightness(t, gentlePulse ? gentleStrobeLevel : strobeLevel);
    gl::UseProgram(glowBgProgram.program);
    glUniform1f(glowBgBrightness, brightness);
    glUniform1f(glowBgShtime, static_cast<float>(t * 0.001));
    BindOutputFramebuffer();
    SetScreenOrtho();
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, mainTarget.colourTexture);
    glUniform1i(glowBgTexBg, 1);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, mainTarget.colourTexture1);
    glUniform1i(glowBgTex0, 0);
    gl::Enable(GL_TEXTURE_2D);
    gl::Disable(GL_DEPTH_TEST);
    DrawScreenQuad();
    gl::Enable(GL_DEPTH_TEST);

    ResetPerspective(45.0);
    gl::UseProgram(0);
    RenderPanels(t);
    ResetPerspective(45.0);
}

void RenderBigMesh(double t) {
    // The shared cube map holds the picture: the white phase's first frame loaded it.
    gl::Disable(GL_TEXTURE_2D);
    gl::Enable(GL_LIGHTING);
    gl::Enable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    glDepthMask(GL_TRUE);
    ResetPerspective(45.0);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_FOG);
    gl::LoadIdentity();
    gl::Translatef(0.0f, 0.0f, -50.0f);
    gl::Rotatef(static_cast<float>(0.03 * t), 1.0f, 0.0f, 1.0f);
    gl::Rotatef(static_cast<float>(0.02 * t), 0.0f, 1.0f, 0.0f);
    gl::Color4f(0.3f, 0.3f, 0.3f, 0.6f);
    // The generated reflection vectors are scaled before the cube lookup.
    gl::MatrixMode(GL_TEXTURE);
    gl::Scalef(0.25f, 0.25f, 1.0f);
    gl::MatrixMode(GL_MODELVIEW);
    BlendOver();
    ReflectionMapping(true);
    gl::Enable(GL_COLOR_MATERIAL);  // the colour above becomes the material's
    DrawMesh(bigMesh);
    gl::Disable(GL_COLOR_MATERIAL);
    ReflectionMapping(false);
    gl::Disable(GL_BLEND);
    gl::MatrixMode(GL_TEXTURE);
    gl::LoadIdentity();
    gl::MatrixMode(GL_MODELVIEW);
    // Lighting and depth test stay on, culling off; the panels turn culling back on.
}
