// The fixed-function facade on OpenGL ES 3.0: the pipeline's state kept here as the GL
// keeps it (matrix stacks, enable bits and their push and pop, eight lights with positions
// taken through the modelview current when they are set, the material and colour
// tracking, fog, the texture environment and generation), immediate mode gathered into a
// buffer and drawn at End, client arrays as vertex attributes. A draw with no program of
// the show's own in use goes through the generated program for the state of the moment
// (fixed_program.h); a draw with one gives that program the state its ff_ names read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "render/gl_fixed.h"
#include "render/gles/fixed_program.h"
#include "render/gles/matrix.h"

namespace {

using Colour = std::array<float, 4>;

constexpr int textureUnits = 8;
// The depth PushMatrix allows a stack, its first matrix included; a push at this depth leaves the
// stack as it is.
constexpr size_t stackDepth = 32;

// These are the GL's initial values for a light other than light 0, whose diffuse and specular the
// FixedState constructor turns white. position and spotDirection are held in eye space: Lightfv
// transforms them once, so a later change of the modelview does not move the light.
struct Light {
    Colour ambient{0, 0, 0, 1};
    Colour diffuse{0, 0, 0, 1};
    Colour specular{0, 0, 0, 1};
    Colour position{0, 0, 1, 0};
    std::array<float, 3> spotDirection{0, 0, -1};
    float spotExponent = 0.0f;
    // At 180 degrees the light shines all round; smaller values make it a cone.
    float spotCutoff = 180.0f;
    // The constant, linear and quadratic factors in that order; 1, 0, 0 gives no falloff with
    // distance.
    std::array<float, 3> attenuation{1, 0, 0};
};

// The one material of the pipeline, with no separate back side. While colour tracking is on,
// TrackColor writes the current colour over the components it follows, so values given by
// Materialfv for those last only until the next colour.
struct Material {
    Colour emission{0, 0, 0, 1};
    Colour ambient{0.2f, 0.2f, 0.2f, 1};
    Colour diffuse{0.8f, 0.8f, 0.8f, 1};
    Colour specular{0, 0, 0, 1};
    float shininess = 0.0f;
};

// Everything that glPushAttrib(GL_ENABLE_BIT) saves.
struct EnableBits {
    bool lighting = false, colorMaterial = false, normalize = false, fog = false;
    std::array<bool, maxFixedLights> lights{};
    std::array<bool, textureUnits> texture2D{}, textureCube{};
    // Indexed by unit and then by S, T, R, the order that FixedBit and TexGeni share.
    std::array<std::array<bool, 3>, textureUnits> texGen{};
    std::map<GLenum, bool> driver;  // the capabilities ES has itself, as last set
};

// Uploaded to the stream buffer as raw bytes: 15 floats, so a stride of 60 bytes. DrawVertices
// describes each member to GL by its offset, and a new member needs an attribute of its own there
// to reach a program.
struct Vertex {
    float position[4];
    float normal[3];
    float texCoord[4];
    float color[4];
};

// Only the switch is kept, since the pointers go straight to the driver. DrawVertices turns the
// same attribute slots on for its own data and needs this to know which of them to turn off again.
struct ArrayPointer {
    bool enabled = false;
};

struct FixedState {
    GLenum matrixMode = GL_MODELVIEW;
    // A stack holds at least one matrix at all times, so back() can be called without a check;
    // PopMatrix keeps this true.
    std::vector<Matrix4> modelView{Matrix4{}};
    std::vector<Matrix4> projection{Matrix4{}};
    std::array<std::vector<Matrix4>, textureUnits> texture;
    int activeUnit = 0;
    GLuint program = 0;  // the show's own in use, or 0 for the fixed pipeline

    EnableBits enabled;
    std::vector<EnableBits> attribStack;

    std::array<Light, maxFixedLights> lights;
    Colour sceneAmbient{0.2f, 0.2f, 0.2f, 1.0f};
    Material material;
    GLenum colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    GLenum fogMode = GL_EXP;
    float fogDensity = 1.0f, fogStart = 0.0f, fogEnd = 1.0f;
    Colour fogColor{0, 0, 0, 0};
    std::array<GLenum, textureUnits> environment{};
    // Zero until TexGeni sets a mode, so enabling generation alone does not select reflection
    // mapping in CurrentKey.
    std::array<std::array<GLint, 3>, textureUnits> texGenMode{};

