// The opening, back to front: the skybox, the screen picture with its growing bar, the
// rolling column, the terrain layer, two overlays and the reflective title mesh turned by
// the show variables. Quads are written texcoord -> vertex, corner by corner.
#include "show/opening.h"

#include <algorithm>
#include <cmath>

#include "assets/catalogue.h"
#include "render/gl_fixed.h"
#include "render/mesh.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/opening_schedule.h"
#include "show/show.h"
#include "show/terrain.h"

namespace {

MeshBuffer columnMesh;      // mesh3059
MeshBuffer titleMesh;       // mesh6175, the reflective one
GLuint screenTexture = 0;   // img800x469Rgba
GLuint barTexture = 0;      // img162x20Rgba
GLuint overlayATexture = 0; // img600x182Rgba
GLuint overlayBTexture = 0; // img561x413Rgba
GLuint columnTexture = 0;   // img256x256RgbA

struct Corner {
    float s, t, x, y;
};

void TexturedQuad(const Corner (&corners)[4]) {
    gl::Begin(GL_QUADS);
    for (const Corner& c : corners) {
        gl::TexCoord2f(c.s, c.t);
        gl::Vertex2f(c.x, c.y);
    }
    gl::End();
}

void BlendOver() {
    gl::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

void SetupOpeningObjects() {
    UploadMesh(columnMesh, mesh3059);
    UploadMesh(titleMesh, mesh6175);
    screenTexture = CreateTexture(img800x469Rgba, TexMipmapClampEdge, GL_RGBA, GL_RGBA);
    barTexture = CreateTexture(img162x20Rgba, TexMipmapClampEdge, GL_RGBA, GL_RGBA);
    overlayATexture = CreateTexture(img600x182Rgba, TexMipmapClampEdge, GL_RGBA, GL_RGBA);
    overlayBTexture = CreateTexture(img561x413Rgba, TexMipmapClampEdge, GL_RGBA, GL_RGBA);
    columnTexture = CreateTexture(img256x256RgbA, TexLinearRepeat, GL_RGBA, GL_RGB);
}

namespace {

// The screen picture's alpha: above 1 until 16 s (and colours above 1 clamp, so it is opaque
// from 2000 ms on), then fading.
float ScreenAlpha(float t) { return static_cast<float>(17.0 - 0.001 * t); }

// A white clear, then the skybox, tinted darker as the screen picture fades.
void DrawTintedSky(float t) {
    const float m = std::clamp(1.0f - ScreenAlpha(t), 0.0f, 0.2f);
    gl::UseProgram(0);
    BindOutputFramebuffer();
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Disable(GL_BLEND);
    gl::Color4f(m, m, m, 1.0f);
    DrawOpeningSkybox(t);
}

// The screen picture, tilting back as it fades, with the growing bar on it.
void DrawScreenPicture(float t) {
    const float f = ScreenAlpha(t);
    const float h = (f > 0.0f && f < 1.0f) ? 1.0f - f : 0.0f;  // the tilt
    gl::Disable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    ResetPerspective(45.0);
    gl::Translatef(0.0f, 0.0f, -1.85f);
    gl::Enable(GL_TEXTURE_2D);
    BlendOver();

    gl::Translatef(-0.5f * h, -h, 0.0f);
    gl::Rotatef(45.0f * h, -1.0f, 0.0f, 0.0f);
    gl::Color4f(1.0f, 1.0f, 1.0f, f);
    gl::BindTexture(GL_TEXTURE_2D, screenTexture);
    if (t < 3000.0f) {
        const auto w = static_cast<float>(0.0005 * t);
        gl::Color4f(w, w, w, w);
    }
    TexturedQuad({{0, 0, -0.825f, 0.69f}, {1, 0, 0.775f, 0.69f}, {1, 1, 0.775f, -0.4825f},
                  {0, 1, -0.825f, -0.4825f}});
    // The bar shares the picture's transform and colour, so it tilts and fades with it.
    if (t > counterStartMs) DrawCounterStrip(CounterStripCount(t));
}

// The column, lit and textured, rising with the show time itself (x) and turning from 16 s.
void DrawColumn(float t, double x) {
    gl::Enable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::BindTexture(GL_TEXTURE_2D, columnTexture);
    gl::Disable(GL_FOG);
    gl::Enable(GL_LIGHTING);
    gl::LoadIdentity();

    const bool turning = t > turnStartMs;
    const double turned = t - static_cast<double>(turnStartMs);
    const auto a = static_cast<float>(turning ? -turned * 0.0015 : 0.0);
    const auto b = static_cast<float>(turning ? 60.0 - turned * 0.005 : 60.0);
    gl::Rotatef(a, 1.0f, 0.0f, 0.0f);
    gl::Rotatef(b, 0.0f, 1.0f, 0.0f);
    gl::Translatef(0.0f, static_cast<float>(0.001 * x - 90.0), -5.0f);
    gl::Rotatef(270.0f, 1.0f, 0.0f, 0.0f);
    gl::Rotatef(1.0f, 0.0f, 1.0f, 0.0f);
    gl::Rotatef(static_cast<float>(45.0 * std::sin(0.001 * x)), 0.0f, 0.0f, 1.0f);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (t > columnStartMs) {
        // Lit and textured in modulate mode; it tests against the cleared depth only.
        gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawMesh(columnMesh);
    }
    gl::Disable(GL_TEXTURE_2D);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_FOG);
    gl::Disable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
}

// The two overlay pictures over the terrain, the first fading out by 28 s.
void DrawOverlays(float t) {
    ResetPerspective(45.0);
    gl::Translatef(0.0f, 0.0f, -1.85f);
    gl::Enable(GL_TEXTURE_2D);
    BlendOver();
    gl::Disable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    if (t > overlaysStartMs && t < 28000.0f) {
        const auto fade = static_cast<float>(t > 26000.0f ? 1.0 - (t - 26000.0) * 0.0005 : 1.0);
        gl::Color4f(fade, fade, fade, fade);
        DrawOverlayA();
    }
    DrawOverlayB(t);
    glDepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::Disable(GL_TEXTURE_2D);
}

// The title mesh: a narrow view, lit by nothing but the cube map, crossing the picture and
// turned by the show variables; blending is still on and changes nothing at alpha 1.
void DrawTitleMesh(float t) {
    ResetPerspective(25.0);
    const auto crossing =
        static_cast<float>((t - static_cast<double>(titleMeshStartMs)) * 0.0055);
    gl::Translatef(59.0f - crossing, 0.0f, crossing - 94.0f);
    gl::Rotatef(RotX, 1.0f, 0.0f, 0.0f);
    gl::Rotatef(RotY, 0.0f, 1.0f, 0.0f);
    gl::Rotatef(RotZ, 0.0f, 0.0f, 1.0f);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    ReflectionMapping(true);
    if (t > titleMeshStartMs) DrawMesh(titleMesh);
    ReflectionMapping(false);
    ResetPerspective(45.0);
}

}  // namespace

// The layers back to front, each setting the state it needs.
void RenderOpening(float t, double x) {
    DrawTintedSky(t);
    DrawScreenPicture(t);
    DrawColumn(t, x);
    RenderTerrain(t - terrainStartMs);
    DrawOverlays(t);
    DrawTitleMesh(t);
}

void DrawOpeningSkybox(double t) {
    glDepthMask(GL_FALSE);
    gl::Enable(GL_TEXTURE_2D);
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    gl::Rotatef(static_cast<float>(t > 0.0 ? (14000.0 - t) * 0.01 : 0.0), 0.0f, 1.0f, 0.0f);
    gl::Scalef(400.0f, 400.0f, 400.0f);
    DrawSkybox();  // tinted by the caller's colour
    glDepthMask(GL_TRUE);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawCounterStrip(int n) {
    if (n < 0) return;
    const int k = n <= 10 ? n : 11;
    // The first k of the bar's 11 cells; the full bar ends at x = -0.276.
    const auto u = static_cast<float>(k * (1.0 / 11.0));
    const auto r = static_cast<float>(k * 0.034517046 * 0.8 - 0.58);
    gl::BindTexture(GL_TEXTURE_2D, barTexture);
    TexturedQuad({{0, 0, -0.58f, 0.335f}, {u, 0, r, 0.335f}, {u, 1, r, 0.2887037f},
                  {0, 1, -0.58f, 0.2887037f}});
}

void DrawOverlayA() {
    gl::BindTexture(GL_TEXTURE_2D, overlayATexture);
    TexturedQuad({{0, 0, -1.09f, 0.1f}, {1, 0, 1.019375f, 0.1f}, {1, 1, 1.019375f, -0.5825f},
                  {0, 1, -1.09f, -0.5825f}});
}

void DrawOverlayB(double t) {
    if (t < overlaysStartMs) return;
    gl::BindTexture(GL_TEXTURE_2D, overlayBTexture);
    const float a = std::clamp(static_cast<float>(1.0 - (t - 10000.0) * 0.0004), 0.0f, 1.0f);
    gl::Color4f(1.0f, 1.0f, 1.0f, a);
    TexturedQuad({{0, 0, -1.1f, 0.58f}, {1, 0, 1.3117188f, 0.58f},
                  {1, 1, 1.3117188f, -1.0688095f}, {0, 1, -1.1f, -1.0688095f}});
    // A second, larger copy lower down.
    gl::Translatef(0.0f, -0.25f, 0.0f);
    TexturedQuad({{0, 0, -2.3058596f, 0.087f}, {1, 0, 2.5175781f, 0.087f},
                  {1, 1, 2.5175781f, -0.3252024f}, {0, 1, -2.3058596f, -0.3252024f}});
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
}
