// layer-probe: a table of small scenes drawn through the fixed-function facade, each into a
// picture of its own, so that the OpenGL ES build's layer can be set against the desktop
// pipeline case by case (tests/e2e/gles_layer_test.sh). Built the same in both builds; each
// case uses a part of the pipeline that the show relies on.
//
//   layer-probe OUT-DIR      writes OUT-DIR/CASE.png for every case, and their names
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/demo_host.h"
#include "render/gl_fixed.h"
#include "render/lights.h"
#include "render/mesh.h"
#include "render/shader.h"
#include "render/targets.h"
#include "render/textures.h"
#include "tools/png_file.h"

extern const char* const litVertexSource;
extern const char* const litFragmentSource;

namespace {

constexpr int width = 320;
constexpr int height = 240;

// A torus around z: `rings` around the tube, `sides` across it, texture coordinates
// running once around each way.
struct Torus {
    std::vector<float> positions, normals, texcoords;
    std::vector<uint32_t> indices;
};

Torus MakeTorus(float major, float minor, int rings, int sides) {
    Torus t;
    for (int i = 0; i <= rings; ++i) {
        const double u = 2.0 * std::numbers::pi * i / rings;
        for (int j = 0; j <= sides; ++j) {
            const double v = 2.0 * std::numbers::pi * j / sides;
            const double nx = std::cos(v) * std::cos(u), ny = std::cos(v) * std::sin(u);
            const double nz = std::sin(v);
            t.positions.insert(t.positions.end(),
                               {static_cast<float>(major * std::cos(u) + minor * nx),
                                static_cast<float>(major * std::sin(u) + minor * ny),
                                static_cast<float>(minor * nz)});
            t.normals.insert(t.normals.end(), {static_cast<float>(nx), static_cast<float>(ny),
                                               static_cast<float>(nz)});
            t.texcoords.insert(t.texcoords.end(), {static_cast<float>(i) / rings,
                                                   static_cast<float>(j) / sides});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            const auto a = static_cast<uint32_t>(i * (sides + 1) + j);
            const auto b = static_cast<uint32_t>((i + 1) * (sides + 1) + j);
            t.indices.insert(t.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return t;
}

const Torus torus = MakeTorus(1.0f, 0.4f, 48, 24);
MeshBuffer torusMesh;

// A checker of two colours, with mipmaps built at upload: the fixed pipeline's texture.
GLuint MakeChecker() {
    std::vector<uint8_t> rgb(64 * 64 * 3);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &rgb[(y * 64 + x) * 3];
            p[0] = dark ? 40 : 230;
            p[1] = dark ? 90 : 200;
            p[2] = dark ? 160 : 60;
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    gl::BindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return name;
}

// A soft round spot in alpha only, as the glyph atlas is: modulated, it leaves the colour.
GLuint MakeSpot() {
    std::vector<uint8_t> alpha(32 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double r = std::hypot(x - 15.5, y - 15.5) / 16.0;
            alpha[y * 32 + x] = static_cast<uint8_t>(std::lround(255.0 * std::max(0.0, 1.0 - r)));
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    gl::BindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, 32, 32, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                   alpha.data());
    return name;
}

GLuint checker = 0, spot = 0;

// The picture's own target: every case draws into one, as the tools do.
struct Target {
    GLuint framebuffer = 0, depth = 0;
    GLuint colour[2] = {};
};

Target MakeTarget(int attachments) {
    Target t;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    for (int i = 0; i < attachments; ++i) {
        glGenTextures(1, &t.colour[i]);
        gl::BindTexture(GL_TEXTURE_2D, t.colour[i]);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D,
                               t.colour[i], 0);
    }
    return t;
}

bool Save(const std::string& path, const Target& target, int attachment) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0 + attachment);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's first row is the bottom one; a picture file starts at the top.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* from = &rgba[((height - 1 - y) * width + x) * 4];
            std::copy(from, from + 3, &rgb[(y * width + x) * 3]);
        }
    }
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written = file >= 0 && WritePng(file, rgb.data(), width, height, 3);
    if (file >= 0) close(file);
    return written;
}

// Every case starts from the same state: the show's light rig, a clear picture, the
// perspective the scenes use.
void Begin(const Target& target, float r, float g, float b) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    ApplyLightPreset(presetMain);  // light 0, material, depth test, lighting, culling
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl::DrawBuffer(GL_COLOR_ATTACHMENT0);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ResetPerspective(45.0);
    gl::Translatef(0.0f, 0.0f, -4.0f);
}

void End() {
    for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_TEXTURE_2D, GL_NORMALIZE, GL_COLOR_MATERIAL,
                       GL_BLEND, GL_LIGHT1}) {
        gl::Disable(cap);
    }
    ReflectionMapping(false);
    gl::MatrixMode(GL_TEXTURE);
    gl::LoadIdentity();
    gl::MatrixMode(GL_MODELVIEW);
    gl::UseProgram(0);
}

