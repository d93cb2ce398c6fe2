// The light rig and the presets' extra state. The material's specular colour is above 1 on
// purpose: material colours are not clamped, and the show's highlights rely on it.
#include "render/lights.h"

#include <GL/glew.h>

namespace {

constexpr GLfloat lightPosition[4] = {-5.0f, 5.0f, 5.0f, 0.0f};  // directional, w = 0
constexpr GLfloat lightColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat modelAmbient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
constexpr GLfloat materialAmbient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
constexpr GLfloat materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr GLfloat materialSpecular[4] = {1.774597f, 1.774597f, 1.774597f, 1.0f};
constexpr GLfloat fogColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};

void SetUpFog() {
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_DENSITY, 0.008f);
}

float Shininess(LightPreset preset) {
    return preset == presetOpening || preset == presetMain ? softShininess : sharpShininess;
}

}  // namespace

void ApplyLightPreset(LightPreset preset) {
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightColour);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightColour);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightColour);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, Shininess(preset));

    if (preset == presetOpening) {
        SetUpFog();
    } else if (preset == presetMain) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        SetUpFog();
    }
}
