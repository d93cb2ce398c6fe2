// Mesh upload and draw. A draw is one glDrawElements call from static buffers; the client
// array set-up is undone afterwards so that immediate-mode passes that follow are unaffected.
#include "render/mesh.h"

#include <cstdint>

#include "assets/catalogue.h"
#include "render/gl_fixed.h"

// Copies mesh arrays into GL buffers and draws them with client arrays. UploadMesh stores the
// block sizes in the MeshBuffer, and DrawMesh later turns those sizes back into block offsets and
// an index count, so the two must agree on the block order. Uploading has to come first: a
// MeshBuffer still at its defaults has an index count of 0.
MeshBuffer ringMeshes[ringMeshCount];

const MeshAsset* const ringMeshAssets[ringMeshCount] = {
    &mesh2953, &mesh6343, &mesh6537, &mesh5751, &mesh9757, &mesh7889,  &mesh3043,
    &mesh2643, &mesh7837, &mesh3993, &mesh11577, &mesh287, &mesh5327, &mesh2227,
};

namespace {

// Buffer offsets travel through the pointer arguments of the client-array calls.
const void* BufferOffset(uint32_t bytes) {
    // Widens to pointer size first, since the 32-bit value may be narrower than a pointer.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}

}  // namespace

void UploadMesh(MeshBuffer& mesh, const float* positions, uint32_t nPos, const float* texcoords,
                uint32_t nTex, const float* normals, uint32_t nNrm, const uint32_t* indices,
                uint32_t nIdx) {
    // Counts are last indices, so nPos = 2 means 3 vertices and 36 bytes. nIdx counts triangles:
    // nIdx = 1 means 2 triangles, 6 indices and 24 bytes.
    mesh.positionBytes = (nPos + 1) * 12;
    mesh.texcoordBytes = (nTex + 1) * 8;
    mesh.normalBytes = (nNrm + 1) * 12;
    mesh.indexBytes = (nIdx + 1) * 12;

    glGenBuffers(1, &mesh.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    // Passing no data only reserves the whole size; the three calls below fill it block by block.
    glBufferData(GL_ARRAY_BUFFER, mesh.positionBytes + mesh.texcoordBytes + mesh.normalBytes,
                 nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, mesh.positionBytes, positions);
    glBufferSubData(GL_ARRAY_BUFFER, mesh.positionBytes, mesh.texcoordBytes, texcoords);
    glBufferSubData(GL_ARRAY_BUFFER, mesh.positionBytes + mesh.texcoordBytes, mesh.normalBytes,
                    normals);

    glGenBuffers(1, &mesh.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBytes, indices, GL_STATIC_DRAW);
}

void UploadMesh(MeshBuffer& mesh, const MeshAsset& asset) {
    UploadMesh(mesh, asset.positions, asset.nPos, asset.texcoords, asset.nTex, asset.normals,
               asset.nNrm, asset.indices, asset.nIdx);
}

void DrawMesh(const MeshBuffer& mesh) {
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    gl::EnableClientState(GL_VERTEX_ARRAY);
    // Each pointer call records the array buffer bound at that moment, so the bind above must come
    // first.
    gl::VertexPointer(3, GL_FLOAT, 0, BufferOffset(0));
    gl::EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl::TexCoordPointer(2, GL_FLOAT, 0, BufferOffset(mesh.positionBytes));
    gl::EnableClientState(GL_NORMAL_ARRAY);
    gl::NormalPointer(GL_FLOAT, 0, BufferOffset(mesh.positionBytes + mesh.texcoordBytes));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    // indexBytes / 4 is the number of indices, not triangles: 24 bytes give 6.
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexBytes / 4), GL_UNSIGNED_INT,
                   BufferOffset(0));

    gl::DisableClientState(GL_NORMAL_ARRAY);
    gl::DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl::DisableClientState(GL_VERTEX_ARRAY);
    // With a buffer still bound, later client-array pointers would be read as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