    Colour color{1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texCoord[4] = {0, 0, 0, 1};

    GLenum primitive = 0;
    std::vector<Vertex> vertices;  // of the primitive being given
    bool batching = false;
    std::vector<Vertex> batch;     // triangles in eye space, drawn at EndBatch
    // Zero until the first draw from DrawVertices makes it; the constructor calls no GL, so the
    // state can exist before there is a context.
    GLuint streamBuffer = 0;

    ArrayPointer vertexArray, normalArray, texCoordArray;
    std::map<GLuint, bool> generateMipmap;  // textures whose uploads build their mipmaps

    // Counts every change to what the programs' uniforms hold (matrices, lights, material,
    // fog, enable bits), so that a draw leaves a program's uniforms alone when nothing has
    // changed since they were given: the tunnel draws a thousand strips in one state.
    uint64_t version = 1;
    std::map<GLuint, uint64_t> uploaded;  // the version each program was last given

    FixedState() {
        // The array's stacks start empty, unlike the modelview and projection stacks, and need
        // their first identity here.
        for (auto& stack : texture) stack.assign(1, Matrix4{});
        environment.fill(GL_MODULATE);
        lights[0].diffuse = {1, 1, 1, 1};
        lights[0].specular = {1, 1, 1, 1};
    }
};

// One state for the whole process, built at the first call. Nothing locks it, so the calls into
// this layer must come from one thread at a time.
FixedState& State() {
    static FixedState state;
    return state;
}

// The texture stack depends on the active unit as well as on the mode, so ActiveTexture has to
// come before the matrix calls meant for that unit. Any mode other than projection or texture
// selects the modelview.
std::vector<Matrix4>& CurrentStack() {
    FixedState& s = State();
    if (s.matrixMode == GL_PROJECTION) return s.projection;
    if (s.matrixMode == GL_TEXTURE) return s.texture[s.activeUnit];
    return s.modelView;
}

Matrix4& CurrentMatrix() { return CurrentStack().back(); }

// Must follow or accompany each change to a value that the uniforms hold. If a setter leaves it
// out, PrepareDraw finds the version it gave last time and draws with the old values.
void Changed() { ++State().version; }

void MultiplyCurrent(const Matrix4& by) {
    // The new matrix goes on the right, so the last one given is the first applied to a vertex:
    // Translatef and then Rotatef turns the object first and moves it afterwards.
    CurrentMatrix() = CurrentMatrix() * by;
    Changed();
}

// The material components that colour tracking follows, set to the current colour.
void TrackColor() {
    FixedState& s = State();
    if (!s.enabled.colorMaterial) return;
    // Bumped only when tracking is on. Without tracking the colour travels as a vertex attribute
    // and no uniform depends on it, so a change of colour costs no upload.
    Changed();
    switch (s.colorMaterialMode) {
        case GL_AMBIENT: s.material.ambient = s.color; break;
        case GL_DIFFUSE: s.material.diffuse = s.color; break;
        case GL_SPECULAR: s.material.specular = s.color; break;
        case GL_EMISSION: s.material.emission = s.color; break;
        default:
            s.material.ambient = s.color;
            s.material.diffuse = s.color;
            break;
    }
}

// The capability's bit here, or null for one that ES has itself.
bool* FixedBit(GLenum cap) {
    // Texture and generation bits belong to the active unit, so the same capability gives another
    // pointer after ActiveTexture. The pointer leads into the live state, and writing through it
    // must be followed by Changed.
    EnableBits& e = State().enabled;
    const int unit = State().activeUnit;
    switch (cap) {
        case GL_LIGHTING: return &e.lighting;
        case GL_COLOR_MATERIAL: return &e.colorMaterial;
        case GL_NORMALIZE: return &e.normalize;
        case GL_FOG: return &e.fog;
        case GL_TEXTURE_2D: return &e.texture2D[unit];
        case GL_TEXTURE_CUBE_MAP: return &e.textureCube[unit];
        case GL_TEXTURE_GEN_S: return &e.texGen[unit][0];
        case GL_TEXTURE_GEN_T: return &e.texGen[unit][1];
        case GL_TEXTURE_GEN_R: return &e.texGen[unit][2];
        default: break;
    }
    // The light names are consecutive: GL_LIGHT0 + 3 gives lights[3], and the upper bound keeps
    // the index inside the array.
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + maxFixedLights) return &e.lights[cap - GL_LIGHT0];
    return nullptr;
}

void SetCapability(GLenum cap, bool on) {
    if (bool* bit = FixedBit(cap)) {
        *bit = on;
        Changed();
        // Turning tracking on takes the current colour into the material at once, as the GL does,
        // without waiting for the next Color4f.
        if (cap == GL_COLOR_MATERIAL && on) TrackColor();
        return;
    }
    // Recorded as well as passed on, so that PopAttrib can compare and restore it without asking
    // the driver.
    State().enabled.driver[cap] = on;
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

// Reduces the state to what decides which program is needed. Values such as colours and matrices
// stay out of it, as they go in as uniforms. Only texture unit 0 is looked at: bits and modes set
// on other units do not affect the fixed pipeline's draws.
FixedKey CurrentKey() {
    const FixedState& s = State();
    const EnableBits& e = s.enabled;
    FixedKey key;
    key.lighting = e.lighting;
    // The number of lights that are on, not which ones: lights 0 and 3 give the same key as lights
    // 1 and 2, and UseFixedProgram packs them into the first slots to match.
    for (bool on : e.lights) key.lightCount = static_cast<uint8_t>(key.lightCount + (on ? 1 : 0));
    key.colorMaterial = e.colorMaterial;
    // The cases, the default among them, have to agree with those in TrackColor, or the program
    // would follow other components than the material does.
    switch (s.colorMaterialMode) {
        case GL_AMBIENT: key.track = FixedTrack::Ambient; break;
        case GL_DIFFUSE: key.track = FixedTrack::Diffuse; break;
        case GL_SPECULAR: key.track = FixedTrack::Specular; break;
        case GL_EMISSION: key.track = FixedTrack::Emission; break;
        default: key.track = FixedTrack::AmbientAndDiffuse; break;
    }
    key.normalize = e.normalize;
    // A cube map wins over a 2D texture on the same unit, as in the fixed pipeline.
    key.texturing = e.textureCube[0]   ? FixedTexturing::CubeMap
                    : e.texture2D[0] ? FixedTexturing::Texture2D
                                     : FixedTexturing::None;
    key.environment = s.environment[0] == GL_REPLACE ? FixedEnvironment::Replace
                                                      : FixedEnvironment::Modulate;
    for (int c = 0; c < 3; ++c) {
        // Both the switch and the mode are needed. Bit 0 stands for S, 1 for T and 2 for R, so
        // reflection on all three gives 7.
        if (e.texGen[0][c] && s.texGenMode[0][c] == GL_REFLECTION_MAP) {
            key.reflectionMap = static_cast<uint8_t>(key.reflectionMap | (1 << c));
        }
    }
    if (e.fog) {
        key.fog = s.fogMode == GL_LINEAR ? FixedFog::Linear
                  : s.fogMode == GL_EXP2 ? FixedFog::Exp2
                                         : FixedFog::Exp;
    }
    return key;
}

void Uniform4(GLint location, const Colour& c) {
    // A location is -1 when the program has no active uniform of that name; such values are
    // skipped.
    if (location >= 0) glUniform4fv(location, 1, c.data());
}

void UniformMatrix(GLint location, const Matrix4& m) {
    // No transpose: Matrix4 stores column by column, which is the order GL reads.
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}

void UniformNormalMatrix(GLint location, const Matrix4& modelView) {
    // Tested before the matrix is worked out, so programs that do not read normals are spared the
    // inverse.
    if (location < 0) return;
    const std::array<float, 9> n = NormalMatrix(modelView);
    glUniformMatrix3fv(location, 1, GL_FALSE, n.data());
}

// The fixed pipeline's program for the state of the moment, in use with that state.
void UseFixedProgram(const Matrix4& modelView) {
    const FixedState& s = State();
    // The key is the one PrepareDraw has just used, so this is the program it put in use;
    // glUniform calls act on the program in use, so that has to come first.
    const FixedProgram& p = FixedProgramFor(CurrentKey());
    UniformMatrix(p.modelView, modelView);
    UniformMatrix(p.projection, s.projection.back());
    UniformNormalMatrix(p.normalMatrix, modelView);
    UniformMatrix(p.textureMatrix, s.texture[0].back());
    Uniform4(p.sceneAmbient, s.sceneAmbient);
    Uniform4(p.materialEmission, s.material.emission);
    Uniform4(p.materialAmbient, s.material.ambient);
    Uniform4(p.materialDiffuse, s.material.diffuse);
    Uniform4(p.materialSpecular, s.material.specular);
    if (p.materialShininess >= 0) glUniform1f(p.materialShininess, s.material.shininess);
    // Packs the lights that are on into consecutive slots: with lights 0 and 3 on, light 0 goes to
    // slot 0 and light 3 to slot 1, within the lightCount of 2 that the key asked for.
    int slot = 0;
    for (int i = 0; i < maxFixedLights; ++i) {
        if (!s.enabled.lights[i]) continue;
        const Light& light = s.lights[i];
        const FixedProgram::LightSlots& l = p.lights[slot++];
        Uniform4(l.ambient, light.ambient);
        Uniform4(l.diffuse, light.diffuse);
        Uniform4(l.specular, light.specular);
        Uniform4(l.position, light.position);
        if (l.spotDirection >= 0) glUniform3fv(l.spotDirection, 1, light.spotDirection.data());
        if (l.spotExponent >= 0) glUniform1f(l.spotExponent, light.spotExponent);
        if (l.spotCutoff >= 0) glUniform1f(l.spotCutoff, light.spotCutoff);
        if (l.attenuation >= 0) glUniform3fv(l.attenuation, 1, light.attenuation.data());
    }
    Uniform4(p.fogColor, s.fogColor);
    if (p.fogDensity >= 0) glUniform1f(p.fogDensity, s.fogDensity);
    if (p.fogStart >= 0) glUniform1f(p.fogStart, s.fogStart);
    if (p.fogEnd >= 0) glUniform1f(p.fogEnd, s.fogEnd);
}

// Where the show's own program reads what its ff_ names stand for; -1 where it does not.
struct ShowProgramSlots {
    GLint modelView = -1, modelViewProjection = -1, normalMatrix = -1;
    // These start at 0, which is a valid location, and not at -1 like the rest, so SlotsOf has to
    // fill in every one of them before use.
    GLint lights[maxFixedLights][4] = {};  // ambient, diffuse, specular, position
    GLint emission = -1, ambient = -1, diffuse = -1, specular = -1, shininess = -1;
    GLint sceneColor = -1;
};

// Looks the names up at a program's first draw and keeps the answers under its GL name from then
// on. Locations exist only after linking, so the program must be linked before that draw.
const ShowProgramSlots& SlotsOf(GLuint program) {
    static std::map<GLuint, ShowProgramSlots> known;
    const auto found = known.find(program);
    if (found != known.end()) return found->second;
    const auto at = [&](const std::string& name) {
        return glGetUniformLocation(program, name.c_str());
    };
    ShowProgramSlots slots;
    slots.modelView = at("ff_ModelViewMatrix");
    slots.modelViewProjection = at("ff_ModelViewProjectionMatrix");
    slots.normalMatrix = at("ff_NormalMatrix");
    for (int i = 0; i < maxFixedLights; ++i) {
        const std::string light = "ff_LightSource[" + std::to_string(i) + "].";
        const char* const parts[4] = {"ambient", "diffuse", "specular", "position"};
        for (int k = 0; k < 4; ++k) slots.lights[i][k] = at(light + parts[k]);
    }
    slots.emission = at("ff_FrontMaterial.emission");
    slots.ambient = at("ff_FrontMaterial.ambient");
    slots.diffuse = at("ff_FrontMaterial.diffuse");
    slots.specular = at("ff_FrontMaterial.specular");
    slots.shininess = at("ff_FrontMaterial.shininess");
    slots.sceneColor = at("ff_FrontLightModelProduct.sceneColor");
    // References into a std::map stay valid when others are added, so the result can be held while
    // more programs are met.
    return known.emplace(program, slots).first->second;
}

// What the show's own program reads through its ff_ names, as the built-ins would hold it.
void FeedShowProgram(const Matrix4& modelView) {
    const FixedState& s = State();
    const ShowProgramSlots& slots = SlotsOf(s.program);
    UniformMatrix(slots.modelView, modelView);
    // The modelview is the right-hand factor because it acts on the vertex first, then the
    // projection.
    UniformMatrix(slots.modelViewProjection, s.projection.back() * modelView);
    UniformNormalMatrix(slots.normalMatrix, modelView);
    // All the lights are given under their own numbers, whether on or off, since the program picks
    // them by index; UseFixedProgram instead packs those that are on.
    for (int i = 0; i < maxFixedLights; ++i) {
        const Light& light = s.lights[i];
        Uniform4(slots.lights[i][0], light.ambient);
        Uniform4(slots.lights[i][1], light.diffuse);
        Uniform4(slots.lights[i][2], light.specular);
        Uniform4(slots.lights[i][3], light.position);
    }
    const Material& m = s.material;
    Uniform4(slots.emission, m.emission);
    Uniform4(slots.ambient, m.ambient);
    Uniform4(slots.diffuse, m.diffuse);
    Uniform4(slots.specular, m.specular);
    if (slots.shininess >= 0) glUniform1f(slots.shininess, m.shininess);
    Colour scene;
    // The light that reaches a surface with no lamp on it: with the initial material and scene
    // ambient, 0 + 0.2 * 0.2 = 0.04 in each channel. The alpha is the diffuse one, as in the fixed
    // pipeline.
    for (int c = 0; c < 3; ++c) scene[c] = m.emission[c] + m.ambient[c] * s.sceneAmbient[c];
    scene[3] = m.diffuse[3];
    Uniform4(slots.sceneColor, scene);
}

// The program a draw goes through, given the state it reads unless it has it already (a
// batch's identity modelview is not the state's: it is given, and given again after);
// undone by FinishDraw.
void PrepareDraw(const Matrix4& modelView, bool batch = false) {
    FixedState& s = State();
    const GLuint program = s.program != 0 ? s.program : FixedProgramFor(CurrentKey()).program;
    // A program of the show's own was already put in use by UseProgram; only the generated one has
    // to be bound here.
    if (s.program == 0) glUseProgram(program);
    // A program met for the first time gets 0 here. The version starts at 1 and only grows, so 0
    // never matches and the first draw always uploads.
    uint64_t& given = s.uploaded[program];
    // Uniforms stay with their program between uses, so an equal version means that they still
    // hold. This relies on the callers passing the top of the modelview stack for every draw that
    // is not a batch.
    if (!batch && given == s.version) return;
    // After a batch the program holds an identity modelview. Marking it 0 makes the next ordinary
    // draw upload again even if the state has not changed.
    given = batch ? 0 : s.version;
    if (s.program != 0) {
        FeedShowProgram(modelView);
    } else {
        UseFixedProgram(modelView);
    }
}

void FinishDraw() {
    // Puts the driver back to no program, in step with the 0 that the state records; the show's
    // own program stays in use.
    if (State().program == 0) glUseProgram(0);
}

// Draws vertices from the layer's own buffer: triangles, or a strip.
void DrawVertices(GLenum mode, const std::vector<Vertex>& vertices, const Matrix4& modelView,
                  bool batch = false) {
    if (vertices.empty()) return;
    FixedState& s = State();
    GLint boundBuffer = 0;
    // The show's binding is saved and restored, because its pointer calls take their offsets from
    // whichever buffer is bound when they are made.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);
    if (s.streamBuffer == 0) glGenBuffers(1, &s.streamBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, s.streamBuffer);
    // The whole store is replaced for each draw, so the driver can give fresh memory and need not
    // wait for an earlier draw that still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    const auto attribute = [](GLuint slot, GLint size, size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(attributeVertex, 4, offsetof(Vertex, position));
    attribute(attributeNormal, 3, offsetof(Vertex, normal));
    attribute(attributeTexCoord, 4, offsetof(Vertex, texCoord));
    attribute(attributeColor, 4, offsetof(Vertex, color));
    PrepareDraw(modelView, batch);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
    FinishDraw();
    // The client arrays as the show left them.
    const std::pair<GLuint, const ArrayPointer*> arrays[3] = {
        {attributeVertex, &s.vertexArray},
        {attributeNormal, &s.normalArray},
        {attributeTexCoord, &s.texCoordArray}};
    // Only slots that the show has disabled are turned off; those it has enabled must stay on for
    // its next DrawElements.
    for (const auto& [slot, array] : arrays) {
        if (!array->enabled) glDisableVertexAttribArray(slot);
    }
    // Colour has no client array, so its slot is always turned off. DrawElements depends on this:
    // a slot left on would read from a buffer and not take the constant colour.
    glDisableVertexAttribArray(attributeColor);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(boundBuffer));
}

// The primitive's vertices as triangles (quads split along their first diagonal, as the
// fixed pipeline splits them), or the strip as it is.
std::vector<Vertex> Triangles(GLenum mode, const std::vector<Vertex>& given) {
    if (mode != GL_QUADS) return given;
    std::vector<Vertex> triangles;
    triangles.reserve(given.size() / 4 * 6);
    // Vertices left over after the last whole quad are dropped: of 10, the first 8 make two quads
    // and 12 output vertices, and the last two go unused.
    for (size_t q = 0; q + 3 < given.size(); q += 4) {
        // Corners 0, 1, 2 and then 0, 2, 3 share the edge from 0 to 2, and both triangles keep the
        // quad's winding, so face culling treats them alike.
        for (size_t corner : {0, 1, 2, 0, 2, 3}) triangles.push_back(given[q + corner]);
    }
    return triangles;
}

// A vertex carried into eye space, for a batch drawn with an identity modelview.
Vertex InEyeSpace(const Vertex& v, const Matrix4& modelView, const std::array<float, 9>& normals) {
    Vertex eye = v;
    const std::array<float, 4> p = Transform(modelView, v.position);
    std::copy(p.begin(), p.end(), eye.position);
    for (int row = 0; row < 3; ++row) {
        // The nine floats lie column by column, hence the steps of 3 along a row. The result is
        // not brought to unit length, so scaling in the modelview shows in it.
        eye.normal[row] = normals[row] * v.normal[0] + normals[3 + row] * v.normal[1] +
                          normals[6 + row] * v.normal[2];
    }
    return eye;
}

// A vertex takes a copy of the current normal, texture coordinate and colour, so those must be set
// before it; later changes affect only the vertices that follow.
void AddVertex(float x, float y, float z) {
    FixedState& s = State();
    Vertex v{};
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.position[3] = 1.0f;
    std::copy(std::begin(s.normal), std::end(s.normal), v.normal);
    std::copy(std::begin(s.texCoord), std::end(s.texCoord), v.texCoord);
    std::copy(s.color.begin(), s.color.end(), v.color);
    s.vertices.push_back(v);
}

// Reads four floats, so the caller's array must hold that many even where alpha does not matter.
Colour ColourOf(const GLfloat* values) { return {values[0], values[1], values[2], values[3]}; }

// The client array `array` names, and its attribute slot.
std::pair<ArrayPointer*, GLuint> ClientArray(GLenum array) {
    FixedState& s = State();
    switch (array) {
        case GL_VERTEX_ARRAY: return {&s.vertexArray, attributeVertex};
        case GL_NORMAL_ARRAY: return {&s.normalArray, attributeNormal};
        case GL_TEXTURE_COORD_ARRAY: return {&s.texCoordArray, attributeTexCoord};
        default: return {nullptr, 0};
    }
}

GLuint BoundTexture(GLenum target) {
    GLint name = 0;
    glGetIntegerv(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_CUBE_MAP,
                  &name);
    return static_cast<GLuint>(name);
}

}  // namespace