// A positional spot light with attenuation beside the rig's directional one.
void SpotLight() {
    const GLfloat position[4] = {2.0f, 1.5f, 1.0f, 1.0f};
    const GLfloat direction[3] = {-2.0f, -1.5f, -5.0f};
    const GLfloat colour[4] = {0.9f, 0.6f, 0.3f, 1.0f};
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    gl::Lightfv(GL_LIGHT1, GL_POSITION, position);
    gl::Lightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);
    gl::Lightfv(GL_LIGHT1, GL_DIFFUSE, colour);
    gl::Lightfv(GL_LIGHT1, GL_SPECULAR, colour);
    gl::Lightfv(GL_LIGHT1, GL_AMBIENT, black);
    const GLfloat cutoff = 35.0f, exponent = 4.0f, linear = 0.1f;
    gl::Lightfv(GL_LIGHT1, GL_SPOT_CUTOFF, &cutoff);
    gl::Lightfv(GL_LIGHT1, GL_SPOT_EXPONENT, &exponent);
    gl::Lightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, &linear);
    gl::Enable(GL_LIGHT1);
}

void TurnTorus(float degrees) {
    gl::Rotatef(degrees, 1.0f, 0.4f, 0.0f);
    gl::Rotatef(0.5f * degrees, 0.0f, 0.0f, 1.0f);
}

// Lit by both lights, textured through a turned and scaled texture matrix, fogged, with a
// scaled modelview that GL_NORMALIZE mends.
void LitFoggedTextured(const Target& target) {
    Begin(target, 0.1f, 0.1f, 0.2f);
    SpotLight();
    gl::Fogf(GL_FOG_DENSITY, 0.15f);
    gl::Enable(GL_FOG);
    gl::Enable(GL_NORMALIZE);
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, checker);
    gl::MatrixMode(GL_TEXTURE);
    gl::Scalef(4.0f, 2.0f, 1.0f);
    gl::Rotatef(20.0f, 0.0f, 0.0f, 1.0f);
    gl::MatrixMode(GL_MODELVIEW);
    TurnTorus(50.0f);
    gl::Scalef(1.3f, 1.3f, 1.3f);
    DrawMesh(torusMesh);
    End();
}

// The cube map reflected through per-vertex reflection vectors and a scaled texture matrix,
// coloured by colour tracking, as the white phase's big mesh is.
void ReflectionMapped(const Target& target) {
    Begin(target, 0.3f, 0.3f, 0.3f);
    LoadEnvCube();
    gl::MatrixMode(GL_TEXTURE);
    gl::Scalef(0.5f, 0.5f, 1.0f);
    gl::MatrixMode(GL_MODELVIEW);
    TurnTorus(-35.0f);
    // Tracking on before the colour is given: Mesa's desktop pipeline takes a colour given
    // before only once an immediate-mode draw has used one, which the show always has.
    gl::Enable(GL_COLOR_MATERIAL);
    gl::Color4f(0.6f, 0.7f, 0.9f, 1.0f);
    ReflectionMapping(true);
    DrawMesh(torusMesh);
    End();
}

// The tunnel's eight-light program, fed through the ff_ names, drawn in immediate mode.
void LitProgram(const Target& target) {
    Begin(target, 0.0f, 0.0f, 0.0f);
    SpotLight();
    static const ShaderProgram lit = BuildProgram(litVertexSource, litFragmentSource);
    gl::UseProgram(lit.program);
    gl::BindTexture(GL_TEXTURE_2D, checker);
    TurnTorus(70.0f);
    const int sides = 25;
    for (int i = 0; i + 1 < 49; ++i) {
        gl::Begin(GL_TRIANGLE_STRIP);
        for (int j = 0; j < sides; ++j) {
            for (int ring : {i + 1, i}) {
                const size_t k = static_cast<size_t>(ring * sides + j);
                gl::Normal3fv(&torus.normals[3 * k]);
                gl::TexCoord2f(torus.texcoords[2 * k], torus.texcoords[2 * k + 1]);
                gl::Vertex3fv(&torus.positions[3 * k]);
            }
        }
        gl::End();
    }
    End();
}

// Two attachments, each drawn alone, as the main sequence draws its two layers.
void TwoAttachments(const Target& target) {
    Begin(target, 0.0f, 0.0f, 0.0f);
    gl::Disable(GL_LIGHTING);
    gl::DrawBuffer(GL_COLOR_ATTACHMENT1);
    glClearColor(0.2f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, checker);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    TurnTorus(25.0f);
    DrawMesh(torusMesh);
    gl::DrawBuffer(GL_COLOR_ATTACHMENT0);
    gl::Disable(GL_TEXTURE_2D);
    gl::LoadIdentity();
    gl::Translatef(0.0f, 0.0f, -3.0f);
    gl::Begin(GL_QUADS);
    gl::Color4f(0.0f, 0.8f, 0.2f, 1.0f);
    gl::Vertex2f(-1.0f, -0.5f);
    gl::Vertex2f(0.5f, -0.5f);
    gl::Color4f(0.9f, 0.9f, 0.1f, 1.0f);
    gl::Vertex2f(0.5f, 0.8f);
    gl::Vertex2f(-1.0f, 0.8f);
    gl::End();
    End();
}

