// The asset catalogue: every built-in array as a named constant pointing into the
// blob that assets_bake wrote and embed.cpp includes with .incbin. The offsets come from
// the generated asset_layout.inc; nothing here runs at start-up or reads a file.
#include "assets/catalogue.h"

#include <cstring>

// The blob under one label per element type (embed.cpp); offsets are multiples of 16.
extern "C" const unsigned char tollenvarineAssetBlob[];
extern "C" const float tollenvarineAssetFloats[];
extern "C" const uint32_t tollenvarineAssetWords[];
extern "C" const int32_t tollenvarineAssetInts[];
extern "C" const char tollenvarineAssetCaptions[][captionBytes];

#define TV_IMAGE(name, off, w, h, c) \
    const ImageAsset name = {tollenvarineAssetBlob + (off), w, h, c, size_t(w) * (h) * (c)};
#define TV_MESH(name, pOff, nPos, iOff, nIdx, tOff, nTex, nOff, nNrm)                             \
    const MeshAsset name = {tollenvarineAssetFloats + (pOff) / 4, nPos, tollenvarineAssetWords + (iOff) / 4, \
                            nIdx, tollenvarineAssetFloats + (tOff) / 4, nTex, tollenvarineAssetFloats + (nOff) / 4, nNrm};
#define TV_TABLE(name, off, bytes)
#include "asset_layout.inc"
#undef TV_IMAGE
#undef TV_MESH
#undef TV_TABLE

#define TV_IMAGE(name, off, w, h, c)
#define TV_MESH(name, pOff, nPos, iOff, nIdx, tOff, nTex, nOff, nNrm)
#define TV_TABLE(name, off, bytes) constexpr size_t name##Offset = (off), name##Bytes = (bytes);
#include "asset_layout.inc"
#undef TV_IMAGE
#undef TV_MESH
#undef TV_TABLE

static_assert(glyphTableBytes == glyphTableWords * sizeof(int32_t), "glyphTable size");
static_assert(captionTableBytes == captionCount * captionBytes, "captionTable size");
static_assert(glyphTableOffset % 4 == 0, "glyphTable alignment");
static_assert(captionTableOffset % captionBytes == 0, "the baker places captionTable on a whole slot");

const int32_t* const glyphTable = tollenvarineAssetInts + glyphTableOffset / 4;
const char (*const captionTable)[captionBytes] = tollenvarineAssetCaptions + captionTableOffset / captionBytes;

const AssetEntry assetCatalogue[] = {
#define TV_IMAGE(name, off, w, h, c) {#name, &name, nullptr, tollenvarineAssetBlob + (off), size_t(w) * (h) * (c)},
#define TV_MESH(name, pOff, nPos, iOff, nIdx, tOff, nTex, nOff, nNrm) {#name, nullptr, &name, nullptr, 0},
#define TV_TABLE(name, off, bytes) {#name, nullptr, nullptr, tollenvarineAssetBlob + (off), bytes},
#include "asset_layout.inc"
#undef TV_IMAGE
#undef TV_MESH
#undef TV_TABLE
};
const size_t assetCatalogueSize = sizeof(assetCatalogue) / sizeof(assetCatalogue[0]);

const AssetEntry* FindAsset(const char* name) {
    for (const AssetEntry& e : assetCatalogue)
        if (std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}