namespace gl {

void Enable(GLenum cap) { SetCapability(cap, true); }
void Disable(GLenum cap) { SetCapability(cap, false); }

void PushAttrib(GLbitfield mask) {
    // Only the enable bits are ever saved by the show.
    if (mask & GL_ENABLE_BIT) State().attribStack.push_back(State().enabled);
}

void PopAttrib() {
    FixedState& s = State();
    // A pop without a push is ignored.
    if (s.attribStack.empty()) return;
    const EnableBits saved = s.attribStack.back();
    s.attribStack.pop_back();
    // The driver's capabilities are restored first, by real calls and only where they differ.
    // SetCapability writes to this same map during the loop, but to a key already in it, so
    // nothing is inserted and the iteration stays valid.
    for (const auto& [cap, on] : s.enabled.driver) {
        const auto was = saved.driver.find(cap);
        // A capability first set after the push is missing from the saved copy and goes back to
        // off. If blending was enabled only since then, it is disabled here and stays in the map
        // as false.
        const bool restored = was != saved.driver.end() && was->second;
        if (restored != on) SetCapability(cap, restored);
    }
    // Kept aside because the assignment below replaces all the bits at once; this map already
    // matches the driver and also knows the capabilities that the saved copy lacks.
    const std::map<GLenum, bool> driver = s.enabled.driver;
    s.enabled = saved;
    s.enabled.driver = driver;
    Changed();
}

void ActiveTexture(GLenum unit) {
    // The clamp keeps the index inside the arrays held per unit: GL_TEXTURE0 + 9 is recorded as
    // unit 7, and a value below GL_TEXTURE0 wraps, turns negative in the cast and becomes 0. The
    // driver is given the unit as it came.
    State().activeUnit = std::clamp(static_cast<int>(unit - GL_TEXTURE0), 0, textureUnits - 1);
    glActiveTexture(unit);
}

void DrawBuffer(GLenum buffer) {
    // ES names one buffer per attachment: the one asked for, none on those before it.
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    // The window's framebuffer takes a single entry, as does GL_NONE, which lies outside the
    // attachment range.
    if (framebuffer == 0 || buffer < GL_COLOR_ATTACHMENT0 || buffer > GL_COLOR_ATTACHMENT15) {
        glDrawBuffers(1, &buffer);
        return;
    }
    const GLuint index = buffer - GL_COLOR_ATTACHMENT0;
    // For GL_COLOR_ATTACHMENT2 the list is none, none, attachment 2, as ES accepts attachment i
    // only at position i.
    std::vector<GLenum> buffers(index + 1, GL_NONE);
    buffers[index] = buffer;
    glDrawBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
}

// Programs have to be chosen through here: draws go by the recorded name, and 0 returns to the
// fixed pipeline.
void UseProgram(GLuint program) {
    State().program = program;
    glUseProgram(program);
}

void LinkProgram(GLuint program) {
    // Attribute locations take effect only at the next link, so they are bound first. They are the
    // slots that the client arrays and DrawVertices fill; names that the program does not use do
    // no harm.
    glBindAttribLocation(program, attributeVertex, "ff_Vertex");
    glBindAttribLocation(program, attributeNormal, "ff_Normal");
    glBindAttribLocation(program, attributeTexCoord, "ff_MultiTexCoord0");
    glLinkProgram(program);
}

void MatrixMode(GLenum mode) { State().matrixMode = mode; }
void LoadIdentity() {
    CurrentMatrix() = Matrix4{};
    Changed();
}

void PushMatrix() {
    std::vector<Matrix4>& stack = CurrentStack();
    // The copy leaves the current matrix as it was, so no change is counted.
    if (stack.size() < stackDepth) stack.push_back(stack.back());
}

void PopMatrix() {
    std::vector<Matrix4>& stack = CurrentStack();
    // The last matrix is never removed, which keeps back() valid on every stack.
    if (stack.size() > 1) stack.pop_back();
    Changed();
}

void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    MultiplyCurrent(Rotation(angle, x, y, z));
}
void Translatef(GLfloat x, GLfloat y, GLfloat z) { MultiplyCurrent(Translation(x, y, z)); }
void Scalef(GLfloat x, GLfloat y, GLfloat z) { MultiplyCurrent(Scaling(x, y, z)); }
void Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
           GLdouble zFar) {
    MultiplyCurrent(Orthographic(left, right, bottom, top, zNear, zFar));
}
void Perspective(GLdouble fovY, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    // The leading :: picks the function that builds the matrix; without it the name would find
    // this function itself.
    MultiplyCurrent(::Perspective(fovY, aspect, zNear, zFar));
}

