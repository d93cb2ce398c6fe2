// The shared cube map with its three loaders, reflection mapping, and the skybox. The
// skybox faces show the same images that LoadSkyCube puts on the cube-map faces of the
// same directions, so reflections and the sky around them agree.
#include "assets/catalogue.h"
#include "render/gl_fixed.h"
#include "render/textures.h"

GLuint sharedCubeMap = 0;
GLuint skyboxFaces[6] = {};

namespace {

constexpr GLenum cubeFaceTargets[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

// Replaces the six faces, given in the order of cubeFaceTargets, of the one cube map.
void LoadCubeFaces(const uint8_t* const faces[6], int size, GLint internalFormat) {
    if (sharedCubeMap == 0) glGenTextures(1, &sharedCubeMap);
    gl::BindTexture(GL_TEXTURE_CUBE_MAP, sharedCubeMap);
    gl::TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl::TexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    for (int face = 0; face < 6; ++face) {
        gl::TexImage2D(cubeFaceTargets[face], 0, internalFormat, size, size, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, faces[face]);
    }
    gl::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    gl::TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    gl::TexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
}

struct SkyCorner {
    float x, y, z;
    float s, t;
};

// Corners of each slot's quad with the texture coordinate that cube-map lookup gives for
// the direction from the origin to that corner.
constexpr SkyCorner skyboxCorners[6][4] = {
    {{0.5f, -0.5f, -0.5f, 0, 1}, {-0.5f, -0.5f, -0.5f, 1, 1},
     {-0.5f, 0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, -0.5f, 0, 0}},
    {{0.5f, -0.5f, 0.5f, 0, 1}, {0.5f, -0.5f, -0.5f, 1, 1},
     {0.5f, 0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 0.5f, 0, 0}},
    {{-0.5f, -0.5f, 0.5f, 0, 1}, {0.5f, -0.5f, 0.5f, 1, 1},
     {0.5f, 0.5f, 0.5f, 1, 0}, {-0.5f, 0.5f, 0.5f, 0, 0}},
    {{-0.5f, -0.5f, -0.5f, 0, 1}, {-0.5f, -0.5f, 0.5f, 1, 1},
     {-0.5f, 0.5f, 0.5f, 1, 0}, {-0.5f, 0.5f, -0.5f, 0, 0}},
    {{-0.5f, 0.5f, -0.5f, 0, 0}, {-0.5f, 0.5f, 0.5f, 0, 1},
     {0.5f, 0.5f, 0.5f, 1, 1}, {0.5f, 0.5f, -0.5f, 1, 0}},
    {{-0.5f, -0.5f, -0.5f, 0, 1}, {-0.5f, -0.5f, 0.5f, 0, 0},
     {0.5f, -0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, -0.5f, 1, 1}},
};

}  // namespace

void LoadEnvCube() {
    const uint8_t* const faces[6] = {env256Face2.pixels, env256Face5.pixels, env256Face1.pixels,
                                     env256Face4.pixels, env256Face0.pixels, env256Face3.pixels};
    LoadCubeFaces(faces, 256, GL_RGB8);
}

void LoadSkyCube() {
    const uint8_t* const faces[6] = {sky512Face4.pixels, sky512Face0.pixels, sky512Face1.pixels,
                                     sky512Face5.pixels, sky512Face2.pixels, sky512Face3.pixels};
    LoadCubeFaces(faces, 512, GL_RGBA);
}

void LoadImageCube() {
    // The first 196608 bytes of the 512 x 512 picture, read as 256 rows of 256 pixels: each
    // image row becomes two face rows (left half, then right half).
    const uint8_t* const top = img512x512Rgb.pixels;
    const uint8_t* const faces[6] = {top, top, top, top, top, top};
    LoadCubeFaces(faces, 256, GL_RGB8);
}

void ReflectionMapping(bool on) {
    constexpr GLenum caps[5] = {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                                GL_TEXTURE_GEN_R, GL_NORMALIZE};
    if (on) {
        for (GLenum cap : caps) gl::Enable(cap);
    } else {
        for (int i = 4; i >= 0; --i) gl::Disable(caps[i]);
    }
}

void LoadSkyboxFaces() {
    const ImageAsset* const slotImages[6] = {&sky512Face3, &sky512Face4, &sky512Face2,
                                             &sky512Face0, &sky512Face1, &sky512Face5};
    for (int slot = 0; slot < 6; ++slot) {
        skyboxFaces[slot] = CreateTexture(*slotImages[slot], TexLinearClampEdge, GL_RGBA, GL_RGB);
    }
}

void DrawSkybox() {
    gl::PushAttrib(GL_ENABLE_BIT);
    gl::Enable(GL_TEXTURE_2D);
    gl::Disable(GL_LIGHTING);
    gl::Disable(GL_CULL_FACE);
    for (int slot = 0; slot < 6; ++slot) {
        gl::BindTexture(GL_TEXTURE_2D, skyboxFaces[slot]);
        gl::Begin(GL_QUADS);
        for (const SkyCorner& c : skyboxCorners[slot]) {
            gl::TexCoord2f(c.s, c.t);
            gl::Vertex3f(c.x, c.y, c.z);
        }
        gl::End();
    }
    gl::PopAttrib();
}

void DrawSkyboxUnlit() {
    gl::PushAttrib(GL_ENABLE_BIT);
    gl::Enable(GL_TEXTURE_2D);
    gl::Disable(GL_LIGHTING);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawSkybox();
    gl::PopAttrib();
}
