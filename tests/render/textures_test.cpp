// Texture presets, texture creation, the shared cube map's loaders and reflection mapping:
// the state the GL reports afterwards, the bytes it holds, and what a mirror shows.
#include <GL/glew.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "render/targets.h"
#include "render/textures.h"
#include "tests/render/gl_fixture.h"

namespace {

// The tests put the GL into a known state, call a preset, a creation function or a cube loader,
// and read the state and the stored bytes back through small query helpers. Those helpers work on
// the bound texture or the current texture unit, so they rely on the code under test leaving its
// texture bound. The cube loaders all write into the global sharedCubeMap. The reflection test
// builds on that: it loads the cube map for its generation mode, repaints the faces in flat
// colours and reads one pixel of a small mirror.
class TexturesTest : public GlTest {};

// The environment mode belongs to the texture unit, not to a texture object, so it outlives the
// texture that was bound when a preset set it.
GLint EnvMode() {
    GLint value = -1;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    return value;
}

TEST_F(TexturesTest, PresetsSetTheirParametersAndLeaveTheRestAlone) {
    // Negative, so it can't be mistaken for a GL constant or an alignment in the table.
    constexpr GLint unset = -2;  // the value from before the preset must survive
    struct Case {
        const char* name;
        // Takes no arguments and acts on the bound texture and the current pixel-store and
        // environment state, so the texture must be bound before the call.
        TexturePreset preset;
        GLint alignment, envMode, minFilter, wrap, generateMipmap;
    };
    const Case cases[] = {
        {"TexMipmapClampEdge", TexMipmapClampEdge, unset, unset, GL_LINEAR_MIPMAP_LINEAR,
         GL_CLAMP_TO_EDGE, GL_TRUE},
        {"TexMipmapRepeat", TexMipmapRepeat, 1, GL_MODULATE, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT,
         GL_TRUE},
        {"TexLinearRepeat", TexLinearRepeat, 1, GL_MODULATE, GL_LINEAR, GL_REPEAT, GL_FALSE},
        {"TexLinearClamp", TexLinearClamp, 1, GL_MODULATE, GL_LINEAR, GL_CLAMP, unset},
        {"TexLinearClampEdge", TexLinearClampEdge, 1, GL_MODULATE, GL_LINEAR, GL_CLAMP_TO_EDGE,
         GL_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a preset may set starts out different from what any preset sets.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
        // Starts as true so that a preset that switches it off differs from TexLinearClamp, which
        // must leave it alone.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);

        c.preset();
        // TexMipmapClampEdge must leave the 8 from above in place; the other presets set 1.
        EXPECT_EQ(Integer(GL_UNPACK_ALIGNMENT), c.alignment == unset ? 8 : c.alignment);
        EXPECT_EQ(EnvMode(), c.envMode == unset ? GL_REPLACE : c.envMode);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), c.wrap);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_GENERATE_MIPMAP),
                  c.generateMipmap == unset ? GL_TRUE : c.generateMipmap);
        glDeleteTextures(1, &texture);
    }
}

