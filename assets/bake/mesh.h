// Triangle meshes at bake time and their conversion to the five-array mesh format
// (positions, triangle indices, texture coordinates, normals; the never-read
// texture-coordinate-index array is left out, as the format allows).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "common.h"

namespace bake {

struct Mesh {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> tex;
    std::vector<std::array<uint32_t, 3>> tri;
    std::vector<Vec2> extraTex;  // entries above nPos: uploaded, never read

    uint32_t Vertex(Vec3 p, Vec2 t, Vec3 n = {0, 0, 0});
    void Tri(uint32_t a, uint32_t b, uint32_t c) { tri.push_back({a, b, c}); }
    void Append(const Mesh& other);
    void Transform(const std::function<Vec3(Vec3)>& f);  // positions only; call before normals
    void Scale(double s);
};

// The baked arrays of one mesh.
struct MeshData {
    std::vector<float> positions, texcoords, normals;
    std::vector<uint32_t> indices;
    uint32_t nPos() const { return uint32_t(positions.size() / 3 - 1); }
    uint32_t nIdx() const { return uint32_t(indices.size() / 3 - 1); }
    uint32_t nTex() const { return uint32_t(texcoords.size() / 2 - 1); }
};

// A (nu+1) x (nv+1) grid over u, v in [0, 1] whose last row and column repeat the first
// ones in position (f must be periodic where the surface closes) but not in texture
// coordinates. Texture coordinates are (u * texU, v * texV).
Mesh Grid(int nu, int nv, const std::function<Vec3(double u, double v)>& f, double texU, double texV);

// Sweeps a closed profile along a closed curve c(u), u in [0, 1), with a
// rotation-minimising frame whose closing twist is spread along the curve. The profile
// gives the offset (along the frame's normal and binormal) for curve parameter u and
// profile parameter v, both in [0, 1].
Mesh Sweep(int nu, int nv, const std::function<Vec3(double u)>& curve,
           const std::function<Vec2(double u, double v)>& profile, double texU, double texV);

// Flat-shaded convex polygons (each fanned, with its own vertices and the face normal);
// texture coordinates come from a planar projection chosen per face.
Mesh FlatPolygons(const std::vector<std::vector<Vec3>>& polys, double texScale);

// Makes a closed mesh's triangles wind counter-clockwise seen from outside (positive
// signed volume).
void OrientOutward(Mesh& m);
// Smooth normals: area-weighted face normals summed over vertices at the same position.
void SmoothNormals(Mesh& m);
// Per-vertex face normals for meshes whose vertices each belong to one flat face.
void FlatNormals(Mesh& m);

// Drops degenerate triangles and unused vertices, normalises normals and packs the arrays.
MeshData Finish(Mesh m);

}  // namespace bake
