// The generators of every built-in asset, one routine per asset or family.
// Each returns the exact bytes or arrays of its catalogue entry; main.cpp orders them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh.h"

namespace bake {

using Bytes = std::vector<uint8_t>;

// pictures.cpp
Bytes BakeMonitor();          // img800x469Rgba
Bytes BakeOverlayPresents();  // img600x182Rgba
Bytes BakeOverlayTitle();     // img561x413Rgba
Bytes BakePanel(int which);   // img512x298RgbaA/B/C, which = 0, 1, 2
// The application icon, size x size RGBA, top row first: the tunnel of the third panel on
// its card, drawn at each size rather than scaled so that small icons keep their lines.
Bytes BakeIcon(int size);

// textures.cpp
Bytes BakeGlowSprite();   // img128x128Rgba
Bytes BakeTubeSkin();     // img256x256RgbA
Bytes BakeRingSkin();     // img256x256RgbB
Bytes BakeIce();          // img512x512Rgb
Bytes BakeCounterBar();   // img162x20Rgba

// cubemaps.cpp: face index as stored (sky512FaceN, env256FaceN)
Bytes BakeSkyFace(int face);
Bytes BakeEnvFace(int face);

// glyphs.cpp
struct GlyphAssets {
    Bytes atlas;                 // img512x512Alpha
    std::vector<int32_t> table;  // glyphTable, 594 words
};
GlyphAssets BakeGlyphs();
Bytes BakeCaptions();  // captionTable, 270 bytes

// meshes.cpp / text3d.cpp
MeshData BakeMesh(const std::string& name);
MeshData BakeTitleMesh();  // mesh6175

}  // namespace bake
