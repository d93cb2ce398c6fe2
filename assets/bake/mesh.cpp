// Mesh construction helpers; see mesh.h.
#include "mesh.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace bake {

uint32_t Mesh::Vertex(Vec3 p, Vec2 t, Vec3 n) {
    pos.push_back(p);
    tex.push_back(t);
    nrm.push_back(n);
    return uint32_t(pos.size() - 1);
}

void Mesh::Append(const Mesh& o) {
    uint32_t base = uint32_t(pos.size());
    pos.insert(pos.end(), o.pos.begin(), o.pos.end());
    nrm.insert(nrm.end(), o.nrm.begin(), o.nrm.end());
    tex.insert(tex.end(), o.tex.begin(), o.tex.end());
    for (auto t : o.tri) tri.push_back({t[0] + base, t[1] + base, t[2] + base});
}

void Mesh::Transform(const std::function<Vec3(Vec3)>& f) {
    for (Vec3& p : pos) p = f(p);
}

void Mesh::Scale(double s) {
    for (Vec3& p : pos) p = p * s;
}

// Two triangles per cell of a (nu + 1) x (nv + 1) vertex grid laid out row by row.
static void GridTriangles(Mesh& m, int nu, int nv) {
    auto at = [nv](int i, int j) { return uint32_t(i * (nv + 1) + j); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            m.Tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            m.Tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
}

Mesh Grid(int nu, int nv, const std::function<Vec3(double, double)>& f, double texU, double texV) {
    Mesh m;
    for (int i = 0; i <= nu; ++i)
        for (int j = 0; j <= nv; ++j) {
            double u = double(i) / nu, v = double(j) / nv;
            m.Vertex(f(u, v), {u * texU, v * texV});
        }
    GridTriangles(m, nu, nv);
    return m;
}

Mesh Sweep(int nu, int nv, const std::function<Vec3(double)>& curve,
           const std::function<Vec2(double, double)>& profile, double texU, double texV) {
    // Points and tangents along the curve.
    std::vector<Vec3> P(size_t(nu) + 1), T(size_t(nu) + 1);
    for (int i = 0; i <= nu; ++i) {
        double u = double(i % nu) / nu, h = 1e-5;
        P[size_t(i)] = curve(u);
        T[size_t(i)] = Normalize(curve(u + h) - curve(u - h));
    }
    // Rotation-minimising frame by double reflection (Wang et al. 2008).
    std::vector<Vec3> N(size_t(nu) + 1);
    Vec3 t0 = T[0];
    Vec3 ref = std::fabs(t0.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    N[0] = Normalize(Cross(Cross(t0, ref), t0));
    for (int i = 0; i < nu; ++i) {
        Vec3 v1 = P[size_t(i) + 1] - P[size_t(i)];
        double c1 = Dot(v1, v1);
        Vec3 rL = N[size_t(i)] - v1 * (2 / c1 * Dot(v1, N[size_t(i)]));
        Vec3 tL = T[size_t(i)] - v1 * (2 / c1 * Dot(v1, T[size_t(i)]));
        Vec3 v2 = T[size_t(i) + 1] - tL;
        double c2 = Dot(v2, v2);
        Vec3 r = c2 > 1e-20 ? rL - v2 * (2 / c2 * Dot(v2, rL)) : rL;
        N[size_t(i) + 1] = Normalize(r - T[size_t(i) + 1] * Dot(r, T[size_t(i) + 1]));
    }
    // Spread the closing twist so that the frame meets itself.
    Vec3 b0 = Cross(T[0], N[0]);
    double twist = std::atan2(Dot(N[size_t(nu)], b0), Dot(N[size_t(nu)], N[0]));
    Mesh m;
    for (int i = 0; i <= nu; ++i) {
        double u = double(i) / nu;
        Vec3 t = T[size_t(i)];
        Vec3 n = i == nu ? N[0] : RotateAxis(N[size_t(i)], t, -twist * u);
        Vec3 b = Cross(t, n);
        Vec3 p = i == nu ? P[0] : P[size_t(i)];
        for (int j = 0; j <= nv; ++j) {
            double v = double(j) / nv;
            Vec2 o = profile(i == nu ? 1.0 : u, j == nv ? 0.0 : v);
            m.Vertex(p + n * o.x + b * o.y, {u * texU, v * texV});
        }
    }
    GridTriangles(m, nu, nv);
    return m;
}

Mesh FlatPolygons(const std::vector<std::vector<Vec3>>& polys, double texScale) {
    Mesh m;
    for (const auto& poly : polys) {
        Vec3 n{0, 0, 0};
        for (size_t i = 1; i + 1 < poly.size(); ++i) n += Cross(poly[i] - poly[0], poly[i + 1] - poly[0]);
        n = Normalize(n);
        // Planar projection on the face's own plane.
        Vec3 a = std::fabs(n.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        Vec3 s = Normalize(Cross(a, n)), t = Cross(n, s);
        uint32_t base = uint32_t(m.pos.size());
        for (const Vec3& p : poly) m.Vertex(p, {Dot(p, s) * texScale, Dot(p, t) * texScale}, n);
        for (size_t i = 1; i + 1 < poly.size(); ++i) m.Tri(base, base + uint32_t(i), base + uint32_t(i) + 1);
    }
    return m;
}

namespace {

double SignedVolume(const Mesh& m) {
    double v = 0;
    for (auto t : m.tri) v += Dot(m.pos[t[0]], Cross(m.pos[t[1]], m.pos[t[2]]));
    return v / 6.0;
}

Vec3 FaceCross(const Mesh& m, const std::array<uint32_t, 3>& t) {
    return Cross(m.pos[t[1]] - m.pos[t[0]], m.pos[t[2]] - m.pos[t[0]]);
}

}  // namespace

void OrientOutward(Mesh& m) {
    if (SignedVolume(m) < 0) {
        for (auto& t : m.tri) std::swap(t[1], t[2]);
    }
}

void SmoothNormals(Mesh& m) {
    // Weld by position rounded to 1e-6 of the mesh's size.
    double extent = 0;
    for (const Vec3& p : m.pos) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    double q = 1e6 / std::max(extent, 1e-9);
    std::map<std::tuple<long long, long long, long long>, uint32_t> groups;
    std::vector<uint32_t> group(m.pos.size());
    for (size_t i = 0; i < m.pos.size(); ++i) {
        auto key = std::make_tuple(std::llround(m.pos[i].x * q), std::llround(m.pos[i].y * q),
                                   std::llround(m.pos[i].z * q));
        auto [it, inserted] = groups.emplace(key, uint32_t(groups.size()));
        group[i] = it->second;
    }
    std::vector<Vec3> sum(groups.size(), Vec3{0, 0, 0});
    for (auto t : m.tri) {
        Vec3 n = FaceCross(m, t);
        for (uint32_t v : t) sum[group[v]] += n;
    }
    for (size_t i = 0; i < m.pos.size(); ++i) m.nrm[i] = Normalize(sum[group[i]]);
}

void FlatNormals(Mesh& m) {
    for (auto t : m.tri) {
        Vec3 n = Normalize(FaceCross(m, t));
        for (uint32_t v : t) m.nrm[v] = n;
    }
}

MeshData Finish(Mesh m) {
    // Degenerate triangles: repeated indices or (almost) no area.
    double extent = 0;
    for (const Vec3& p : m.pos) extent = std::max(extent, Length(p));
    double minArea2 = std::pow(extent * 1e-7, 4);
    std::vector<std::array<uint32_t, 3>> kept;
    for (auto t : m.tri) {
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
        Vec3 c = FaceCross(m, t);
        if (Dot(c, c) <= minArea2) continue;
        kept.push_back(t);
    }
    // Renumber the used vertices in their original order.
    std::vector<int64_t> remap(m.pos.size(), -1);
    std::vector<uint32_t> order;
    std::vector<bool> used(m.pos.size(), false);
    for (auto t : kept)
        for (uint32_t v : t) used[v] = true;
    for (size_t i = 0; i < m.pos.size(); ++i)
        if (used[i]) {
            remap[i] = int64_t(order.size());
            order.push_back(uint32_t(i));
        }
    MeshData d;
    for (uint32_t i : order) {
        Vec3 n = Normalize(m.nrm[i]);
        if (Length(n) < 0.5) {
            std::fprintf(stderr, "assets_bake: vertex without a normal\n");
            std::exit(1);
        }
        for (double c : {m.pos[i].x, m.pos[i].y, m.pos[i].z}) d.positions.push_back(float(c));
        for (double c : {n.x, n.y, n.z}) d.normals.push_back(float(c));
        d.texcoords.push_back(float(m.tex[i].x));
        d.texcoords.push_back(float(m.tex[i].y));
    }
    for (Vec2 t : m.extraTex) {
        d.texcoords.push_back(float(t.x));
        d.texcoords.push_back(float(t.y));
    }
    for (auto t : kept)
        for (uint32_t v : t) d.indices.push_back(uint32_t(remap[v]));
    return d;
}

}  // namespace bake
