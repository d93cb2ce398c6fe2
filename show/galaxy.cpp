// The galaxy scene: a dim skybox, the ring of fourteen lit meshes, the disc of 9000
// additive particles that face the camera, and the reflective gyroscope sinking through
// the view, rendered into galaxyTarget and composited with the 60-step glow whose flash
// settles in the first two seconds. From 37.5 s of its own time the outro draws instead.
#include "show/galaxy.h"

#include <cmath>

#include "assets/catalogue.h"
#include "render/gl_fixed.h"
#include "render/lights.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/galaxy_layout.h"
#include "show/outro.h"

float galaxyRotX = 0.0f;
float galaxyRotY = 0.0f;
float galaxyRotZ = 0.0f;  // never turned

namespace {

GLuint spriteTexture = 0;  // img128x128Rgba, the particle sprite
GLuint ringTexture = 0;    // img256x256RgbB, the ring's skin
ShaderProgram glowProgram;
GLint glowBrightness = -1, glowShtime = -1;
MeshBuffer centreMesh;     // mesh12012

constexpr float skyboxScale = 400.0f;
constexpr float ringMeshScale = 0.3f;
constexpr float centreMeshScale = 0.2f;
constexpr float particleAlpha = 0.085f;

// The camera's turn, applied to the scene (forwards) or undone (backwards, reverse order).
void TurnCamera() {
    gl::Rotatef(galaxyRotX, 1.0f, 0.0f, 0.0f);
    gl::Rotatef(galaxyRotY, 0.0f, 1.0f, 0.0f);
    gl::Rotatef(galaxyRotZ, 0.0f, 0.0f, 1.0f);
}

void UndoCameraTurn() {
    gl::Rotatef(-galaxyRotZ, 0.0f, 0.0f, 1.0f);
    gl::Rotatef(-galaxyRotY, 0.0f, 1.0f, 0.0f);
    gl::Rotatef(-galaxyRotX, 1.0f, 0.0f, 0.0f);
}

void DrawDimSky() {
    gl::Disable(GL_LIGHTING);
    gl::Disable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    gl::LoadIdentity();
    gl::Rotatef(-galaxyRotX, 1.0f, 0.0f, 0.0f);
    gl::Rotatef(-galaxyRotY, 0.0f, 1.0f, 0.0f);
    gl::Rotatef(-galaxyRotZ, 0.0f, 0.0f, 1.0f);
    gl::Enable(GL_TEXTURE_2D);
    gl::Scalef(skyboxScale, skyboxScale, skyboxScale);
    gl::Color4f(0.5f, 0.5f, 0.5f, 1.0f);
    DrawSkybox();  // tinted by the colour
}

void DrawRing() {
    gl::MatrixMode(GL_TEXTURE);
    gl::Scalef(0.5f, 0.5f, 1.0f);
    gl::MatrixMode(GL_MODELVIEW);
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, ringTexture);
    gl::Color4f(1.0f, 0.5f, 0.5f, 1.0f);
    // Both faces take the colour as ambient and diffuse, and keep it after tracking ends:
    // the centre mesh is lit with it too.
    gl::ColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gl::Enable(GL_COLOR_MATERIAL);
    gl::Enable(GL_LIGHTING);
    DrawMeshRing();
    gl::Disable(GL_COLOR_MATERIAL);
    gl::MatrixMode(GL_TEXTURE);
    gl::LoadIdentity();
    gl::MatrixMode(GL_MODELVIEW);
}

void DrawParticleDisc() {
    gl::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // additive: the disc glows where particles crowd
    glDepthMask(GL_FALSE);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_LIGHTING);
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, spriteTexture);
    DrawGalaxyParticles();
}

// The gyroscope falls one unit every 100 ms of galaxy time, turning as it goes.
void DrawCentreMesh(float g) {
    gl::LoadIdentity();
    const float e = g * 0.01f;
    gl::Translatef(0.0f, 80.0f - e, -70.0f);
    gl::Rotatef(e, 0.0f, 1.0f, 0.0f);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    ReflectionMapping(true);
    gl::Scalef(centreMeshScale, centreMeshScale, centreMeshScale);
    DrawMesh(centreMesh);
    ReflectionMapping(false);
}

}  // namespace

