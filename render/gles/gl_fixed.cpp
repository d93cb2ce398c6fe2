// The fixed-function facade on OpenGL ES 3.0: the pipeline's state kept here as the GL
// keeps it (matrix stacks, enable bits and their push and pop, eight lights with positions
// taken through the modelview current when they are set, the material and colour
// tracking, fog, the texture environment and generation), immediate mode gathered into a
// ring of buffer space and drawn as late as it can be, client arrays as vertex attributes.
// Every draw goes through one program, the show's own in use or the generated one for the
// state of the moment (fixed_program.h), given the state its ff_ names read.
// The layer knows what it has bound (program, vertex arrays, textures, the texture unit,
// the capabilities) and sets only what changed; it asks the GL nothing in a frame. What it
// holds back is drawn before anything that could change how it is drawn: every facade call
// that changes state draws it first, and so does every other GL call (gl_calls.h).
#define TOLLENVARINE_GL_LAYER
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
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

struct Light {
    Colour ambient{0, 0, 0, 1};
    Colour diffuse{0, 0, 0, 1};
    Colour specular{0, 0, 0, 1};
    Colour position{0, 0, 1, 0};
    std::array<float, 3> spotDirection{0, 0, -1};
    float spotExponent = 0.0f;
    float spotCutoff = 180.0f;
    std::array<float, 3> attenuation{1, 0, 0};  // constant, linear, quadratic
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

// What is bound in the GL, as the layer last set it: nothing else sets these (the calls are
// the facade's alone), so the shadow is the truth. Textures are never deleted.
struct Bound {
    GLuint program = 0;
    GLuint vertexArray = 0;  // 0: the show's client arrays; else the layer's stream
    int unit = 0;
    std::array<std::array<GLuint, 2>, textureUnits> textures{};  // 2D, cube map
    std::array<bool, 3> showArrays{};  // vertex, normal, texture coordinate enabled in array 0
    // The constant attributes a draw of the show's arrays takes where an array is off, from
    // the GL's own start (0, 0, 0, 1). A draw from arrays leaves the attributes it read from
    // them undefined: after one of the layer's own, they are set again.
    std::array<float, 3> normal{0, 0, 0};
    std::array<float, 4> texCoord{0, 0, 0, 1};
    std::array<float, 4> color{0, 0, 0, 1};
    bool constantsKnown = true;
};

// The immediate-mode vertices: a ring of buffer space written from its last end on (and
// orphaned when it wraps, so that no draw still reading it waits), drawn through an array
// object of its own whose attributes point at the ring's start once and for all.
struct Ring {
    GLuint buffer = 0;
    size_t capacity = 0, next = 0;  // in items
};
struct Stream {
    Ring vertices, indices;
    GLuint vertexArray = 0;
};

// Triangles to draw: vertices, and the corners as indices into them.
struct Shape {
    std::vector<Vertex> vertices;
    std::vector<GLuint> indices;
};

struct FixedState {
    GLenum matrixMode = GL_MODELVIEW;
    std::vector<Matrix4> modelView{Matrix4{}};
    std::vector<Matrix4> projection{Matrix4{}};
    std::array<std::vector<Matrix4>, textureUnits> texture;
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
    Shape batch;                   // in eye space, drawn at EndBatch
    Shape held;                    // what End gathered and has not drawn

    std::array<bool, 3> showArrays{};       // the client arrays as the show has them
    std::map<GLuint, bool> generateMipmap;  // textures whose uploads build their mipmaps

    // Counts every change to what the programs' uniforms hold (matrices, lights, material,
    // fog, enable bits), so that a draw leaves a program's uniforms alone when nothing has
    // changed since they were given: the tunnel draws a thousand strips in one state.
    uint64_t version = 1;
    std::map<GLuint, uint64_t> given;  // the version each program was last given
    FixedKey key;                      // the generated program's, as of keyVersion
    uint64_t keyVersion = 0;

