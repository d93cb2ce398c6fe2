// The fixed pipeline's programs: one GLSL ES text, specialised by #define for each
// combination that the show sets, compiled once and kept for the life of the process.
#include "render/gles/fixed_program.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

// Per vertex: the eye-space position, normal and colour, the generated and transformed
// texture coordinate and the fog coordinate (the eye-space distance along z).
constexpr const char* vertexStage = R"(
uniform mat4 modelView;
uniform mat4 projection;
uniform mat3 normalMatrix;
uniform mat4 textureMatrix;
in vec4 vertex;
in vec3 normal;
in vec4 texCoord;
in vec4 color;
out vec4 frontColor;
out vec4 coordinate;
out float fogCoordinate;
#if LIGHTS > 0
struct Light {
    vec4 ambient;
    vec4 diffuse;
    vec4 specular;
    vec4 position;        // in eye space, as the modelview was when it was set
    vec3 spotDirection;   // likewise
    float spotExponent;
    float spotCutoff;     // degrees; 180 is no spot
    vec3 attenuation;     // constant, linear, quadratic
};
uniform Light lights[LIGHTS];
uniform vec4 sceneAmbient;
uniform vec4 materialEmission;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
uniform vec4 materialSpecular;
uniform float materialShininess;
#endif

void main() {
    vec4 eye = modelView * vertex;
    gl_Position = projection * eye;
    vec3 n = normalMatrix * normal;
#if NORMALIZE
    n = normalize(n);
#endif
#if LIGHTS > 0
    vec4 ambient = materialAmbient;
    vec4 diffuse = materialDiffuse;
    vec4 specular = materialSpecular;
    vec4 emission = materialEmission;
#if TRACK_AMBIENT
    ambient = color;
#endif
#if TRACK_DIFFUSE
    diffuse = color;
#endif
#if TRACK_SPECULAR
    specular = color;
#endif
#if TRACK_EMISSION
    emission = color;
#endif
    vec4 lit = emission + ambient * sceneAmbient;
    for (int i = 0; i < LIGHTS; i++) {
        vec3 toLight;
        float attenuation = 1.0;
        if (lights[i].position.w == 0.0) {
            toLight = normalize(lights[i].position.xyz);
        } else {
            vec3 d = lights[i].position.xyz / lights[i].position.w - eye.xyz / eye.w;
            float distance = length(d);
            toLight = d / distance;
            vec3 k = lights[i].attenuation;
            attenuation = 1.0 / (k.x + k.y * distance + k.z * distance * distance);
            if (lights[i].spotCutoff != 180.0) {
                float cosine = dot(-toLight, normalize(lights[i].spotDirection));
                attenuation *= cosine >= cos(radians(lights[i].spotCutoff))
                                   ? pow(max(cosine, 0.0), lights[i].spotExponent) : 0.0;
            }
        }
        float lambert = max(dot(n, toLight), 0.0);
        vec4 term = ambient * lights[i].ambient + lambert * diffuse * lights[i].diffuse;
        if (lambert > 0.0) {
            // The viewer at infinity along +z, as the light model has it by default.
            vec3 halfway = normalize(toLight + vec3(0.0, 0.0, 1.0));
            term += pow(max(dot(n, halfway), 0.0), materialShininess) * specular *
                    lights[i].specular;
        }
        lit += attenuation * term;
    }
    frontColor = vec4(clamp(lit.rgb, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
#else
    // Vertex colours are clamped before they are interpolated: a colour above 1 is 1.
    frontColor = clamp(color, 0.0, 1.0);
#endif
    vec4 t = texCoord;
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
    coordinate = textureMatrix * t;
    fogCoordinate = abs(eye.z);
}
)";

constexpr const char* fragmentStage = R"(
in vec4 frontColor;
in vec4 coordinate;
in float fogCoordinate;
// To every draw buffer, as the fixed pipeline writes (see gl::DrawBuffer).
layout(location = 0) out vec4 fragColor0;
layout(location = 1) out vec4 fragColor1;
#if TEXTURE_2D
uniform sampler2D unit0;
#elif TEXTURE_CUBE
uniform samplerCube unit0;
#endif
#if FOG
uniform vec4 fogColor;
uniform float fogDensity;
uniform float fogStart;
uniform float fogEnd;
#endif

void main() {
    vec4 c = frontColor;
#if TEXTURE_2D || TEXTURE_CUBE
#if TEXTURE_2D
    vec4 texel = texture(unit0, coordinate.st / coordinate.q);
#else
    vec4 texel = texture(unit0, coordinate.stp);
#endif
#if REPLACE
    c = texel;
#else
    c *= texel;
#endif
#endif
#if FOG == 1
    float f = (fogEnd - fogCoordinate) / (fogEnd - fogStart);
#elif FOG == 2
    float f = exp(-fogDensity * fogCoordinate);
#elif FOG == 3
    float f = exp(-pow(fogDensity * fogCoordinate, 2.0));
#endif
#if FOG
    c.rgb = mix(fogColor.rgb, c.rgb, clamp(f, 0.0, 1.0));
#endif
    fragColor0 = c;
    fragColor1 = c;
}
)";