// Vertices from a Begin that never reached its End are discarded.
void Begin(GLenum mode) {
    State().primitive = mode;
    State().vertices.clear();
}

void End() {
    FixedState& s = State();
    // Quads leave Triangles as separate triangles; other primitives are drawn under their own
    // mode.
    const GLenum mode = s.primitive == GL_QUADS ? GL_TRIANGLES : s.primitive;
    const std::vector<Vertex> vertices = Triangles(s.primitive, s.vertices);
    s.vertices.clear();
    if (!s.batching) {
        DrawVertices(mode, vertices, s.modelView.back());
        return;
    }
    // A batch holds triangles only; its vertices are carried into eye space now, while
    // their modelview is current.
    const Matrix4& modelView = s.modelView.back();
    // Worked out once for the primitive, as the modelview is the same for all its vertices.
    const std::array<float, 9> normals = NormalMatrix(modelView);
    if (mode == GL_TRIANGLES) {
        for (const Vertex& v : vertices) s.batch.push_back(InEyeSpace(v, modelView, normals));
    } else {
        // A strip: each of its triangles in turn.
        for (size_t i = 2; i < vertices.size(); ++i) {
            // Every second triangle of a strip has its first two corners swapped to keep one
            // winding: i = 2 gives vertices 0, 1, 2, and i = 3 gives 2, 1, 3.
            const bool even = i % 2 == 0;
            const Vertex& a = vertices[even ? i - 2 : i - 1];
            const Vertex& b = vertices[even ? i - 1 : i - 2];
            for (const Vertex* v : {&a, &b, &vertices[i]}) {
                s.batch.push_back(InEyeSpace(*v, modelView, normals));
            }
        }
    }
}

