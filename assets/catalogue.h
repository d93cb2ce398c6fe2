// The built-in assets, by the names the show uses. The bytes are generated at build time
// by assets/bake and embedded in the executable; nothing here reads a file at run time.
// Layouts: images are rows tightly packed, first row = texture row 0, bytes R, G, B(, A);
// meshes are the five-array format described in render/mesh.h; all little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

// One image: exactly width * height * channels bytes.
struct ImageAsset {
    const uint8_t* pixels;
    int width;
    int height;
    int channels;  // 4 (Rgba), 3 (Rgb) or 1 (Alpha)
    size_t bytes;
};

// One mesh; every count is a last-index value n (the array holds n + 1 elements).
struct MeshAsset {
    const float* positions;     // (nPos + 1) * 3 floats
    uint32_t nPos;
    const uint32_t* indices;    // (nIdx + 1) * 3 vertex indices, each in 0..nPos
    uint32_t nIdx;
    const float* texcoords;     // (nTex + 1) * 2 floats, addressed by vertex index
    uint32_t nTex;
    const float* normals;       // (nNrm + 1) * 3 floats, unit length
    uint32_t nNrm;
};

extern const ImageAsset img512x298RgbaA, img512x298RgbaB, img512x298RgbaC;
extern const ImageAsset sky512Face0, sky512Face1, sky512Face2, sky512Face3, sky512Face4,
    sky512Face5;
extern const ImageAsset env256Face0, env256Face1, env256Face2, env256Face3, env256Face4,
    env256Face5;
extern const ImageAsset img128x128Rgba, img256x256RgbA, img256x256RgbB, img600x182Rgba,
    img561x413Rgba, img512x512Rgb, img162x20Rgba, img800x469Rgba, img512x512Alpha;

extern const MeshAsset mesh2227, mesh5327, mesh64471, mesh287, mesh11577, mesh12012,
    mesh3993, mesh7837, mesh2643, mesh3043, mesh7889, mesh9757, mesh6175, mesh3059,
    mesh5751, mesh203A, mesh203B, mesh6537, mesh6343, mesh2953;

// 74 glyph records of eight words each, then the terminator (255, 0): 594 words.
constexpr int glyphTableWords = 594;
extern const int32_t* const glyphTable;

// Ten NUL-padded ASCII captions of 27 bytes each.
constexpr int captionCount = 10;
constexpr int captionBytes = 27;
extern const char (*const captionTable)[captionBytes];

// Every asset by name, for tools and tests.
struct AssetEntry {
    const char* name;
    const ImageAsset* image;  // exactly one of image and mesh is set, or neither for tables
    const MeshAsset* mesh;
    const void* data;         // tables: their bytes
    size_t bytes;             // images and tables: their size
};
extern const AssetEntry assetCatalogue[];
extern const size_t assetCatalogueSize;
const AssetEntry* FindAsset(const char* name);
