// The show's one light and front material, set by five presets that differ in shininess
// and in the extra state two of them carry. Apply a preset with an identity modelview, or
// the light's position turns with whatever the matrix holds.
#pragma once

// A broad highlight for the opening and the main sequence, a tight one for the rest.
constexpr float softShininess = 5.0f;
constexpr float sharpShininess = 50.0f;

enum LightPreset {
    presetOpening,  // shininess 5, then the fog set-up
    presetMain,     // shininess 5, then depth test, lighting, back-face culling, the fog set-up
    presetBigMesh,  // shininess 50
    presetGalaxy,   // shininess 50
    presetOutro,    // shininess 50
};

// Puts no program in use, binds the output framebuffer, and sets GL_LIGHT0 (enabled),
// the light-model ambient, the front material and the preset's extra state. Fog is only
// configured (exponential, black, density 0.008), never enabled here.
void ApplyLightPreset(LightPreset preset);