// The caller must pass the full size of the level, because the GL writes without knowing the
// buffer's length. An alignment of 1 makes that width * height * channels: 18 bytes for 3 x 2 RGB,
// with no padding between rows.
std::vector<uint8_t> TexImage(GLenum target, int level, GLenum format, size_t bytes) {
    std::vector<uint8_t> out(bytes);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, level, format, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// For a cube map the target must be one face, since size and format are recorded per face and
// level.
GLint LevelParam(GLenum target, int level, GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}

TEST_F(TexturesTest, CreateTextureUploadsOddRowsMipmapsAndAlpha) {
    // 3 x 2 RGB: rows of 9 bytes, readable only with an unpack alignment of 1.
    const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90,
                                      11, 21, 31, 41, 51, 61, 71, 81, 91};
    // The asset only points at the vector's bytes, so the vector must outlive the upload.
    const ImageAsset odd{rgb.data(), 3, 2, 3, rgb.size()};
    // Shows that the preset is applied before the pixels are read. With 4 still in force, the
    // second row would be taken from byte 12, value 41, instead of byte 9, value 11.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLuint oddTexture = CreateTexture(odd, TexLinearRepeat, GL_RGBA, GL_RGB);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(oddTexture));
    EXPECT_EQ(LevelParam(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(LevelParam(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 3);
    EXPECT_EQ(TexImage(GL_TEXTURE_2D, 0, GL_RGB, rgb.size()), rgb);

    // 2 x 2 RGBA with a generated mipmap: level 1 is the average.
    const std::vector<uint8_t> rgba = {0, 100, 200, 255, 100, 100, 0, 255,
                                       200, 100, 200, 255, 100, 100, 0, 255};
    const ImageAsset square{rgba.data(), 2, 2, 4, rgba.size()};
    CreateTexture(square, TexMipmapRepeat, GL_RGBA, GL_RGBA);
    EXPECT_EQ(LevelParam(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 1);
    const std::vector<uint8_t> level1 = TexImage(GL_TEXTURE_2D, 1, GL_RGBA, 4);
    // Red averages (0 + 100 + 200 + 100) / 4 = 100, and green and blue come to 100 as well; the
    // tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(level1[0], 100, 1);
    EXPECT_NEAR(level1[1], 100, 1);
    EXPECT_NEAR(level1[2], 100, 1);

    // One byte per pixel: the glyph atlas's kind.
    const std::vector<uint8_t> alpha = {0, 64, 128, 255};
    const ImageAsset atlas{alpha.data(), 2, 2, 1, alpha.size()};
    CreateTexture(atlas, TexLinearClamp, GL_ALPHA8, GL_ALPHA);
    EXPECT_EQ(LevelParam(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA8);
    EXPECT_EQ(TexImage(GL_TEXTURE_2D, 0, GL_ALPHA, 4), alpha);
}

struct CubeCase {
    const char* name;
    void (*load)();
    int size;
    GLint internalFormat;
    // Must stay in the order of faceTargets in the test, because both are indexed by the same face
    // number.
    const uint8_t* faces[6];  // +X, -X, +Y, -Y, +Z, -Z
};

TEST_F(TexturesTest, CubeLoadersFillTheOneSharedCubeMapFaceByFace) {
    // The bytes are read as one run: 128 rows of 512 pixels are 196608 bytes, as many as 256 x 256
    // x 3, so each source row fills two rows of the face.
    const uint8_t* top = img512x512Rgb.pixels;  // its first 128 rows make a 256 x 256 face
    const CubeCase cases[] = {
        {"LoadEnvCube", LoadEnvCube, 256, GL_RGB8,
         {env256Face2.pixels, env256Face5.pixels, env256Face1.pixels, env256Face4.pixels,
          env256Face0.pixels, env256Face3.pixels}},
        {"LoadSkyCube", LoadSkyCube, 512, GL_RGBA,
         {sky512Face4.pixels, sky512Face0.pixels, sky512Face1.pixels, sky512Face5.pixels,
          sky512Face2.pixels, sky512Face3.pixels}},
        {"LoadImageCube", LoadImageCube, 256, GL_RGB8, {top, top, top, top, top, top}},
    };
    const GLenum faceTargets[6] = {
        GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
        GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
        GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
    };
    GLuint firstName = 0;
    for (const CubeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each load, so that GL_MODULATE afterwards is this loader's doing and not
        // left over from the previous one.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        c.load();
        // 0 means no load has happened yet. The first loader's name becomes the reference, and
        // later loaders must refill that texture instead of creating another.
        if (firstName == 0) firstName = sharedCubeMap;
        EXPECT_NE(sharedCubeMap, 0u);
        EXPECT_EQ(sharedCubeMap, firstName) << "one cube map for the whole run";
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(sharedCubeMap));
        EXPECT_EQ(EnvMode(), GL_MODULATE);
        EXPECT_EQ(TexParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(TexParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(TexParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(TexParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        for (GLenum coord : {GL_S, GL_T, GL_R}) {
            GLint mode = 0;
            glGetTexGeniv(coord, GL_TEXTURE_GEN_MODE, &mode);
            EXPECT_EQ(mode, GL_REFLECTION_MAP) << "coordinate " << coord;
        }
        const size_t faceBytes = size_t(c.size) * c.size * 3;
        for (int face = 0; face < 6; ++face) {
            EXPECT_EQ(LevelParam(faceTargets[face], 0, GL_TEXTURE_WIDTH), c.size);
            EXPECT_EQ(LevelParam(faceTargets[face], 0, GL_TEXTURE_INTERNAL_FORMAT),
                      c.internalFormat);
            // Reading as GL_RGB drops the alpha that the GL_RGBA sky faces gain on upload, so the
            // same three-byte comparison serves all loaders.
            const std::vector<uint8_t> stored = TexImage(faceTargets[face], 0, GL_RGB, faceBytes);
            EXPECT_EQ(std::memcmp(stored.data(), c.faces[face], faceBytes), 0) << "face " << face;
        }
    }
}

TEST_F(TexturesTest, ReflectionMappingMirrorsTheCubeFaceTheNormalPointsTo) {
    LoadEnvCube();  // sets the generation mode; the faces are then repainted flat
    const GLenum faceTargets[6] = {
        GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
        GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
        GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
    };
    const Rgba8 faceColours[6] = {{250, 40, 40, 255}, {40, 250, 40, 255}, {40, 40, 250, 255},
                                  {250, 250, 40, 255}, {40, 250, 250, 255}, {250, 40, 250, 255}};
    // All six faces must be replaced. A cube map whose faces differ in size is incomplete, and the
    // GL then draws as if texturing were off.
    for (int face = 0; face < 6; ++face) {
        const Rgba8& c = faceColours[face];
        std::vector<uint8_t> flat;
        // 16 texels make a 4 x 4 face. Its rows are 12 bytes long, which suits an unpack alignment
        // of 1 or 4 alike.
        for (int i = 0; i < 16; ++i) {
            flat.insert(flat.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
        }
        glTexImage2D(faceTargets[face], 0, GL_RGB8, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     flat.data());
    }
    ResetPerspective(45);
    struct Case {
        float angle, axisX, axisY;  // the mirror's normal, turned from +z (towards the eye)
        // Index into faceColours and faceTargets of the face the mirror should show.
        int face;
    };
    // The eye looks down -z: a mirror facing it reflects +z; turned by 45 degrees about y
    // or x it reflects +x, -x, +y or -y.
    const Case cases[] = {
        {0, 0, 1, 4}, {45, 0, 1, 0}, {-45, 0, 1, 1}, {-45, 1, 0, 2}, {45, 1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("face " + std::to_string(c.face));
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(0, 0, -2);
        // The reflection is u - 2n(n.u) with u = (0, 0, -1). Turned 45 degrees about y, n is
        // (0.707, 0, 0.707) and the result is (1, 0, 0), face 0. About x, a negative angle tips
        // the normal towards +y, hence -45 for face 2.
        glRotatef(c.angle, c.axisX, c.axisY, 0);
        // Normals go through the inverse transpose, so scaling by 4 shrinks this one to a quarter
        // of its length. Unnormalised, the mirror facing the eye would reflect to (0, 0, -0.875)
        // and show face 5 instead of face 4.
        glScalef(4, 4, 4);  // a scaled normal: only GL_NORMALIZE keeps the reflection right
        // Must come before glBegin, since enabling capabilities between glBegin and glEnd is a GL
        // error.
        ReflectionMapping(true);
        for (GLenum cap : {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                           GL_TEXTURE_GEN_R, GL_NORMALIZE}) {
            EXPECT_TRUE(glIsEnabled(cap)) << "capability " << cap;
        }
        glBegin(GL_QUADS);
        // Stays current for all four vertices, so every corner reflects about the same normal.
        glNormal3f(0, 0, 1);
        // Scaled by 4 and seen from 2 units away, the quad reaches about 18 pixels from the
        // window's centre. That is enough to cover the pixel read, yet small enough that the view
        // direction stays close to -z.
        glVertex3f(-0.01f, -0.01f, 0);
        glVertex3f(0.01f, -0.01f, 0);
        glVertex3f(0.01f, 0.01f, 0);
        glVertex3f(-0.01f, 0.01f, 0);
        glEnd();
        ReflectionMapping(false);
        for (GLenum cap : {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                           GL_TEXTURE_GEN_R, GL_NORMALIZE}) {
            EXPECT_FALSE(glIsEnabled(cap)) << "capability " << cap;
        }
        const Rgba8& want = faceColours[c.face];
        // The faces are flat, so filtering inside a face can't shift the colour and a tolerance of
        // 1 is enough.
        ExpectRgbNear(ReadPixel(512, 384), want.r, want.g, want.b, 1, "mirror centre");
    }
}

}  // namespace
