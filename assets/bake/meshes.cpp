// The show's meshes apart from the extruded title (text3d.cpp): the galaxy
// ring's 14 solids (knots, gears, crystals, wire shapes), the gyroscope mesh12012, the big
// twisted trefoil mesh64471, the opening's column mesh3059 and the small gem mesh203A and
// faceted ring mesh203B. Sizes are in the show's units: ring solids about 50 across (the
// ring draws them at 0.3), mesh12012 about 100 (drawn at 0.2), mesh64471 about 36.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "assets.h"
#include "noise.h"

namespace bake {

namespace {

Mesh Smooth(Mesh m) {
    OrientOutward(m);
    SmoothNormals(m);
    return m;
}

// Flat-shaded solids that are not convex are oriented face by face: each face must look
// away from the reference point that `core` gives for its centre (the solid's centre, or
// the nearest point of a ring's core circle).
Mesh Flat(Mesh m, const std::function<Vec3(Vec3)>& core = [](Vec3) { return Vec3{0, 0, 0}; }) {
    for (auto& t : m.tri) {
        Vec3 c = (m.pos[t[0]] + m.pos[t[1]] + m.pos[t[2]]) * (1.0 / 3);
        Vec3 n = Cross(m.pos[t[1]] - m.pos[t[0]], m.pos[t[2]] - m.pos[t[0]]);
        if (Dot(n, c - core(c)) < 0) std::swap(t[1], t[2]);
    }
    FlatNormals(m);
    return m;
}

// The nearest point of the horizontal circle of radius R.
std::function<Vec3(Vec3)> OnCircle(double R) {
    return [R](Vec3 c) {
        Vec3 h{c.x, 0, c.z};
        return Normalize(h) * R;
    };
}

Vec3 Circle(double u, double R) { return {R * std::cos(u * kTau), 0, R * std::sin(u * kTau)}; }

// (p, q) torus knot around the y axis: p turns about the axis, q through the hole.
std::function<Vec3(double)> TorusKnot(int p, int q, double R, double r) {
    return [=](double u) {
        double t = u * kTau;
        double rr = R + r * std::cos(q * t);
        return Vec3{rr * std::cos(p * t), r * std::sin(q * t), rr * std::sin(p * t)};
    };
}

// Circular cross-section, optionally with lobes that turn `twist` times along the curve.
std::function<Vec2(double, double)> Lobed(double radius, int lobes, double depth, int twist) {
    return [=](double u, double v) {
        double a = v * kTau;
        double r = radius * (1 + depth * std::cos(lobes * a + twist * u * kTau));
        return Vec2{r * std::cos(a), r * std::sin(a)};
    };
}

// Superellipse cross-section turned by `turns` (a multiple of its symmetry) along the curve.
std::function<Vec2(double, double)> Squircle(double hw, double hh, double power, double turns) {
    return [=](double u, double v) {
        double a = v * kTau;
        double c = std::cos(a), s = std::sin(a);
        Vec2 p{hw * std::copysign(std::pow(std::fabs(c), 2 / power), c),
               hh * std::copysign(std::pow(std::fabs(s), 2 / power), s)};
        double r = turns * u * kTau;
        return Vec2{p.x * std::cos(r) - p.y * std::sin(r), p.x * std::sin(r) + p.y * std::cos(r)};
    };
}

// Icosphere: an icosahedron subdivided `level` times, on the unit sphere.
void Icosphere(int level, std::vector<Vec3>& pts, std::vector<std::array<int, 3>>& faces) {
    double t = (1 + std::sqrt(5.0)) / 2;
    pts = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& p : pts) p = Normalize(p);
    faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
             {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
             {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int l = 0; l < level; ++l) {
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            pts.push_back(Normalize(pts[size_t(a)] + pts[size_t(b)]));
            return mid[key] = int(pts.size() - 1);
        };
        std::vector<std::array<int, 3>> next;
        for (auto f : faces) {
            int a = midpoint(f[0], f[1]), b = midpoint(f[1], f[2]), c = midpoint(f[2], f[0]);
            next.push_back({f[0], a, c});
            next.push_back({f[1], b, a});
            next.push_back({f[2], c, b});
            next.push_back({a, b, c});
        }
        faces = next;
    }
}

// A smooth UV sphere (poles fanned by dropping their degenerate triangles).
Mesh Sphere(double R, int nu, int nv, Vec3 centre = {0, 0, 0}) {
    return Smooth(Grid(nu, nv, [=](double u, double v) {
        double phi = (v - 0.5) * kPi;
        double y = v == 0 ? -R : v == 1 ? R : R * std::sin(phi);
        double c = (v == 0 || v == 1) ? 0 : R * std::cos(phi);
        return centre + Vec3{c * std::cos(u * kTau), y, -c * std::sin(u * kTau)};
    }, 4, 2));
}

// A straight open tube between a and b (its ends hidden inside other parts).
Mesh Rod(Vec3 a, Vec3 b, double r, int sides, int rings) {
    Vec3 axis = Normalize(b - a);
    Vec3 ref = std::fabs(axis.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 n = Normalize(Cross(axis, ref)), bn = Cross(axis, n);
    Mesh m = Grid(rings, sides, [=](double u, double v) {
        double ang = v * kTau;
        return a + (b - a) * u + (n * std::cos(ang) + bn * std::sin(ang)) * r;
    }, 2, 1);
    // An open tube has no volume to orient by: wind so that normals face away from the axis.
    Vec3 c = Cross(m.pos[m.tri[0][1]] - m.pos[m.tri[0][0]], m.pos[m.tri[0][2]] - m.pos[m.tri[0][0]]);
    Vec3 out = m.pos[m.tri[0][0]] - (a + axis * Dot(m.pos[m.tri[0][0]] - a, axis));
    if (Dot(c, out) < 0)
        for (auto& t : m.tri) std::swap(t[1], t[2]);
    SmoothNormals(m);
    return m;
}

// ---- The ring solids -------------------------------------------------------------------

Mesh RibbedTorus() {  // mesh2953: a torus whose section has six rounded ribs
    return Smooth(Sweep(40, 36, [](double u) { return Circle(u, 20); }, Lobed(7, 6, 0.12, 0), 6, 1));
}

Mesh Gear() {  // mesh6343: an 18-tooth gear with chamfered rims and a bore
    const int teeth = 18;
    const double rootR = 20, tipR = 25, boreR = 9, h = 4, ch = 0.9;
    const double frac[8] = {0.0, 0.15, 0.3, 0.42, 0.54, 0.66, 0.78, 0.9};
    const bool tip[8] = {false, false, false, true, true, true, true, false};
    std::vector<double> ang, rad;
    for (int k = 0; k < teeth; ++k)
        for (int i = 0; i < 8; ++i) {
            ang.push_back((k + frac[i]) * kTau / teeth);
            rad.push_back(tip[i] ? tipR : rootR);
        }
    size_t n = ang.size();
    auto at = [&](size_t i, double r, double z) {
        return Vec3{r * std::cos(ang[i % n]), z, -r * std::sin(ang[i % n])};
    };
    std::vector<std::vector<Vec3>> polys;
    for (size_t i = 0; i < n; ++i) {
        size_t j = i + 1;
        double ri = rad[i], rj = rad[j % n];
        for (double s : {1.0, -1.0}) {
            double z = s * h;
            // Cap between the bore and the chamfer's inner edge.
            std::vector<Vec3> cap = {at(i, boreR, z), at(i, ri - ch, z), at(j, rj - ch, z), at(j, boreR, z)};
            if (s < 0) std::reverse(cap.begin(), cap.end());
            polys.push_back(cap);
            std::vector<Vec3> chamfer = {at(i, ri - ch, z), at(i, ri, s * (h - ch)), at(j, rj, s * (h - ch)), at(j, rj - ch, z)};
            if (s < 0) std::reverse(chamfer.begin(), chamfer.end());
            polys.push_back(chamfer);
        }
        polys.push_back({at(i, ri, h - ch), at(i, ri, -(h - ch)), at(j, rj, -(h - ch)), at(j, rj, h - ch)});
        polys.push_back({at(i, boreR, -h), at(i, boreR, h), at(j, boreR, h), at(j, boreR, -h)});
    }
    return Flat(FlatPolygons(polys, 0.05), OnCircle((boreR + rootR) / 2));
}

Mesh SpikedBall() {  // mesh6537: a geodesic sphere with a pyramid on every face
    std::vector<Vec3> pts;
    std::vector<std::array<int, 3>> faces;
    Icosphere(2, pts, faces);
    std::vector<std::vector<Vec3>> polys;
    for (auto f : faces) {
        Vec3 a = pts[size_t(f[0])] * 18, b = pts[size_t(f[1])] * 18, c = pts[size_t(f[2])] * 18;
        Vec3 apex = Normalize(a + b + c) * 23;
        polys.push_back({a, b, apex});
        polys.push_back({b, c, apex});
        polys.push_back({c, a, apex});
    }
    return Flat(FlatPolygons(polys, 0.05));
}

Mesh TwistedSquareTorus() {  // mesh5751: a rounded-square section turning once round the ring
    return Smooth(Sweep(70, 40, [](double u) { return Circle(u, 19); }, Squircle(6, 6, 5, 1), 6, 1));
}

Mesh KnotThreeFive() {  // mesh9757: a (3, 5) torus knot
    return Smooth(Sweep(286, 16, TorusKnot(3, 5, 15, 7), Lobed(3.0, 0, 0, 0), 12, 1));
}

Mesh CrystalUrchin() {  // mesh7889: quartz crystals growing out of a faceted core
    std::vector<std::vector<Vec3>> polys;
    std::vector<Vec3> pts;
    std::vector<std::array<int, 3>> faces;
    Icosphere(1, pts, faces);
    for (auto f : faces) polys.push_back({pts[size_t(f[0])] * 9, pts[size_t(f[1])] * 9, pts[size_t(f[2])] * 9});
    Rng rng(7889);
    const int count = 73;
    for (int k = 0; k < count; ++k) {
        // Fibonacci directions with a little jitter.
        double y = 1 - 2 * (k + 0.5) / count, r = std::sqrt(1 - y * y), a = k * 2.399963229728653;
        Vec3 dir = Normalize(Vec3{r * std::cos(a), y, r * std::sin(a)} + Vec3{rng.Range(-0.1, 0.1), rng.Range(-0.1, 0.1), rng.Range(-0.1, 0.1)});
        Vec3 ref = std::fabs(dir.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        Vec3 u = Normalize(Cross(dir, ref)), v = Cross(dir, u);
        double len = rng.Range(11, 19), rad = rng.Range(1.6, 2.6), tipLen = rad * 1.8, spin = rng.Range(0, kTau);
        std::vector<Vec3> base, top;
        for (int i = 0; i < 6; ++i) {
            double t = spin + i * kTau / 6;
            Vec3 off = (u * std::cos(t) + v * std::sin(t)) * rad;
            base.push_back(dir * 6 + off);
            top.push_back(dir * len + off);
        }
        Vec3 apex = dir * (len + tipLen);
        for (int i = 0; i < 6; ++i) {
            int j = (i + 1) % 6;
            polys.push_back({base[size_t(i)], base[size_t(j)], top[size_t(j)], top[size_t(i)]});
            polys.push_back({top[size_t(i)], top[size_t(j)], apex});
        }
    }
    // Crystals and core overlap, so there is no volume to orient by: the prisms are wound
    // outward by construction (u, v, dir form a right-handed frame), the core's faces by
    // their direction from the centre.
    Mesh m = FlatPolygons(polys, 0.1);
    for (size_t k = 0; k < faces.size(); ++k) {
        auto& t = m.tri[k];
        Vec3 n = Cross(m.pos[t[1]] - m.pos[t[0]], m.pos[t[2]] - m.pos[t[0]]);
        if (Dot(n, m.pos[t[0]]) < 0) std::swap(t[1], t[2]);
    }
    FlatNormals(m);
    return m;
}

Mesh Coil() {  // mesh3043: a spring wound round a ring
    auto curve = [](double u) {
        double t = u * kTau, q = 14;
        double rr = 20 + 5 * std::cos(q * t);
        return Vec3{rr * std::cos(t), 5 * std::sin(q * t), rr * std::sin(t)};
    };
    return Smooth(Sweep(224, 7, curve, Lobed(1.7, 0, 0, 0), 14, 1));
}

Mesh HexRing() {  // mesh2643: a faceted ring of hexagonal section, turned by one facet
    const int nu = 56, sides = 6;
    std::vector<std::vector<Vec3>> polys;
    auto p = [&](int i, int j) {
        double u = double(i) / nu;
        double a = (j + u) * kTau / sides;  // one sixth of a turn round the ring
        double c = std::cos(u * kTau), s = std::sin(u * kTau);
        double r = 20 + 6 * std::cos(a), y = 6 * std::sin(a);
        return Vec3{r * c, y, r * s};
    };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < sides; ++j) polys.push_back({p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1)});
    return Flat(FlatPolygons(polys, 0.08), OnCircle(20));
}

double Superformula(double a, double m, double n1, double n2, double n3) {
    double t1 = std::pow(std::fabs(std::cos(m * a / 4)), n2), t2 = std::pow(std::fabs(std::sin(m * a / 4)), n3);
    return std::pow(t1 + t2, -1 / n1);
}

Mesh SuperStar() {  // mesh7837: a six-pointed star cushion (superformula spherical product)
    const double peak = Superformula(kPi / 6, 6, 2, 7, 7);
    return Smooth(Grid(79, 48, [=](double u, double v) {
        double th = u * kTau, phi = (v - 0.5) * kPi;
        double r1 = Superformula(th, 6, 2, 7, 7) / peak;
        double cphi = (v == 0 || v == 1) ? 0 : std::cos(phi);
        double sphi = v == 0 ? -1 : v == 1 ? 1 : std::sin(phi);
        // Rounder towards the poles, so the points melt into a domed centre.
        double r = Mix(r1, 0.45, std::pow(std::fabs(sphi), 1.5));
        return Vec3{r * std::cos(th) * cphi * 27, sphi * 10, -r * std::sin(th) * cphi * 27};
    }, 6, 3));
}

Mesh Borromean() {  // mesh3993: three elliptical rings, pairwise unlinked, together linked
    Mesh all;
    for (int k = 0; k < 3; ++k) {
        auto curve = [k](double u) {
            double a = 24 * std::cos(u * kTau), b = 12 * std::sin(u * kTau);
            Vec3 p = k == 0 ? Vec3{a, b, 0} : k == 1 ? Vec3{0, a, b} : Vec3{b, 0, a};
            return p;
        };
        all.Append(Smooth(Sweep(52, 11, curve, Lobed(2.8, 0, 0, 0), 6, 1)));
    }
    return all;
}

Mesh Cinquefoil() {  // mesh11577: a (2, 5) knot with a three-lobed section turning along it
    return Smooth(Sweep(250, 23, TorusKnot(2, 5, 15, 7), Lobed(3.4, 3, 0.22, 6), 10, 1));
}

Mesh Spindle() {  // mesh287: a twelve-sided double-pointed crystal
    const int n = 12;
    const double R = 10, hb = 6, tip = 24;
    std::vector<std::vector<Vec3>> polys;
    auto ring = [&](int i, double y, double off) {
        double a = (i + off) * kTau / n;
        return Vec3{R * std::cos(a), y, R * std::sin(a)};
    };
    Vec3 top{0, tip, 0}, bottom{0, -tip, 0};
    for (int i = 0; i < n; ++i) {
        polys.push_back({ring(i, hb, 0), ring(i + 1, hb, 0), top});
        polys.push_back({ring(i, hb, 0), ring(i, -hb, 0.5), ring(i + 1, hb, 0)});
        polys.push_back({ring(i + 1, hb, 0), ring(i, -hb, 0.5), ring(i + 1, -hb, 0.5)});
        polys.push_back({ring(i, -hb, 0.5), bottom, ring(i + 1, -hb, 0.5)});
    }
    return Flat(FlatPolygons(polys, 0.08));
}

Mesh WireIcosahedron() {  // mesh5327: an icosahedron's edges as rods with balls at the corners
    std::vector<Vec3> pts;
    std::vector<std::array<int, 3>> faces;
    Icosphere(0, pts, faces);
    Mesh all;
    std::map<std::pair<int, int>, bool> done;
    for (auto f : faces)
        for (int e = 0; e < 3; ++e) {
            auto key = std::minmax(f[size_t(e)], f[size_t((e + 1) % 3)]);
            if (done[key]) continue;
            done[key] = true;
            all.Append(Rod(pts[size_t(key.first)] * 24, pts[size_t(key.second)] * 24, 1.5, 12, 3));
        }
    for (const Vec3& p : pts) all.Append(Sphere(3.4, 14, 8, p * 24));
    return all;
}

Mesh Mobius() {  // mesh2227: a thick band with a half twist
    return Smooth(Sweep(92, 12, [](double u) { return Circle(u, 20); }, Squircle(7.5, 1.8, 2, 0.5), 4, 1));
}

// ---- The other meshes -------------------------------------------------------------------

Mesh Gyroscope() {  // mesh12012: a sphere inside three nested gimbal rings
    Mesh all = Sphere(16, 48, 24);
    struct RingSpec {
        double R;
        Vec3 axisTilt;
    } rings[3] = {{46, {0, 0, 0}}, {39, {kPi / 2, 0, 0}}, {32, {kPi / 2, kPi / 2, 0.5}}};
    for (const RingSpec& r : rings) {
        Mesh ring = Smooth(Sweep(128, 20, [&](double u) { return Circle(u, r.R); }, Squircle(2.2, 4.0, 4, 0), 16, 1));
        ring.Transform([&](Vec3 p) { return RotateY(RotateZ(RotateX(p, r.axisTilt.x), r.axisTilt.z), r.axisTilt.y); });
        SmoothNormals(ring);
        all.Append(ring);
    }
    return all;
}

Mesh BigTrefoil() {  // mesh64471: a trefoil knot with a five-pointed section twisting along it
    auto curve = [](double u) {
        double t = u * kTau;
        return Vec3{std::sin(t) + 2 * std::sin(2 * t), std::cos(t) - 2 * std::cos(2 * t), -std::sin(3 * t)} * 5.5;
    };
    return Smooth(Sweep(574, 59, curve, Lobed(2.7, 5, 0.25, 7), 24, 2));
}

Mesh Column() {  // mesh3059: the opening's column, radius 1, from z = 0 to z = 99
    const int sides = 24, rings = 60;
    const double len = 99;
    Mesh m = Grid(sides, rings, [&](double u, double v) {
        return Vec3{std::cos(u * kTau), std::sin(u * kTau), v * len};
    }, 2, 32);
    // End caps: a fan round a centre vertex, normals along the axis.
    for (double z : {0.0, len}) {
        Vec3 n{0, 0, z > 0 ? 1.0 : -1.0};
        uint32_t c = m.Vertex({0, 0, z}, {0.5, 0.5}, n);
        for (int i = 0; i < sides; ++i) {
            double a0 = double(i) / sides * kTau, a1 = double(i + 1) / sides * kTau;
            uint32_t p = m.Vertex({std::cos(a0), std::sin(a0), z}, {0.5 + 0.5 * std::cos(a0), 0.5 + 0.5 * std::sin(a0)}, n);
            uint32_t q = m.Vertex({std::cos(a1), std::sin(a1), z}, {0.5 + 0.5 * std::cos(a1), 0.5 + 0.5 * std::sin(a1)}, n);
            if (z > 0) m.Tri(c, p, q); else m.Tri(c, q, p);
        }
    }
    OrientOutward(m);
    // Normals: the wall's from the welded grid, the caps' as set above.
    Mesh wall = m;
    SmoothNormals(wall);
    size_t wallCount = size_t(sides + 1) * (rings + 1);
    for (size_t i = 0; i < wallCount; ++i) m.nrm[i] = wall.nrm[i];
    return m;
}

Mesh Gem() {  // mesh203A: a six-fold brilliant-cut gem, flat facets
    const int n = 6;
    const double R = 26, tableR = 14, crownY = 9, girdleY = 0, culet = -24;
    auto g = [&](int j) {
        double a = j * kTau / (2 * n);
        return Vec3{R * std::cos(a), girdleY, R * std::sin(a)};
    };
    auto t = [&](int i) {
        double a = i * kTau / n;
        return Vec3{tableR * std::cos(a), crownY, tableR * std::sin(a)};
    };
    std::vector<std::vector<Vec3>> polys;
    std::vector<Vec3> table;
    for (int i = n - 1; i >= 0; --i) table.push_back(t(i));
    polys.push_back(table);
    for (int i = 0; i < n; ++i) {
        polys.push_back({t(i), g(2 * i + 1), g(2 * i)});
        polys.push_back({t(i), t(i + 1), g(2 * i + 1)});
        polys.push_back({t(i + 1), g(2 * i + 2), g(2 * i + 1)});
    }
    for (int j = 0; j < 2 * n; ++j) polys.push_back({g(j), g(j + 1), Vec3{0, culet, 0}});
    return Flat(FlatPolygons(polys, 0.03));
}

Mesh FacetedRing() {  // mesh203B: a ring of 13 segments and 8 sides, drawn around the camera
    return Smooth(Sweep(13, 8, [](double u) { return Circle(u, 3.0); }, Lobed(0.55, 0, 0, 0), 4, 1));
}

// Extra texture coordinates above the vertex count: the per-corner coordinates of every
// triangle, as the original exporter kept them; uploaded and never read.
void CornerTexcoords(Mesh& m) {
    for (auto t : m.tri)
        for (uint32_t v : t) m.extraTex.push_back(m.tex[v]);
}

}  // namespace

