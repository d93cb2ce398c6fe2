// The galaxy scene: a dim skybox, the ring of fourteen lit meshes, the disc of 9000
// additive particles that face the camera, and the reflective gyroscope sinking through
// the view, rendered into galaxyTarget and composited with the 60-step glow whose flash
// settles in the first two seconds. From 37.5 s of its own time the outro draws instead.
#include "show/galaxy.h"

#include <cmath>

#include "assets/catalogue.h"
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
    glRotatef(galaxyRotX, 1.0f, 0.0f, 0.0f);
    glRotatef(galaxyRotY, 0.0f, 1.0f, 0.0f);
    glRotatef(galaxyRotZ, 0.0f, 0.0f, 1.0f);
}

void UndoCameraTurn() {
    glRotatef(-galaxyRotZ, 0.0f, 0.0f, 1.0f);
    glRotatef(-galaxyRotY, 0.0f, 1.0f, 0.0f);
    glRotatef(-galaxyRotX, 1.0f, 0.0f, 0.0f);
}

void DrawDimSky() {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glLoadIdentity();
    glRotatef(-galaxyRotX, 1.0f, 0.0f, 0.0f);
    glRotatef(-galaxyRotY, 0.0f, 1.0f, 0.0f);
    glRotatef(-galaxyRotZ, 0.0f, 0.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glScalef(skyboxScale, skyboxScale, skyboxScale);
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    DrawSkybox();  // tinted by the colour
}

void DrawRing() {
    glMatrixMode(GL_TEXTURE);
    glScalef(0.5f, 0.5f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, ringTexture);
    glColor4f(1.0f, 0.5f, 0.5f, 1.0f);
    // Both faces take the colour as ambient and diffuse, and keep it after tracking ends:
    // the centre mesh is lit with it too.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    DrawMeshRing();
    glDisable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void DrawParticleDisc() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // additive: the disc glows where particles crowd
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, spriteTexture);
    DrawGalaxyParticles();
}

// The gyroscope falls one unit every 100 ms of galaxy time, turning as it goes.
void DrawCentreMesh(float g) {
    glLoadIdentity();
    const float e = g * 0.01f;
    glTranslatef(0.0f, 80.0f - e, -70.0f);
    glRotatef(e, 0.0f, 1.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    ReflectionMapping(true);
    glScalef(centreMeshScale, centreMeshScale, centreMeshScale);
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
    glUseProgram(glowProgram.program);
    glowBrightness = glGetUniformLocation(glowProgram.program, "brightness");
    glowShtime = glGetUniformLocation(glowProgram.program, "shtime");
    glUseProgram(0);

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
        glPushMatrix();
        glTranslatef(-slot.x, -slot.y, -slot.z);
        glRotatef(slot.rotX, 1.0f, 0.0f, 0.0f);
        glRotatef(slot.rotY, 0.0f, 1.0f, 0.0f);
        glRotatef(slot.rotZ, 0.0f, 0.0f, 1.0f);
        glScalef(ringMeshScale, ringMeshScale, ringMeshScale);
        DrawMesh(ringMeshes[j]);
        glPopMatrix();
    }
}

void DrawGalaxyParticles() {
    for (const GalaxyParticle& p : galaxyParticles) {
        const float d = (p.orbitRadius + 50.0f) * 0.05f;
        glPushMatrix();
        glTranslatef(-p.x, -p.y, -p.z);
        UndoCameraTurn();  // the quad faces the viewer
        // A quad d in front of the particle, towards the viewer. Its colour is given as the
        // first vertex's: the same picture and the same current colour as giving it before
        // the matrix calls, but a driver then keeps no per-draw state for 9000 colours a
        // frame (Mesa's software driver grew by megabytes a second that way).
        glBegin(GL_QUADS);
        glColor4f(p.red, p.green, p.blue, particleAlpha);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-d, -d, d);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(d, -d, d);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(d, d, d);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-d, d, d);
        glEnd();
        glPopMatrix();
    }
}

void RenderGalaxy(double m, float g) {
    RotateGalaxyParticles(m * -0.000025);
    DrawGalaxyScene(m, g);
    CompositeGalaxy(m, g);
}

void DrawGalaxyScene(double m, float g) {
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, galaxyTarget.framebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    ResetPerspective(45.0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);

    // The ring turns about the vertical at 10 degrees a second and rocks between -9 and -1
    // degrees, both on the main sequence's clock.
    galaxyRotY = static_cast<float>(75.0 - 0.01 * m);
    galaxyRotX = static_cast<float>(4.0 * std::sin(0.0005 * m) - 5.0);
    DrawDimSky();

    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glLoadIdentity();
    glTranslatef(0.0f, -10.0f, -150.0f);
    TurnCamera();  // the frame of the ring and the particles
    DrawRing();
    DrawParticleDisc();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawCentreMesh(g);
}

void CompositeGalaxy(double m, float g) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, galaxyTarget.colourTexture);
    glUseProgram(glowProgram.program);
    glUniform1f(glowBrightness, GalaxyBrightness(g));
    glUniform1f(glowShtime, static_cast<float>(m * 0.001));  // the main sequence's seconds
    SetScreenOrtho();
    glDisable(GL_DEPTH_TEST);
    DrawScreenQuadFlipped();
    glDisable(GL_TEXTURE_2D);
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    ResetPerspective(45.0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