std::string Defines(const FixedKey& key) {
    const auto flag = [](const char* name, bool on) {
        return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    };
    const bool tracking = key.lighting && key.colorMaterial;
    const bool both = key.track == FixedTrack::AmbientAndDiffuse;
    std::string text = "#version 300 es\nprecision highp float;\n";
    text += "#define LIGHTS " + std::to_string(key.lighting ? key.lightCount : 0) + "\n";
    text += flag("NORMALIZE", key.normalize);
    text += flag("TRACK_AMBIENT", tracking && (both || key.track == FixedTrack::Ambient));
    text += flag("TRACK_DIFFUSE", tracking && (both || key.track == FixedTrack::Diffuse));
    text += flag("TRACK_SPECULAR", tracking && key.track == FixedTrack::Specular);
    text += flag("TRACK_EMISSION", tracking && key.track == FixedTrack::Emission);
    text += flag("TEXTURE_2D", key.texturing == FixedTexturing::Texture2D);
    text += flag("TEXTURE_CUBE", key.texturing == FixedTexturing::CubeMap);
    text += flag("REPLACE", key.environment == FixedEnvironment::Replace);
    text += flag("REFLECT_S", key.reflectionMap & 1);
    text += flag("REFLECT_T", key.reflectionMap & 2);
    text += flag("REFLECT_R", key.reflectionMap & 4);
    text += "#define FOG " + std::to_string(static_cast<int>(key.fog)) + "\n";
    return text;
}

GLuint Compile(GLenum stage, const std::string& text) {
    const GLuint shader = glCreateShader(stage);
    const char* const source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[4096] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "fixed-function layer: a generated shader failed to compile:\n%s\n",
                     log);
    }
    return shader;
}

FixedProgram Build(const FixedKey& key) {
    const std::string defines = Defines(key);
    FixedProgram built;
    built.program = glCreateProgram();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, defines + vertexStage);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines + fragmentStage);
    glAttachShader(built.program, vertex);
    glAttachShader(built.program, fragment);
    glBindAttribLocation(built.program, attributeVertex, "vertex");
    glBindAttribLocation(built.program, attributeNormal, "normal");
    glBindAttribLocation(built.program, attributeTexCoord, "texCoord");
    glBindAttribLocation(built.program, attributeColor, "color");
    glLinkProgram(built.program);
    glDeleteShader(vertex);  // freed with the program
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(built.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[4096] = {};
        glGetProgramInfoLog(built.program, sizeof log, nullptr, log);
        std::fprintf(stderr, "fixed-function layer: a generated program failed to link:\n%s\n",
                     log);
    }
    const auto at = [&](const std::string& name) {
        return glGetUniformLocation(built.program, name.c_str());
    };
    built.modelView = at("modelView");
    built.projection = at("projection");
    built.normalMatrix = at("normalMatrix");
    built.textureMatrix = at("textureMatrix");
    built.sceneAmbient = at("sceneAmbient");
    built.materialEmission = at("materialEmission");
    built.materialAmbient = at("materialAmbient");
    built.materialDiffuse = at("materialDiffuse");
    built.materialSpecular = at("materialSpecular");
    built.materialShininess = at("materialShininess");
    for (int i = 0; i < maxFixedLights; ++i) {
        const std::string light = "lights[" + std::to_string(i) + "].";
        FixedProgram::LightSlots& slots = built.lights[i];
        slots.ambient = at(light + "ambient");
        slots.diffuse = at(light + "diffuse");
        slots.specular = at(light + "specular");
        slots.position = at(light + "position");
        slots.spotDirection = at(light + "spotDirection");
        slots.spotExponent = at(light + "spotExponent");
        slots.spotCutoff = at(light + "spotCutoff");
        slots.attenuation = at(light + "attenuation");
    }
    built.sampler = at("unit0");
    built.fogColor = at("fogColor");
    built.fogDensity = at("fogDensity");
    built.fogStart = at("fogStart");
    built.fogEnd = at("fogEnd");
    // The one texture unit the fixed pipeline reads here is unit 0.
    glUseProgram(built.program);
    glUniform1i(built.sampler, 0);
    return built;
}

}  // namespace

const FixedProgram& FixedProgramFor(const FixedKey& key) {
    static std::map<FixedKey, FixedProgram> programs;
    const auto found = programs.find(key);
    if (found != programs.end()) return found->second;
    return programs.emplace(key, Build(key)).first->second;
}
