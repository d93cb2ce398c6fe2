// Triangle meshes in static GPU buffers: one array buffer with positions, texture
// coordinates and normals block after block, one element buffer of 32-bit triangle indices.
// Uploaded once at start-up; never updated or deleted.
//
// Built-in mesh format: every count is a last-index value n (the array holds n + 1
// elements). Positions and normals are three floats per vertex, texture coordinates two
// floats per entry addressed by the vertex index (entries above nPos are uploaded and never
// read), indices three unsigned 32-bit vertex indices per triangle.
#pragma once

#include <cstdint>

struct MeshAsset;

struct MeshBuffer {
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    uint32_t positionBytes = 0;  // (nPos + 1) * 12
    uint32_t texcoordBytes = 0;  // (nTex + 1) * 8
    uint32_t normalBytes = 0;    // (nNrm + 1) * 12
    uint32_t indexBytes = 0;     // (nIdx + 1) * 12
};

// Creates the two buffers of `mesh` from the arrays and their last-index counts. Both
// buffers stay bound when it returns.
void UploadMesh(MeshBuffer& mesh, const float* positions, uint32_t nPos, const float* texcoords,
                uint32_t nTex, const float* normals, uint32_t nNrm, const uint32_t* indices,
                uint32_t nIdx);
// The same for a built-in mesh, with its own counts.
void UploadMesh(MeshBuffer& mesh, const MeshAsset& asset);

// Draws every triangle with the caller's texturing, lighting, blending and matrices; leaves
// no buffer bound and the vertex, texture-coordinate and normal arrays disabled.
void DrawMesh(const MeshBuffer& mesh);

// The galaxy ring's fourteen meshes, drawn by position; ringMeshAssets gives the built-in
// mesh that belongs in each slot, in upload order.
constexpr int ringMeshCount = 14;
extern MeshBuffer ringMeshes[ringMeshCount];
extern const MeshAsset* const ringMeshAssets[ringMeshCount];
