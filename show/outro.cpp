// The outro's set-up and frame: one full-screen quad through the ray-marching program,
// and the music's fade over the same two seconds as the picture's.
#include "show/outro.h"

#include "host/soundtrack.h"
#include "render/gl_fixed.h"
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
    gl::UseProgram(outroProgram.program);
    SetPictureUniform(outroProgram.program);
    gl::UseProgram(0);
    FetchInfoLog(outroProgram.program);
}

void RenderOutro(double o) {
    gl::UseProgram(0);
    BindOutputFramebuffer();

    // Sent on every frame of the fade, also once it is below 0, which the soundtrack
    // treats as silence.
    if (o > outroFadeStartMs) SoundtrackSetVolume(OutroVolume(o));

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gl::Disable(GL_TEXTURE_2D);
    gl::Disable(GL_LIGHTING);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    glDepthMask(GL_TRUE);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_FOG);
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    SetScreenOrtho();

    gl::UseProgram(outroProgram.program);
    const float seconds = static_cast<float>(static_cast<float>(o) * 0.001);
    glUniform1f(outroShtime, seconds);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl::LoadIdentity();
    DrawScreenQuad();
    gl::UseProgram(0);
}
