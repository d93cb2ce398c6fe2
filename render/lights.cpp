// The light rig and the presets' extra state. The material's specular colour is above 1 on
// purpose: material colours are not clamped, and the show's highlights rely on it.
#include "render/lights.h"

#include "render/gl_fixed.h"
#include "render/targets.h"

namespace {

// Sets up fixed-function lighting for one preset from the constants below. ApplyLightPreset takes
// any program out of use and binds the output framebuffer, then sends the same light and material
// values for every preset; only the shininess and the closing branch differ. It disables nothing,
// so what presetMain enables stays on for later presets until other code turns it off.
constexpr GLfloat lightPosition[4] = {-5.0f, 5.0f, 5.0f, 0.0f};  // directional, w = 0
constexpr GLfloat lightColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat modelAmbient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
// With the light's own ambient at 1.0, the ambient term is 0.25 * (0.4 + 1.0) = 0.35 per channel.
constexpr GLfloat materialAmbient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
constexpr GLfloat materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr GLfloat materialSpecular[4] = {1.774597f, 1.774597f, 1.774597f, 1.0f};
constexpr GLfloat fogColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};

void SetUpFog() {
    gl::Fogi(GL_FOG_MODE, GL_EXP);
    gl::Fogfv(GL_FOG_COLOR, fogColour);
    // GL_EXP keeps exp(-0.008 * distance) of a fragment's colour, about 37% at 125 units.
    gl::Fogf(GL_FOG_DENSITY, 0.008f);
}

float Shininess(LightPreset preset) {
    return preset == presetOpening || preset == presetMain ? softShininess : sharpShininess;
}

}  // namespace

void ApplyLightPreset(LightPreset preset) {
    gl::UseProgram(0);
    BindOutputFramebuffer();
    gl::Enable(GL_LIGHT0);
    gl::Lightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    gl::Lightfv(GL_LIGHT0, GL_AMBIENT, lightColour);
    gl::Lightfv(GL_LIGHT0, GL_DIFFUSE, lightColour);
    gl::Lightfv(GL_LIGHT0, GL_SPECULAR, lightColour);
    gl::LightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    gl::Materialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
    gl::Materialfv(GL_FRONT, GL_DIFFUSE, materialDiffuse);
    gl::Materialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
    gl::Materialf(GL_FRONT, GL_SHININESS, Shininess(preset));

    if (preset == presetOpening) {
        SetUpFog();
    } else if (preset == presetMain) {
        gl::Enable(GL_DEPTH_TEST);
        gl::Enable(GL_LIGHTING);
        glCullFace(GL_BACK);
        gl::Enable(GL_CULL_FACE);
        SetUpFog();
    }
}
