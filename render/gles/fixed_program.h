// The fixed pipeline as GLSL ES 3.00: one program per combination of the state that
// changes what is computed (lighting and its lights, colour material, normalisation,
// texturing, texture generation, fog), generated from one text and kept once compiled.
// Lighting and texture generation are per vertex, as the fixed pipeline does them. The
// programs read the pipeline's state through the preamble's ff_ names, as the show's own
// programs do, so that one table of slots feeds both (gl_fixed.cpp).
#pragma once

#include <cstdint>
#include <tuple>

#include "render/gl.h"

// The attribute slots of the layer's programs and of the show's own (bound at link).
enum FixedAttribute : GLuint {
    attributeVertex = 0,
    attributeNormal = 1,
    attributeTexCoord = 2,
    attributeColor = 3,
};

constexpr int maxFixedLights = 8;

enum class FixedTexturing : uint8_t { None, Texture2D, CubeMap };
enum class FixedFog : uint8_t { Off, Linear, Exp, Exp2 };
enum class FixedEnvironment : uint8_t { Modulate, Replace };

// The material components that follow the current colour under glColorMaterial's `mode`.
enum FixedTracked : uint8_t {
    trackedAmbient = 1,
    trackedDiffuse = 2,
    trackedSpecular = 4,
    trackedEmission = 8,
};
uint8_t TrackedComponents(GLenum mode);

struct FixedKey {
    bool lighting = false;
    uint8_t lights = 0;    // bit i: GL_LIGHT0 + i enabled
    uint8_t tracked = 0;   // FixedTracked bits: the components lit from the vertex colour
    bool normalize = false;
    FixedTexturing texturing = FixedTexturing::None;
    FixedEnvironment environment = FixedEnvironment::Modulate;
    uint8_t reflectionMap = 0;  // bits 0, 1, 2: s, t, r generated as reflection vectors
    FixedFog fog = FixedFog::Off;

    auto Tie() const {
        return std::make_tuple(lighting, lights, tracked, normalize, texturing, environment,
                               reflectionMap, fog);
    }
    bool operator<(const FixedKey& other) const { return Tie() < other.Tie(); }
    bool operator==(const FixedKey& other) const { return Tie() == other.Tie(); }
};

// The program for `key`, made the first time it is asked for.
GLuint FixedProgramFor(const FixedKey& key);