void Vertex2f(GLfloat x, GLfloat y) { AddVertex(x, y, 0.0f); }
void Vertex3f(GLfloat x, GLfloat y, GLfloat z) { AddVertex(x, y, z); }
void Vertex3fv(const GLfloat* v) { AddVertex(v[0], v[1], v[2]); }

void TexCoord2f(GLfloat s, GLfloat t) {
    float* c = State().texCoord;
    c[0] = s;
    c[1] = t;
    // The current coordinate has four parts; setting two resets the others to 0 and 1, as the GL
    // does.
    c[2] = 0.0f;
    c[3] = 1.0f;
}

void TexCoord2d(GLdouble s, GLdouble t) {
    TexCoord2f(static_cast<GLfloat>(s), static_cast<GLfloat>(t));
}

// No change is counted: the normal is a vertex attribute and no uniform holds it.
void Normal3fv(const GLfloat* n) { std::copy(n, n + 3, State().normal); }

void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    State().color = {r, g, b, a};
    TrackColor();
}

// Until EndBatch, End gathers triangles and draws nothing. Only the modelview may differ between
// the primitives: the projection, material, lights, fog and textures in force at EndBatch apply to
// the whole batch, while colours and normals are kept per vertex.
void BeginBatch() {
    State().batching = true;
    State().batch.clear();
}

