// The image panels. Each is the flipped full-screen quad (texture row 0 at the top) shrunk
// to a quarter-sized frame about its centre; the picture's own alpha, times the fade,
// blends it over the composite.
#include "show/panels.h"

#include "assets/catalogue.h"
#include "render/gl_fixed.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/main_schedule.h"

namespace {

constexpr double panelWindowMs = 11100.0;

struct ImagePanel {
    double start;      // main sequence time (ms) at which its window opens
    float x, y;        // centre, in the screen projection's -1..1 square
    const ImageAsset* image;
};

// The second panel shows picture C, the third picture B.
const ImagePanel panels[panelCount] = {
    {22200.0, -0.5f, 0.5f, &img512x298RgbaA},
    {33300.0, 0.5f, 0.5f, &img512x298RgbaC},
    {44400.0, -0.5f, -0.5f, &img512x298RgbaB},
};

GLuint panelTextures[panelCount] = {};

}  // namespace

void SetupPanelTextures() {
    for (int i = 0; i < panelCount; ++i) {
        panelTextures[i] = CreateTexture(*panels[i].image, TexMipmapRepeat, GL_RGBA, GL_RGBA);
    }
}

void RenderPanels(double t) {
    SetScreenOrtho();
    gl::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Disable(GL_LIGHTING);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_TEXTURE_2D);
    for (int i = 0; i < panelCount; ++i) {
        if (t >= panels[i].start && t < panels[i].start + panelWindowMs) {
            DrawPanel(i, t - panels[i].start);
        }
    }
    gl::Disable(GL_BLEND);
    gl::Enable(GL_LIGHTING);
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
    gl::Disable(GL_TEXTURE_2D);
}

void DrawPanel(int panel, double x) {
    const std::optional<float> alpha = PanelAlpha(x);
    if (!alpha) return;
    const ImagePanel& p = panels[panel];
    gl::BindTexture(GL_TEXTURE_2D, panelTextures[panel]);
    gl::PushMatrix();
    gl::Translatef(p.x, p.y, 0.0f);
    gl::Scalef(0.5f, 0.375f, 1.0f);
    gl::Color4f(1.0f, 1.0f, 1.0f, *alpha);  // modulates the picture's own alpha
    DrawScreenQuadFlipped();
    gl::PopMatrix();
}
