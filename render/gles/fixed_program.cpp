// The fixed pipeline's programs: one GLSL ES text, specialised by #define for each
// combination that the show sets, built as every program is (render/shader.cpp, after the
// preamble that names the state ff_…) and kept for the life of the process.
#define TOLLENVARINE_GL_LAYER
#include "render/gles/fixed_program.h"

#include <map>
#include <string>

#include "render/shader.h"

namespace {

// Per vertex: the eye-space position, normal and colour, the generated and transformed
// texture coordinate and the fog coordinate (the eye-space distance along z).
constexpr const char* vertexStage = R"(
out vec4 frontColor;
out vec4 coordinate;
out float fogCoordinate;

#if LIGHTING
// One light's share at the eye-space point `eye` with normal `n`, for the material's
// components as tracking leaves them. Position and spot direction are in eye space, as the
// modelview was when they were set.
vec4 Lit(ff_LightSourceParameters light, vec3 n, vec4 eye, vec4 ambient, vec4 diffuse,
         vec4 specular) {
    vec3 toLight;
    float attenuation = 1.0;
    if (light.position.w == 0.0) {
        toLight = normalize(light.position.xyz);
    } else {
        vec3 d = light.position.xyz / light.position.w - eye.xyz / eye.w;
        float distance = length(d);
        toLight = d / distance;
        attenuation = 1.0 / (light.constantAttenuation + light.linearAttenuation * distance +
                             light.quadraticAttenuation * distance * distance);
        if (light.spotCutoff != 180.0) {  // degrees; 180 is no spot
            float cosine = dot(-toLight, normalize(light.spotDirection));
            attenuation *= cosine >= cos(radians(light.spotCutoff))
                               ? pow(max(cosine, 0.0), light.spotExponent) : 0.0;
        }
    }
    float lambert = max(dot(n, toLight), 0.0);
    vec4 term = ambient * light.ambient + lambert * diffuse * light.diffuse;
    if (lambert > 0.0) {
        // The viewer at infinity along +z, as the light model has it by default.
        vec3 halfway = normalize(toLight + vec3(0.0, 0.0, 1.0));
        term += pow(max(dot(n, halfway), 0.0), ff_FrontMaterial.shininess) * specular *
                light.specular;
    }
    return attenuation * term;
}
#endif

void main() {
    vec4 eye = ff_ModelViewMatrix * ff_Vertex;
    gl_Position = ff_ProjectionMatrix * eye;
    vec3 n = ff_NormalMatrix * ff_Normal;
#if NORMALIZE
    n = normalize(n);
#endif
#if LIGHTING
    vec4 ambient = ff_FrontMaterial.ambient;
    vec4 diffuse = ff_FrontMaterial.diffuse;
    vec4 specular = ff_FrontMaterial.specular;
    vec4 emission = ff_FrontMaterial.emission;
#if TRACK_AMBIENT
    ambient = ff_Color;
#endif
#if TRACK_DIFFUSE
    diffuse = ff_Color;
#endif
#if TRACK_SPECULAR
    specular = ff_Color;
#endif
#if TRACK_EMISSION
    emission = ff_Color;
#endif
    vec4 lit = emission + ambient * ff_LightModel.ambient;
    // Each light that is on, by its own number: a program reads those lights alone.
    LIT_BY_EACH_LIGHT
    frontColor = vec4(clamp(lit.rgb, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
#else
    // Vertex colours are clamped before they are interpolated: a colour above 1 is 1.
    frontColor = clamp(ff_Color, 0.0, 1.0);
#endif
    vec4 t = ff_MultiTexCoord0;
#if REFLECT_S || REFLECT_T || REFLECT_R
    vec3 u = normalize(eye.xyz);
    vec3 r = u - 2.0 * n * dot(n, u);
#if REFLECT_S
    t.s = r.x;
#endif
#if REFLECT_T
    t.t = r.y;
#endif
#if REFLECT_R
    t.p = r.z;
#endif
#endif
    coordinate = ff_TextureMatrix0 * t;
    fogCoordinate = abs(eye.z);
}
)";

// To every draw buffer, as the fixed pipeline writes (ff_FragColor, see gl::DrawBuffer).
// The sampler reads unit 0, a sampler's value until it is set otherwise.
constexpr const char* fragmentStage = R"(
in vec4 frontColor;
in vec4 coordinate;
in float fogCoordinate;
#if TEXTURE_2D
uniform sampler2D ff_Unit0;
#elif TEXTURE_CUBE
uniform samplerCube ff_Unit0;
#endif

void main() {
    vec4 c = frontColor;
#if TEXTURE_2D || TEXTURE_CUBE
#if TEXTURE_2D
    vec4 texel = texture(ff_Unit0, coordinate.st / coordinate.q);
#else
    vec4 texel = texture(ff_Unit0, coordinate.stp);
#endif
#if REPLACE
    c = texel;
#else
    c *= texel;
#endif
#endif
#if FOG == 1
    float f = (ff_Fog.end - fogCoordinate) / (ff_Fog.end - ff_Fog.start);
#elif FOG == 2
    float f = exp(-ff_Fog.density * fogCoordinate);
#elif FOG == 3
    float f = exp(-pow(ff_Fog.density * fogCoordinate, 2.0));
#endif
#if FOG
    c.rgb = mix(ff_Fog.color.rgb, c.rgb, clamp(f, 0.0, 1.0));
#endif
    ff_FragColor = c;
}
)";

std::string Defines(const FixedKey& key) {
    const auto flag = [](const char* name, bool on) {
        return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    };
    std::string text;
    text += flag("LIGHTING", key.lighting);
    text += "#define LIT_BY_EACH_LIGHT";
    for (int i = 0; i < maxFixedLights; ++i) {
        if (key.lights & (1 << i)) {
            text += " lit += Lit(ff_LightSource[" + std::to_string(i) +
                    "], n, eye, ambient, diffuse, specular);";
        }
    }
    text += "\n";
    text += flag("NORMALIZE", key.normalize);
    text += flag("TRACK_AMBIENT", key.tracked & trackedAmbient);
    text += flag("TRACK_DIFFUSE", key.tracked & trackedDiffuse);
    text += flag("TRACK_SPECULAR", key.tracked & trackedSpecular);
    text += flag("TRACK_EMISSION", key.tracked & trackedEmission);
    text += flag("TEXTURE_2D", key.texturing == FixedTexturing::Texture2D);
    text += flag("TEXTURE_CUBE", key.texturing == FixedTexturing::CubeMap);
    text += flag("REPLACE", key.environment == FixedEnvironment::Replace);
    text += flag("REFLECT_S", key.reflectionMap & 1);
    text += flag("REFLECT_T", key.reflectionMap & 2);
    text += flag("REFLECT_R", key.reflectionMap & 4);
    text += "#define FOG " + std::to_string(static_cast<int>(key.fog)) + "\n";
    return text;
}

}  // namespace

uint8_t TrackedComponents(GLenum mode) {
    switch (mode) {
        case GL_AMBIENT: return trackedAmbient;
        case GL_DIFFUSE: return trackedDiffuse;
        case GL_SPECULAR: return trackedSpecular;
        case GL_EMISSION: return trackedEmission;
        default: return trackedAmbient | trackedDiffuse;  // GL_AMBIENT_AND_DIFFUSE
    }
}

GLuint FixedProgramFor(const FixedKey& key) {
    static std::map<FixedKey, GLuint> programs;
    const auto found = programs.find(key);
    if (found != programs.end()) return found->second;
    const std::string defines = Defines(key);
    const ShaderProgram built = BuildProgram(vertexStage, fragmentStage, defines.c_str());
    return programs.emplace(key, built.program).first->second;
}