void EndBatch() {
    FixedState& s = State();
    s.batching = false;
    // The vertices are in eye space already, so the modelview is the identity; the last argument
    // makes PrepareDraw upload it even when the version has not moved.
    DrawVertices(GL_TRIANGLES, s.batch, Matrix4{}, true);
    s.batch.clear();
}

void Lightfv(GLenum lightName, GLenum name, const GLfloat* values) {
    if (lightName < GL_LIGHT0 || lightName >= GL_LIGHT0 + maxFixedLights) return;
    Changed();
    Light& light = State().lights[lightName - GL_LIGHT0];
    const Matrix4& modelView = State().modelView.back();
    switch (name) {
        case GL_AMBIENT: light.ambient = ColourOf(values); break;
        case GL_DIFFUSE: light.diffuse = ColourOf(values); break;
        case GL_SPECULAR: light.specular = ColourOf(values); break;
        case GL_POSITION: {
            // Under a modelview that moves by -5 in z, a lamp at (1, 2, 3, 1) is stored as (1, 2,
            // -2, 1). With w = 0 the position is a direction and the translation drops out: (1, 2,
            // 3, 0) stays as it is.
            const std::array<float, 4> eye = Transform(modelView, values);
            light.position = {eye[0], eye[1], eye[2], eye[3]};
            break;
        }
        case GL_SPOT_DIRECTION: {
            // With w at 0 only the rotation and scale act on the direction, not the translation;
            // three values are enough from the caller.
            const float direction[4] = {values[0], values[1], values[2], 0.0f};
            const std::array<float, 4> eye = Transform(modelView, direction);
            light.spotDirection = {eye[0], eye[1], eye[2]};
            break;
        }
        case GL_SPOT_EXPONENT: light.spotExponent = values[0]; break;
        case GL_SPOT_CUTOFF: light.spotCutoff = values[0]; break;
        case GL_CONSTANT_ATTENUATION: light.attenuation[0] = values[0]; break;
        case GL_LINEAR_ATTENUATION: light.attenuation[1] = values[0]; break;
        case GL_QUADRATIC_ATTENUATION: light.attenuation[2] = values[0]; break;
        default: break;
    }
}

