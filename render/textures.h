// 2D textures from built-in images, the one shared cube map that every reflective surface
// samples, and the skybox. All are created at start-up and never deleted; only the cube
// map's six faces are replaced later, by the three cube loaders.
#pragma once

#include "render/gl.h"

struct ImageAsset;

// Parameter presets, applied with the texture bound to GL_TEXTURE_2D before its upload.
// Unpack alignment and environment mode are pixel-store and texture-unit state: each
// preset that names them sets them again.
void TexMipmapClampEdge();  // mipmapped, clamp to edge; leaves alignment and env mode alone
void TexMipmapRepeat();     // mipmapped, repeat
void TexLinearRepeat();     // linear, repeat, no mipmaps
void TexLinearClamp();      // linear, GL_CLAMP (not to edge); mipmap generation left alone
void TexLinearClampEdge();  // linear, clamp to edge, no mipmaps
using TexturePreset = void (*)();

// New 2D texture holding `image` (level 0, unsigned bytes), with `preset` applied first.
// Leaves it bound to GL_TEXTURE_2D.
GLuint CreateTexture(const ImageAsset& image, TexturePreset preset, GLint internalFormat,
                     GLenum sourceFormat);

// The show's one cube map. The first loader creates it and binds it to
// GL_TEXTURE_CUBE_MAP; nothing else is ever bound there.
extern GLuint sharedCubeMap;
// Each replaces all six faces (+X, -X, +Y, -Y, +Z, -Z) and sets reflection-map texture
// coordinate generation on the active texture unit (unit 0 in the show).
void LoadEnvCube();    // env256Face0..5, 256 x 256
void LoadSkyCube();    // sky512Face0..5, 512 x 512
void LoadImageCube();  // one 256 x 256 picture on every face: the top of img512x512Rgb

// Turns cube-map reflection on or off for the draws between two calls.
void ReflectionMapping(bool on);

// The skybox's six face textures, by slot: -Z, +X, +Z, -X, +Y, -Y. Each load makes six new
// textures; the skybox draws with the last ones.
extern GLuint skyboxFaces[6];
void LoadSkyboxFaces();
// A unit cube (half-size 0.5) around the origin, textured from inside, tinted by the
// current colour; restores the enable state it changes.
void DrawSkybox();
// The same at full brightness with blending off, whatever the current colour.
void DrawSkyboxUnlit();
