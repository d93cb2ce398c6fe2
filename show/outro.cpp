// The outro's set-up and frame: one full-screen quad through the ray-marching program,
// and the music's fade over the same two seconds as the picture's.
#include "show/outro.h"

#include "host/soundtrack.h"
#include "render/lights.h"
#include "render/shader.h"
#include "render/targets.h"

extern const char* const outroFragmentSource;

namespace {

ShaderProgram outroProgram;
GLint outroShtime = -1;

}  // namespace

void SetupOutro() {
    // The last preset applied at start-up: its light and material hold for the whole show.
    ApplyLightPreset(presetOutro);
    outroProgram = BuildProgram(trivialVertexSource, outroFragmentSource);
    outroShtime = glGetUniformLocation(outroProgram.program, "shtime");
    FetchInfoLog(outroProgram.program);
}

void RenderOutro(double o) {
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Sent on every frame of the fade, also once it is below 0, which the soundtrack
    // treats as silence.
    if (o > outroFadeStartMs) SoundtrackSetVolume(OutroVolume(o));

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    SetScreenOrtho();

    glUseProgram(outroProgram.program);
    const float seconds = static_cast<float>(static_cast<float>(o) * 0.001);
    glUniform1f(outroShtime, seconds);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLoadIdentity();
    DrawScreenQuad();
    glUseProgram(0);
}