void LightModelfv(GLenum name, const GLfloat* values) {
    Changed();
    if (name == GL_LIGHT_MODEL_AMBIENT) State().sceneAmbient = ColourOf(values);
}

void Materialfv(GLenum face, GLenum name, const GLfloat* values) {
    if (face == GL_BACK) return;  // no two-sided lighting: only the front is ever lit
    Changed();
    Material& m = State().material;
    switch (name) {
        case GL_EMISSION: m.emission = ColourOf(values); break;
        case GL_AMBIENT: m.ambient = ColourOf(values); break;
        case GL_DIFFUSE: m.diffuse = ColourOf(values); break;
        case GL_SPECULAR: m.specular = ColourOf(values); break;
        case GL_AMBIENT_AND_DIFFUSE:
            m.ambient = ColourOf(values);
            m.diffuse = ColourOf(values);
            break;
        case GL_SHININESS: m.shininess = values[0]; break;
        default: break;
    }
}

void Materialf(GLenum face, GLenum name, GLfloat value) {
    // Filled up to four values, so that Materialfv stays inside the array even for a name that it
    // reads as a colour.
    const GLfloat values[4] = {value, 0.0f, 0.0f, 0.0f};
    Materialfv(face, name, values);
}

void ColorMaterial(GLenum, GLenum mode) {
    Changed();
    State().colorMaterialMode = mode;
    // If tracking is on, the newly chosen component takes the current colour at once; the one
    // followed before keeps the last colour it was given.
    TrackColor();
}

void Fogi(GLenum name, GLint value) {
    Changed();
    if (name == GL_FOG_MODE) State().fogMode = static_cast<GLenum>(value);
}

void Fogf(GLenum name, GLfloat value) {
    Changed();
    FixedState& s = State();
    if (name == GL_FOG_DENSITY) s.fogDensity = value;
    if (name == GL_FOG_START) s.fogStart = value;
    if (name == GL_FOG_END) s.fogEnd = value;
    // Mode names are small whole numbers, which a float holds exactly, so the cast back gives the
    // same name.
    if (name == GL_FOG_MODE) s.fogMode = static_cast<GLenum>(value);
}