// Quads in one batch, each under its own matrix and colour, blended additively through an
// alpha-only texture; then the colour that tracking left in the material lighting the
// torus, and enable bits pushed, changed and popped before it is drawn.
void BatchAndTracking(const Target& target) {
    Begin(target, 0.05f, 0.0f, 0.1f);
    gl::Disable(GL_LIGHTING);
    gl::Disable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    gl::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, spot);
    gl::BeginBatch();
    for (int i = 0; i < 300; ++i) {
        const float a = 0.21f * static_cast<float>(i);
        gl::PushMatrix();
        gl::Translatef(1.6f * std::cos(a) * (0.3f + 0.002f * i), 0.9f * std::sin(1.3f * a),
                       -0.002f * i);
        gl::Rotatef(7.0f * i, 0.0f, 0.0f, 1.0f);
        gl::Begin(GL_QUADS);
        gl::Color4f(0.5f + 0.5f * std::sin(a), 0.4f, 0.5f + 0.5f * std::cos(a), 0.6f);
        gl::TexCoord2f(0.0f, 0.0f);
        gl::Vertex3f(-0.15f, -0.15f, 0.0f);
        gl::TexCoord2f(1.0f, 0.0f);
        gl::Vertex3f(0.15f, -0.15f, 0.0f);
        gl::TexCoord2f(1.0f, 1.0f);
        gl::Vertex3f(0.15f, 0.15f, 0.0f);
        gl::TexCoord2f(0.0f, 1.0f);
        gl::Vertex3f(-0.15f, 0.15f, 0.0f);
        gl::End();
        gl::PopMatrix();
    }
    gl::EndBatch();
    glDepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_TEXTURE_2D);

    gl::Enable(GL_LIGHTING);
    gl::Enable(GL_COLOR_MATERIAL);
    gl::Color4f(1.0f, 0.5f, 0.2f, 1.0f);
    gl::Disable(GL_COLOR_MATERIAL);
    gl::Color4f(0.0f, 0.0f, 1.0f, 1.0f);  // no longer tracked: the torus stays orange
    gl::PushAttrib(GL_ENABLE_BIT);
    gl::Disable(GL_LIGHTING);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::PopAttrib();
    TurnTorus(110.0f);
    gl::Scalef(0.6f, 0.6f, 0.6f);
    DrawMesh(torusMesh);
    End();
}

struct Case {
    const char* name;
    int attachments;
    std::function<void(const Target&)> draw;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: layer-probe OUT-DIR\n", stderr);
        return 2;
    }
    const std::string out = argv[1];
    ShowDescription probe;
    probe.program = "layer-probe";
    probe.caption = L"layer probe";
    StartHost(demoHost, probe, EditorCallbacks{});
    demoHost.window.width = width;
    demoHost.window.height = height;
    demoHost.window.bits = 32;
    pictureSize = {width, height};
    std::string why;
    if (!CreateDemoWindow(demoHost.window) || !LoadGlEntryPoints(probe.program, why)) {
        std::fprintf(stderr, "layer-probe: no window or GL context: %s%s\n", DemoWindowError(),
                     why.c_str());
        return 1;
    }
    const Torus& t = torus;
    UploadMesh(torusMesh, t.positions.data(), static_cast<uint32_t>(t.positions.size() / 3 - 1),
               t.texcoords.data(), static_cast<uint32_t>(t.texcoords.size() / 2 - 1),
               t.normals.data(), static_cast<uint32_t>(t.normals.size() / 3 - 1),
               t.indices.data(), static_cast<uint32_t>(t.indices.size() / 3 - 1));
    checker = MakeChecker();
    spot = MakeSpot();

    const Case cases[] = {
        {"lit-fogged-textured", 1, LitFoggedTextured},
        {"reflection-mapped", 1, ReflectionMapped},
        {"lit-program", 1, LitProgram},
        {"two-attachments", 2, TwoAttachments},
        {"batch-and-tracking", 1, BatchAndTracking},
    };
    for (const Case& c : cases) {
        const Target target = MakeTarget(c.attachments);
        c.draw(target);
        for (int a = 0; a < c.attachments; ++a) {
            const std::string name =
                c.attachments == 1 ? c.name : c.name + std::string("-") + std::to_string(a);
            if (!Save(out + "/" + name + ".png", target, a)) {
                std::fprintf(stderr, "layer-probe: cannot write %s/%s.png\n", out.c_str(),
                             name.c_str());
                return 1;
            }
            std::printf("%s\n", name.c_str());
        }
    }
    return 0;
}