void SetupGalaxy() {
    ApplyLightPreset(presetGalaxy);
    InitGalaxyParticles();
    spriteTexture = CreateTexture(img128x128Rgba, TexLinearClamp, GL_RGBA, GL_RGBA);
    ringTexture = CreateTexture(img256x256RgbB, TexMipmapRepeat, GL_RGBA, GL_RGB);

    glowProgram = BuildProgram(trivialVertexSource, glowFragmentSource);
    gl::UseProgram(glowProgram.program);
    glowBrightness = glGetUniformLocation(glowProgram.program, "brightness");
    glowShtime = glGetUniformLocation(glowProgram.program, "shtime");
    SetPictureUniform(glowProgram.program);
    gl::UseProgram(0);

    CreateGalaxyTarget();
    LoadSkyboxFaces();
    UploadMesh(centreMesh, mesh12012);
    for (int j = 0; j < ringMeshCount; ++j) UploadMesh(ringMeshes[j], *ringMeshAssets[j]);
    LayoutMeshRing();
    SetupOutro();
}

void DrawMeshRing() {
    for (int j = 0; j < ringSlotCount; ++j) {
        const RingSlot& slot = ringLayout[j];
        gl::PushMatrix();
        gl::Translatef(-slot.x, -slot.y, -slot.z);
        gl::Rotatef(slot.rotX, 1.0f, 0.0f, 0.0f);
        gl::Rotatef(slot.rotY, 0.0f, 1.0f, 0.0f);
        gl::Rotatef(slot.rotZ, 0.0f, 0.0f, 1.0f);
        gl::Scalef(ringMeshScale, ringMeshScale, ringMeshScale);
        DrawMesh(ringMeshes[j]);
        gl::PopMatrix();
    }
}

void DrawGalaxyParticles() {
    // Every quad shares the state but its matrix and colour: a batch, drawn at once where
    // immediate mode is emulated.
    gl::BeginBatch();
    for (const GalaxyParticle& p : galaxyParticles) {
        const float d = (p.orbitRadius + 50.0f) * 0.05f;
        gl::PushMatrix();
        gl::Translatef(-p.x, -p.y, -p.z);
        UndoCameraTurn();  // the quad faces the viewer
        // A quad d in front of the particle, towards the viewer. Its colour is given as the
        // first vertex's: the same picture and the same current colour as giving it before
        // the matrix calls, but a driver then keeps no per-draw state for 9000 colours a
        // frame (Mesa's software driver grew by megabytes a second that way).
        gl::Begin(GL_QUADS);
        gl::Color4f(p.red, p.green, p.blue, particleAlpha);
        gl::TexCoord2f(0.0f, 0.0f);
        gl::Vertex3f(-d, -d, d);
        gl::TexCoord2f(1.0f, 0.0f);
        gl::Vertex3f(d, -d, d);
        gl::TexCoord2f(1.0f, 1.0f);
        gl::Vertex3f(d, d, d);
        gl::TexCoord2f(0.0f, 1.0f);
        gl::Vertex3f(-d, d, d);
        gl::End();
        gl::PopMatrix();
    }
    gl::EndBatch();
}

void RenderGalaxy(double m, float g) {
    RotateGalaxyParticles(m * -0.000025);
    DrawGalaxyScene(m, g);
    CompositeGalaxy(m, g);
}

void DrawGalaxyScene(double m, float g) {
    gl::UseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, galaxyTarget.framebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Disable(GL_TEXTURE_2D);
    gl::Enable(GL_LIGHTING);
    gl::Enable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    glDepthMask(GL_TRUE);
    ResetPerspective(45.0);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_FOG);

    // The ring turns about the vertical at 10 degrees a second and rocks between -9 and -1
    // degrees, both on the main sequence's clock.
    galaxyRotY = static_cast<float>(75.0 - 0.01 * m);
    galaxyRotX = static_cast<float>(4.0 * std::sin(0.0005 * m) - 5.0);
    DrawDimSky();

    gl::Enable(GL_LIGHTING);
    gl::Enable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    gl::LoadIdentity();
    gl::Translatef(0.0f, -10.0f, -150.0f);
    TurnCamera();  // the frame of the ring and the particles
    DrawRing();
    DrawParticleDisc();
    gl::Disable(GL_TEXTURE_2D);
    gl::Enable(GL_LIGHTING);
    gl::Enable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    DrawCentreMesh(g);
}

void CompositeGalaxy(double m, float g) {
    BindOutputFramebuffer();
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, galaxyTarget.colourTexture);
    gl::UseProgram(glowProgram.program);
    glUniform1f(glowBrightness, GalaxyBrightness(g));
    glUniform1f(glowShtime, static_cast<float>(m * 0.001));  // the main sequence's seconds
    SetScreenOrtho();
    gl::Disable(GL_DEPTH_TEST);
    DrawScreenQuadFlipped();
    gl::Disable(GL_TEXTURE_2D);
    gl::UseProgram(0);
    gl::Enable(GL_DEPTH_TEST);
    ResetPerspective(45.0);
    BindOutputFramebuffer();
}