void Fogfv(GLenum name, const GLfloat* values) {
    Changed();
    if (name == GL_FOG_COLOR) {
        State().fogColor = ColourOf(values);
    } else {
        // Everything but the colour is a single number.
        Fogf(name, values[0]);
    }
}

void TexEnvf(GLenum, GLenum name, GLfloat value) {
    Changed();
    if (name == GL_TEXTURE_ENV_MODE) {
        State().environment[State().activeUnit] = static_cast<GLenum>(value);
    }
}

void TexGeni(GLenum coord, GLenum name, GLint value) {
    Changed();
    if (name != GL_TEXTURE_GEN_MODE || coord < GL_S || coord > GL_R) return;
    // S, T and R are consecutive names, so R is index 2; the check above turns away names outside
    // them.
    State().texGenMode[State().activeUnit][coord - GL_S] = value;
}

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
    // An alpha-only picture becomes luminance 1 with its alpha: modulated, it scales the
    // fragment's alpha and leaves its colour, as the fixed pipeline does an alpha texture.
    std::vector<uint8_t> expanded;
    if (format == GL_ALPHA) {
        internalFormat = GL_LUMINANCE_ALPHA;
        format = GL_LUMINANCE_ALPHA;
        if (pixels) {
            const auto* alpha = static_cast<const uint8_t*>(pixels);
            // Two bytes for each pixel: alphas 10 and 200 become 255, 10, 255, 200. The source is
            // read as one byte per pixel with no gaps between rows.
            expanded.resize(static_cast<size_t>(width) * height * 2);
            for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
                expanded[2 * i] = 255;
                expanded[2 * i + 1] = alpha[i];
            }
            // The vector is declared outside this block because pixels points into it until
            // glTexImage2D has copied the data.
            pixels = expanded.data();
            // The expanded rows have no padding: a width of 3 makes rows of 6 bytes, which the
            // default alignment of 4 would read as 8.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        }
    }
    // Unsized storage takes the data's own format; RGBA of undefined floats is RGBA8.
    if (internalFormat == GL_RGBA && format == GL_RGB) internalFormat = GL_RGB;
    // Only without pixels; when there are some, the type describes the data in memory and has to
    // stay.
    if (internalFormat == GL_RGBA && type == GL_FLOAT && !pixels) type = GL_UNSIGNED_BYTE;
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    // The smaller levels are built from level 0, so they are made anew each time it is replaced. A
    // texture that was never marked is entered as false by the lookup.
    if (target == GL_TEXTURE_2D && level == 0 && State().generateMipmap[BoundTexture(target)]) {
        glGenerateMipmap(target);
    }
}

void TexParameteri(GLenum target, GLenum name, GLint value) {
    if (name == GL_GENERATE_MIPMAP) {
        // ES has no such parameter, so the wish is noted for the texture bound now and acted on by
        // TexImage2D; it has to be set before the upload to have an effect.
        State().generateMipmap[BoundTexture(target)] = value != 0;
        return;
    }
    if (value == GL_CLAMP) value = GL_CLAMP_TO_EDGE;
    glTexParameteri(target, name, value);
}

void TexParameterf(GLenum target, GLenum name, GLfloat value) {
    // Filter and wrap names survive the trip through float unchanged; a value with a fraction
    // loses it, so 2.5 becomes 2.
    TexParameteri(target, name, static_cast<GLint>(value));
}

void EnableClientState(GLenum array) {
    const auto [pointer, slot] = ClientArray(array);
    // Arrays that this layer does not know are ignored.
    if (!pointer) return;
    pointer->enabled = true;
    glEnableVertexAttribArray(slot);
}

void DisableClientState(GLenum array) {
    const auto [pointer, slot] = ClientArray(array);
    if (!pointer) return;
    pointer->enabled = false;
    glDisableVertexAttribArray(slot);
}

void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    // With a buffer bound to GL_ARRAY_BUFFER the pointer is an offset into it, and GL remembers
    // that buffer for the slot; so the buffer must be bound before this call.
    glVertexAttribPointer(attributeVertex, size, type, GL_FALSE, stride, pointer);
}

void NormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    glVertexAttribPointer(attributeNormal, 3, type, GL_FALSE, stride, pointer);
}

void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    glVertexAttribPointer(attributeTexCoord, size, type, GL_FALSE, stride, pointer);
}

// Draws at once even between BeginBatch and EndBatch; only immediate mode is gathered.
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    FixedState& s = State();
    // What a disabled array leaves is the current value, as a constant attribute.
    if (!s.normalArray.enabled) glVertexAttrib3fv(attributeNormal, s.normal);
    if (!s.texCoordArray.enabled) glVertexAttrib4fv(attributeTexCoord, s.texCoord);
    // Constant attributes belong to the context and are not covered by the version count, so they
    // are given at every draw.
    glVertexAttrib4fv(attributeColor, s.color.data());
    PrepareDraw(s.modelView.back());
    glDrawElements(mode, count, type, indices);
    FinishDraw();
}

}  // namespace gl