MeshData BakeMesh(const std::string& name) {
    static const std::map<std::string, Mesh (*)()> makers = {
        {"mesh2953", RibbedTorus},     {"mesh6343", Gear},          {"mesh6537", SpikedBall},
        {"mesh5751", TwistedSquareTorus}, {"mesh9757", KnotThreeFive}, {"mesh7889", CrystalUrchin},
        {"mesh3043", Coil},            {"mesh2643", HexRing},       {"mesh7837", SuperStar},
        {"mesh3993", Borromean},       {"mesh11577", Cinquefoil},   {"mesh287", Spindle},
        {"mesh5327", WireIcosahedron}, {"mesh2227", Mobius},        {"mesh12012", Gyroscope},
        {"mesh64471", BigTrefoil},     {"mesh3059", Column},        {"mesh203A", Gem},
        {"mesh203B", FacetedRing},
    };
    auto it = makers.find(name);
    if (it == makers.end()) {
        std::fprintf(stderr, "assets_bake: no mesh named %s\n", name.c_str());
        std::exit(1);
    }
    Mesh m = it->second();
    if (name == "mesh203A" || name == "mesh203B") CornerTexcoords(m);
    if (name == "mesh12012") {
        // A second, planar set of coordinates after the first.
        for (const Vec3& p : m.pos) m.extraTex.push_back({p.x / 100 + 0.5, p.y / 100 + 0.5});
    }
    if (name == "mesh3059") {
        // The caps' corner coordinates.
        for (size_t i = m.tri.size() - 48; i < m.tri.size(); ++i)
            for (uint32_t v : m.tri[i]) m.extraTex.push_back(m.tex[v]);
    }
    return Finish(m);
}

}  // namespace bake
