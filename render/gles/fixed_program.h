// The fixed pipeline as GLSL ES 3.00: one program per combination of the state that
// changes what is computed (lighting and its lights, colour material, normalisation,
// texturing, texture generation, fog), generated from one text and kept once compiled.
// Lighting and texture generation are per vertex, as the fixed pipeline does them.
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

enum class FixedTexturing : uint8_t { None, Texture2D, CubeMap };
enum class FixedFog : uint8_t { Off, Linear, Exp, Exp2 };
enum class FixedEnvironment : uint8_t { Modulate, Replace };
enum class FixedTrack : uint8_t { AmbientAndDiffuse, Ambient, Diffuse, Specular, Emission };

struct FixedKey {
    bool lighting = false;
    uint8_t lightCount = 0;       // the enabled lights, packed in order
    bool colorMaterial = false;
    FixedTrack track = FixedTrack::AmbientAndDiffuse;
    bool normalize = false;
    FixedTexturing texturing = FixedTexturing::None;
    FixedEnvironment environment = FixedEnvironment::Modulate;
    uint8_t reflectionMap = 0;    // bits 0, 1, 2: s, t, r generated as reflection vectors
    FixedFog fog = FixedFog::Off;

    auto Tie() const {
        return std::make_tuple(lighting, lightCount, colorMaterial, track, normalize, texturing,
                               environment, reflectionMap, fog);
    }
    bool operator<(const FixedKey& other) const { return Tie() < other.Tie(); }
};

constexpr int maxFixedLights = 8;

// Where a program reads the state it is given.
struct FixedProgram {
    GLuint program = 0;
    GLint modelView = -1, projection = -1, normalMatrix = -1, textureMatrix = -1;
    GLint sceneAmbient = -1;
    GLint materialEmission = -1, materialAmbient = -1, materialDiffuse = -1,
          materialSpecular = -1, materialShininess = -1;
    struct LightSlots {
        GLint ambient = -1, diffuse = -1, specular = -1, position = -1, spotDirection = -1,
              spotExponent = -1, spotCutoff = -1, attenuation = -1;
    } lights[maxFixedLights];
    GLint sampler = -1;
    GLint fogColor = -1, fogDensity = -1, fogStart = -1, fogEnd = -1;
};

// The program for `key`, made the first time it is asked for.
const FixedProgram& FixedProgramFor(const FixedKey& key);