    Bound bound;
    Stream stream;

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

void DrawHeld();

// Before any change to what a draw reads: what is held is drawn as it was given, and the
// programs' uniforms are out of date.
void Changing() {
    DrawHeld();
    ++State().version;
}

std::vector<Matrix4>& CurrentStack() {
    FixedState& s = State();
    if (s.matrixMode == GL_PROJECTION) return s.projection;
    if (s.matrixMode == GL_TEXTURE) return s.texture[s.bound.unit];
    return s.modelView;
}

Matrix4& CurrentMatrix() { return CurrentStack().back(); }

void MultiplyCurrent(const Matrix4& by) {
    Changing();
    CurrentMatrix() = CurrentMatrix() * by;
}

// The material components that colour tracking follows, set to the current colour.
void TrackColor() {
    FixedState& s = State();
    if (!s.enabled.colorMaterial) return;
    Changing();
    const uint8_t tracked = TrackedComponents(s.colorMaterialMode);
    if (tracked & trackedAmbient) s.material.ambient = s.color;
    if (tracked & trackedDiffuse) s.material.diffuse = s.color;
    if (tracked & trackedSpecular) s.material.specular = s.color;
    if (tracked & trackedEmission) s.material.emission = s.color;
}

// --- What is bound ------------------------------------------------------------------------

void BindProgram(GLuint program) {
    Bound& b = State().bound;
    if (b.program == program) return;
    b.program = program;
    glUseProgram(program);
}

void BindVertexArray(GLuint vertexArray) {
    Bound& b = State().bound;
    if (b.vertexArray == vertexArray) return;
    b.vertexArray = vertexArray;
    glBindVertexArray(vertexArray);
}

// The show's client arrays, bound for a change or a draw of them.
void UseShowArrays() { BindVertexArray(0); }

void SetShowArray(GLuint slot, bool on) {
    bool& enabled = State().bound.showArrays[slot];
    if (enabled == on) return;
    enabled = on;
    if (on) {
        glEnableVertexAttribArray(slot);
    } else {
        glDisableVertexAttribArray(slot);
    }
}

template <size_t N>
void SetConstantAttribute(GLuint slot, std::array<float, N>& shadow, const float* value) {
    if (State().bound.constantsKnown && std::equal(shadow.begin(), shadow.end(), value)) return;
    std::copy(value, value + N, shadow.begin());
    if constexpr (N == 3) {
        glVertexAttrib3fv(slot, value);
    } else {
        glVertexAttrib4fv(slot, value);
    }
}

// --- The state a program is given -----------------------------------------------------------

// The capability's bit here, or null for one that ES has itself.
bool* FixedBit(GLenum cap) {
    EnableBits& e = State().enabled;
    const int unit = State().bound.unit;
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
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + maxFixedLights) return &e.lights[cap - GL_LIGHT0];
    return nullptr;
}

void SetCapability(GLenum cap, bool on) {
    FixedState& s = State();
    if (bool* bit = FixedBit(cap)) {
        if (*bit == on) return;
        Changing();
        *bit = on;
        if (cap == GL_COLOR_MATERIAL && on) TrackColor();
        return;
    }
    const auto known = s.enabled.driver.find(cap);
    if (known != s.enabled.driver.end() && known->second == on) return;
    DrawHeld();
    s.enabled.driver[cap] = on;
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

FixedKey KeyOf(const FixedState& s) {
    const EnableBits& e = s.enabled;
    FixedKey key;
    key.lighting = e.lighting;
    for (int i = 0; i < maxFixedLights; ++i) {
        if (e.lights[i]) key.lights = static_cast<uint8_t>(key.lights | (1 << i));
    }
    if (e.lighting && e.colorMaterial) key.tracked = TrackedComponents(s.colorMaterialMode);
    key.normalize = e.normalize;
    // A cube map wins over a 2D texture on the same unit, as in the fixed pipeline.
    key.texturing = e.textureCube[0]   ? FixedTexturing::CubeMap
                    : e.texture2D[0] ? FixedTexturing::Texture2D
                                     : FixedTexturing::None;
    key.environment = s.environment[0] == GL_REPLACE ? FixedEnvironment::Replace
                                                      : FixedEnvironment::Modulate;
    for (int c = 0; c < 3; ++c) {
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

// One uniform a program reads through its ff_ names: where (-1: the program does not read
// it) and what it was last given, so that it is given again only when that changes.
template <size_t N>
struct Slot {
    GLint at = -1;
    std::array<float, N> value{};
    bool given = false;
};

struct LightSlots {
    Slot<4> ambient, diffuse, specular, position;
    Slot<3> spotDirection;
    Slot<1> spotExponent, spotCutoff, constant, linear, quadratic;
};

// The table of a program's slots: the generated programs and the show's own are looked up
// and fed alike.
struct ProgramSlots {
    Slot<16> modelView, projection, modelViewProjection, textureMatrix;
    Slot<9> normalMatrix;
    LightSlots lights[maxFixedLights];
    Slot<4> emission, ambient, diffuse, specular;
    Slot<1> shininess;
    Slot<4> lightModelAmbient, sceneColor, fogColor;
    Slot<1> fogDensity, fogStart, fogEnd;
};

// Asked of the GL once a program, when it is linked.
ProgramSlots& SlotsOf(GLuint program) {
    static std::map<GLuint, ProgramSlots> known;
    const auto found = known.find(program);
    if (found != known.end()) return found->second;
    ProgramSlots& p = known[program];
    const auto look = [&](auto& slot, const std::string& name) {
        slot.at = glGetUniformLocation(program, name.c_str());
    };
    look(p.modelView, "ff_ModelViewMatrix");
    look(p.projection, "ff_ProjectionMatrix");
    look(p.modelViewProjection, "ff_ModelViewProjectionMatrix");
    look(p.normalMatrix, "ff_NormalMatrix");
    look(p.textureMatrix, "ff_TextureMatrix0");
    for (int i = 0; i < maxFixedLights; ++i) {
        const std::string light = "ff_LightSource[" + std::to_string(i) + "].";
        LightSlots& l = p.lights[i];
        look(l.ambient, light + "ambient");
        look(l.diffuse, light + "diffuse");
        look(l.specular, light + "specular");
        look(l.position, light + "position");
        look(l.spotDirection, light + "spotDirection");
        look(l.spotExponent, light + "spotExponent");
        look(l.spotCutoff, light + "spotCutoff");
        look(l.constant, light + "constantAttenuation");
        look(l.linear, light + "linearAttenuation");
        look(l.quadratic, light + "quadraticAttenuation");
    }
    look(p.emission, "ff_FrontMaterial.emission");
    look(p.ambient, "ff_FrontMaterial.ambient");
    look(p.diffuse, "ff_FrontMaterial.diffuse");
    look(p.specular, "ff_FrontMaterial.specular");
    look(p.shininess, "ff_FrontMaterial.shininess");
    look(p.lightModelAmbient, "ff_LightModel.ambient");
    look(p.sceneColor, "ff_FrontLightModelProduct.sceneColor");
    look(p.fogColor, "ff_Fog.color");
    look(p.fogDensity, "ff_Fog.density");
    look(p.fogStart, "ff_Fog.start");
    look(p.fogEnd, "ff_Fog.end");
    return p;
}

// Gives the bound program `value` for `slot`, unless the program does not read it or has it.
template <size_t N>
void Give(Slot<N>& slot, const float* value) {
    if (slot.at < 0 || (slot.given && std::equal(slot.value.begin(), slot.value.end(), value))) {
        return;
    }
    std::copy(value, value + N, slot.value.begin());
    slot.given = true;
    if constexpr (N == 1) glUniform1f(slot.at, value[0]);
    if constexpr (N == 3) glUniform3fv(slot.at, 1, value);
    if constexpr (N == 4) glUniform4fv(slot.at, 1, value);
    if constexpr (N == 9) glUniformMatrix3fv(slot.at, 1, GL_FALSE, value);
    if constexpr (N == 16) glUniformMatrix4fv(slot.at, 1, GL_FALSE, value);
}
void Give(Slot<1>& slot, float value) { Give(slot, &value); }

// Gives the bound `program` the state its ff_ names read, as the built-ins would hold it,
// with `modelView` for the modelview.
void GiveState(GLuint program, const Matrix4& modelView) {
    const FixedState& s = State();
    ProgramSlots& p = SlotsOf(program);
    const Matrix4& projection = s.projection.back();
    Give(p.modelView, modelView.m.data());
    Give(p.projection, projection.m.data());
    if (p.modelViewProjection.at >= 0) Give(p.modelViewProjection, (projection * modelView).m.data());
    if (p.normalMatrix.at >= 0) Give(p.normalMatrix, NormalMatrix(modelView).data());
    Give(p.textureMatrix, s.texture[0].back().m.data());
    for (int i = 0; i < maxFixedLights; ++i) {
        const Light& light = s.lights[i];
        LightSlots& l = p.lights[i];
        Give(l.ambient, light.ambient.data());
        Give(l.diffuse, light.diffuse.data());
        Give(l.specular, light.specular.data());
        Give(l.position, light.position.data());
        Give(l.spotDirection, light.spotDirection.data());
        Give(l.spotExponent, light.spotExponent);
        Give(l.spotCutoff, light.spotCutoff);
        Give(l.constant, light.attenuation[0]);
        Give(l.linear, light.attenuation[1]);
        Give(l.quadratic, light.attenuation[2]);
    }
    const Material& m = s.material;
    Give(p.emission, m.emission.data());
    Give(p.ambient, m.ambient.data());
    Give(p.diffuse, m.diffuse.data());
    Give(p.specular, m.specular.data());
    Give(p.shininess, m.shininess);
    Give(p.lightModelAmbient, s.sceneAmbient.data());
    if (p.sceneColor.at >= 0) {
        Colour scene;
        for (int c = 0; c < 3; ++c) scene[c] = m.emission[c] + m.ambient[c] * s.sceneAmbient[c];
        scene[3] = m.diffuse[3];
        Give(p.sceneColor, scene.data());
    }
    Give(p.fogColor, s.fogColor.data());
    Give(p.fogDensity, s.fogDensity);
    Give(p.fogStart, s.fogStart);
    Give(p.fogEnd, s.fogEnd);
}

// Binds the program a draw goes through and brings it up to the state's version, unless it
// is there already (a batch's identity modelview is not the state's: it is given, and given
// again after).
void PrepareDraw(const Matrix4& modelView, bool batch = false) {
    FixedState& s = State();
    if (s.program == 0 && s.keyVersion != s.version) {
        s.key = KeyOf(s);
        s.keyVersion = s.version;
    }
    const GLuint program = s.program != 0 ? s.program : FixedProgramFor(s.key);
    BindProgram(program);
    uint64_t& given = s.given[program];
    if (!batch && given == s.version) return;
    given = batch ? 0 : s.version;
    GiveState(program, modelView);
}

// --- Immediate mode ---------------------------------------------------------------------------

// The ring's array object and its first space, made once (the one time the layer asks the
// GL what it has bound, so as to leave the array buffer as it was). The vertex ring stays
// bound to the copy-write target, which nothing else uses, to be written; the index ring is
// the array object's own element buffer.
void OpenStream() {
    Stream& st = State().stream;
    if (st.vertexArray != 0) return;
    glGenBuffers(1, &st.vertices.buffer);
    glGenBuffers(1, &st.indices.buffer);
    glGenVertexArrays(1, &st.vertexArray);
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    BindVertexArray(st.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, st.vertices.buffer);
    const auto attribute = [](GLuint slot, GLint size, size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(attributeVertex, 4, offsetof(Vertex, position));
    attribute(attributeNormal, 3, offsetof(Vertex, normal));
    attribute(attributeTexCoord, 4, offsetof(Vertex, texCoord));
    attribute(attributeColor, 4, offsetof(Vertex, color));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, st.indices.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glBindBuffer(GL_COPY_WRITE_BUFFER, st.vertices.buffer);
}

// Writes `count` items of `size` bytes into the ring bound to `target`, after those written
// since it was last orphaned, so that no draw still reading the ring is waited for; the
// index of the first. WebGL 2 maps no buffers: there the data is handed over to be copied.
GLuint Write(Ring& ring, GLenum target, const void* items, size_t count, size_t size) {
    if (ring.next + count > ring.capacity) {
        ring.capacity = std::max(ring.capacity * 2, std::max(count, size_t{1} << 16));
        glBufferData(target, static_cast<GLsizeiptr>(ring.capacity * size), nullptr, GL_STREAM_DRAW);
        ring.next = 0;
    }
    const auto offset = static_cast<GLintptr>(ring.next * size);
    const auto bytes = static_cast<GLsizeiptr>(count * size);
#ifdef TOLLENVARINE_WEBGL
    glBufferSubData(target, offset, bytes, items);
#else
    if (void* region = glMapBufferRange(target, offset, bytes,
                                        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                            GL_MAP_UNSYNCHRONIZED_BIT)) {
        std::memcpy(region, items, static_cast<size_t>(bytes));
        glUnmapBuffer(target);
    }
#endif
    const auto first = static_cast<GLuint>(ring.next);
    ring.next += count;
    return first;
}

// Draws triangles from the ring: the shape's vertices once each, and its corners as indices
// into them, so that a strip's vertices are shaded once, as a strip's are.
void DrawShape(const Shape& shape, const Matrix4& modelView, bool batch = false) {
    if (shape.indices.empty()) return;
    // The program first: making one goes through calls that bind the show's arrays again.
    PrepareDraw(modelView, batch);
    OpenStream();
    Stream& st = State().stream;
    const GLuint first = Write(st.vertices, GL_COPY_WRITE_BUFFER, shape.vertices.data(),
                               shape.vertices.size(), sizeof(Vertex));
    std::vector<GLuint> indices(shape.indices);
    for (GLuint& index : indices) index += first;
    BindVertexArray(st.vertexArray);
    const GLuint at = Write(st.indices, GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size(),
                            sizeof(GLuint));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(at * sizeof(GLuint)));
    State().bound.constantsKnown = false;
}

// Adds the block's vertices, given for `mode`, to `shape` as triangles: quads split along
// their first diagonal, as the fixed pipeline splits them; a strip's triangles each in turn
// with the strip's winding.
void AddBlock(Shape& shape, GLenum mode, const std::vector<Vertex>& vertices) {
    const auto base = static_cast<GLuint>(shape.vertices.size());
    shape.vertices.insert(shape.vertices.end(), vertices.begin(), vertices.end());
    const auto n = static_cast<GLuint>(vertices.size());
    if (mode == GL_QUADS) {
        for (GLuint q = 0; q + 3 < n; q += 4) {
            for (GLuint corner : {0u, 1u, 2u, 0u, 2u, 3u}) shape.indices.push_back(base + q + corner);
        }
    } else if (mode == GL_TRIANGLE_STRIP) {
        for (GLuint i = 2; i < n; ++i) {
            const bool even = i % 2 == 0;
            shape.indices.push_back(base + (even ? i - 2 : i - 1));
            shape.indices.push_back(base + (even ? i - 1 : i - 2));
            shape.indices.push_back(base + i);
        }
    } else {
        for (GLuint i = 0; i < n; ++i) shape.indices.push_back(base + i);
    }
}

// What End gathered is drawn, in the state it was given in: nothing has changed since, or
// it would have been drawn then.
void DrawHeld() {
    FixedState& s = State();
    if (s.held.indices.empty()) return;
    Shape held;
    std::swap(held, s.held);
    DrawShape(held, s.modelView.back());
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

// The attribute slot of a client array; -1 for one the layer does not have.
int ArraySlot(GLenum array) {
    switch (array) {
        case GL_VERTEX_ARRAY: return attributeVertex;
        case GL_NORMAL_ARRAY: return attributeNormal;
        case GL_TEXTURE_COORD_ARRAY: return attributeTexCoord;
        default: return -1;
    }
}

}  // namespace

namespace gl {

void DrawPending() {
    DrawHeld();
    // Whatever comes next may touch the show's arrays (an element buffer is the array
    // object's), so they are bound again.
    UseShowArrays();
}

void Enable(GLenum cap) { SetCapability(cap, true); }
void Disable(GLenum cap) { SetCapability(cap, false); }

void PushAttrib(GLbitfield mask) {
    // Only the enable bits are ever saved by the show.
    if (mask & GL_ENABLE_BIT) State().attribStack.push_back(State().enabled);
}

void PopAttrib() {
    FixedState& s = State();
    if (s.attribStack.empty()) return;
    Changing();
    const EnableBits saved = s.attribStack.back();
    s.attribStack.pop_back();
    for (const auto& [cap, on] : std::map<GLenum, bool>(s.enabled.driver)) {
        const auto was = saved.driver.find(cap);
        SetCapability(cap, was != saved.driver.end() && was->second);
    }
    const std::map<GLenum, bool> driver = s.enabled.driver;
    s.enabled = saved;
    s.enabled.driver = driver;
}

void ActiveTexture(GLenum unit) {
    const int index = std::clamp(static_cast<int>(unit - GL_TEXTURE0), 0, textureUnits - 1);
    Bound& b = State().bound;
    if (b.unit == index) return;
    DrawHeld();
    b.unit = index;
    glActiveTexture(unit);
}

void BindTexture(GLenum target, GLuint texture) {
    Bound& b = State().bound;
    GLuint& bound = b.textures[b.unit][target == GL_TEXTURE_CUBE_MAP ? 1 : 0];
    if (bound == texture) return;
    DrawHeld();
    bound = texture;
    glBindTexture(target, texture);
}

void DrawBuffer(GLenum buffer) {
    DrawHeld();
    // ES names one buffer per attachment of a framebuffer object: the one asked for, none
    // on those before it. The window's (GL_BACK, GL_NONE) is named alone.
    if (buffer < GL_COLOR_ATTACHMENT0 || buffer > GL_COLOR_ATTACHMENT15) {
        glDrawBuffers(1, &buffer);
        return;
    }
    const GLuint index = buffer - GL_COLOR_ATTACHMENT0;
    std::vector<GLenum> buffers(index + 1, GL_NONE);
    buffers[index] = buffer;
    glDrawBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
}

void UseProgram(GLuint program) {
    FixedState& s = State();
    if (s.program != program) {
        Changing();
        s.program = program;
    }
    // In use at once: the show sets its uniforms next. The fixed pipeline's program is
    // chosen at the draw.
    if (program != 0) BindProgram(program);
}

void LinkProgram(GLuint program) {
    glBindAttribLocation(program, attributeVertex, "ff_Vertex");
    glBindAttribLocation(program, attributeNormal, "ff_Normal");
    glBindAttribLocation(program, attributeTexCoord, "ff_MultiTexCoord0");
    glBindAttribLocation(program, attributeColor, "ff_Color");
    glLinkProgram(program);
    SlotsOf(program);  // asked now, not in a frame
}

void MatrixMode(GLenum mode) { State().matrixMode = mode; }
void LoadIdentity() {
    Changing();
    CurrentMatrix() = Matrix4{};
}

void PushMatrix() {
    std::vector<Matrix4>& stack = CurrentStack();
    // The copy leaves the current matrix as it was, so no change is counted.
    if (stack.size() < stackDepth) stack.push_back(stack.back());
}

void PopMatrix() {
    std::vector<Matrix4>& stack = CurrentStack();
    if (stack.size() < 2) return;
    Changing();
    stack.pop_back();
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
    std::vector<Vertex> vertices;
    vertices.swap(s.vertices);
    if (!s.batching) {
        AddBlock(s.held, s.primitive, vertices);
        return;
    }
    // A batch's vertices are carried into eye space now, while their modelview is current.
    const Matrix4& modelView = s.modelView.back();
    const std::array<float, 9> normals = NormalMatrix(modelView);
    for (Vertex& v : vertices) v = InEyeSpace(v, modelView, normals);
    AddBlock(s.batch, s.primitive, vertices);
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

void BeginBatch() {
    DrawHeld();
    State().batching = true;
    State().batch = {};
}

void EndBatch() {
    FixedState& s = State();
    s.batching = false;
    DrawShape(s.batch, Matrix4{}, true);
    s.batch = {};
}

void Lightfv(GLenum lightName, GLenum name, const GLfloat* values) {
    if (lightName < GL_LIGHT0 || lightName >= GL_LIGHT0 + maxFixedLights) return;
    Changing();
    Light& light = State().lights[lightName - GL_LIGHT0];
    const Matrix4& modelView = State().modelView.back();
    switch (name) {
        case GL_AMBIENT: light.ambient = ColourOf(values); break;
        case GL_DIFFUSE: light.diffuse = ColourOf(values); break;
        case GL_SPECULAR: light.specular = ColourOf(values); break;
        case GL_POSITION: {
            const std::array<float, 4> eye = Transform(modelView, values);
            light.position = {eye[0], eye[1], eye[2], eye[3]};
            break;
        }
        case GL_SPOT_DIRECTION: {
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
    Changing();
    if (name == GL_LIGHT_MODEL_AMBIENT) State().sceneAmbient = ColourOf(values);
}

void Materialfv(GLenum face, GLenum name, const GLfloat* values) {
    if (face == GL_BACK) return;  // no two-sided lighting: only the front is ever lit
    Changing();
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
    Changing();
    State().colorMaterialMode = mode;
    TrackColor();
}

void Fogi(GLenum name, GLint value) {
    Changing();
    if (name == GL_FOG_MODE) State().fogMode = static_cast<GLenum>(value);
}

void Fogf(GLenum name, GLfloat value) {
    Changing();
    FixedState& s = State();
    if (name == GL_FOG_DENSITY) s.fogDensity = value;
    if (name == GL_FOG_START) s.fogStart = value;
    if (name == GL_FOG_END) s.fogEnd = value;
    if (name == GL_FOG_MODE) s.fogMode = static_cast<GLenum>(value);
}

void Fogfv(GLenum name, const GLfloat* values) {
    if (name == GL_FOG_COLOR) {
        Changing();
        State().fogColor = ColourOf(values);
    } else {
        Fogf(name, values[0]);
    }
}

void TexEnvf(GLenum, GLenum name, GLfloat value) {
    Changing();
    if (name == GL_TEXTURE_ENV_MODE) {
        State().environment[State().bound.unit] = static_cast<GLenum>(value);
    }
}

void TexGeni(GLenum coord, GLenum name, GLint value) {
    Changing();
    if (name != GL_TEXTURE_GEN_MODE || coord < GL_S || coord > GL_R) return;
    State().texGenMode[State().bound.unit][coord - GL_S] = value;
}

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
    DrawHeld();
    // An alpha-only picture becomes luminance 1 with its alpha: modulated, it scales the
    // fragment's alpha and leaves its colour, as the fixed pipeline does an alpha texture.
    std::vector<uint8_t> expanded;
    if (format == GL_ALPHA) {
        internalFormat = GL_LUMINANCE_ALPHA;
        format = GL_LUMINANCE_ALPHA;
        if (pixels) {
            const auto* alpha = static_cast<const uint8_t*>(pixels);
            expanded.resize(static_cast<size_t>(width) * height * 2);
            for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
                expanded[2 * i] = 255;
                expanded[2 * i + 1] = alpha[i];
            }
            pixels = expanded.data();
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        }
    }
    // Unsized storage takes the data's own format; RGBA of undefined floats is RGBA8.
    if (internalFormat == GL_RGBA && format == GL_RGB) internalFormat = GL_RGB;
    if (internalFormat == GL_RGBA && type == GL_FLOAT && !pixels) type = GL_UNSIGNED_BYTE;
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    const Bound& b = State().bound;
    if (target == GL_TEXTURE_2D && level == 0 && State().generateMipmap[b.textures[b.unit][0]]) {
        glGenerateMipmap(target);
    }
}

void TexParameteri(GLenum target, GLenum name, GLint value) {
    DrawHeld();
    if (name == GL_GENERATE_MIPMAP) {
        const Bound& b = State().bound;
        State().generateMipmap[b.textures[b.unit][target == GL_TEXTURE_CUBE_MAP ? 1 : 0]] = value != 0;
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

// Taken up at the next draw of the show's arrays, the one draw that reads them: a mesh
// drawn after another leaves its arrays on, as they were.
void EnableClientState(GLenum array) {
    const int slot = ArraySlot(array);
    if (slot >= 0) State().showArrays[slot] = true;
}

void DisableClientState(GLenum array) {
    const int slot = ArraySlot(array);
    if (slot >= 0) State().showArrays[slot] = false;
}

void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    gl::DrawPending();
    glVertexAttribPointer(attributeVertex, size, type, GL_FALSE, stride, pointer);
}

void NormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    gl::DrawPending();
    glVertexAttribPointer(attributeNormal, 3, type, GL_FALSE, stride, pointer);
}

void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    gl::DrawPending();
    glVertexAttribPointer(attributeTexCoord, size, type, GL_FALSE, stride, pointer);
}

void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    gl::DrawPending();
    FixedState& s = State();
    for (GLuint slot = 0; slot < 3; ++slot) SetShowArray(slot, s.showArrays[slot]);
    // What a disabled array leaves is the current value, as a constant attribute.
    Bound& b = s.bound;
    if (!b.showArrays[attributeNormal]) SetConstantAttribute(attributeNormal, b.normal, s.normal);
    if (!b.showArrays[attributeTexCoord]) {
        SetConstantAttribute(attributeTexCoord, b.texCoord, s.texCoord);
    }
    SetConstantAttribute(attributeColor, b.color, s.color.data());
    b.constantsKnown = true;
    PrepareDraw(s.modelView.back());
    glDrawElements(mode, count, type, indices);
}

}  // namespace gl
