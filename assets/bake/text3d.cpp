// mesh6175: the word "Tollenvarine" as solid letters, about 121 x 17 x 3 units, centred on
// the origin (x the long axis, y the height, z the depth). The letters' outlines come from
// the font through FreeType, curves flattened; each letter's faces are triangulated by ear
// clipping after bridging its holes into the outer contour; side walls join the two faces
// with flat normals at corners and smooth normals along curves.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "assets.h"
#include "font.h"

namespace bake {

namespace {

constexpr double kWidth = 121, kHeight = 17, kDepth = 3;

double SignedArea(const Contour& c) {
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) a += Cross(c[i], c[(i + 1) % c.size()]);
    return a / 2;
}

bool Inside(const Contour& c, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        if ((c[i].y > p.y) != (c[j].y > p.y) &&
            p.x < (c[j].x - c[i].x) * (p.y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
            in = !in;
    }
    return in;
}

// Drops repeated points and points on a straight line between their neighbours.
Contour Clean(Contour c, double eps) {
    bool changed = true;
    while (changed && c.size() > 3) {
        changed = false;
        for (size_t i = 0; i < c.size() && c.size() > 3; ++i) {
            Vec2 a = c[(i + c.size() - 1) % c.size()], b = c[i], d = c[(i + 1) % c.size()];
            double len = Length(d - a);
            if (Length(b - a) < eps || std::fabs(Cross(b - a, d - b)) < eps * len) {
                c.erase(c.begin() + long(i));
                changed = true;
            }
        }
    }
    return c;
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    double d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a), d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

bool Same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

// Is direction d from polygon vertex p (previous a, next b, counter-clockwise polygon)
// inside the polygon's angle at p?
bool InCone(Vec2 a, Vec2 p, Vec2 b, Vec2 d) {
    bool convex = Cross(p - a, b - p) > 0;
    bool leftOfNext = Cross(b - p, d) > 0, rightOfPrev = Cross(d, a - p) > 0;
    return convex ? (leftOfNext && rightOfPrev) : (leftOfNext || rightOfPrev);
}

// Joins each hole (clockwise) to the outer contour (counter-clockwise) by a pair of
// coincident edges to the nearest outer vertex that it can see.
Contour BridgeHoles(Contour poly, std::vector<Contour> holes) {
    std::sort(holes.begin(), holes.end(), [](const Contour& a, const Contour& b) {
        auto mx = [](const Contour& c) {
            double m = -1e30;
            for (Vec2 p : c) m = std::max(m, p.x);
            return m;
        };
        return mx(a) > mx(b);
    });
    for (size_t h = 0; h < holes.size(); ++h) {
        const Contour& hole = holes[h];
        size_t mi = 0;
        for (size_t i = 1; i < hole.size(); ++i)
            if (hole[i].x > hole[mi].x) mi = i;
        Vec2 M = hole[mi];
        auto blocked = [&](Vec2 P) {
            auto check = [&](const Contour& c) {
                for (size_t i = 0; i < c.size(); ++i) {
                    Vec2 a = c[i], b = c[(i + 1) % c.size()];
                    if (Same(a, M) || Same(b, M) || Same(a, P) || Same(b, P)) continue;
                    if (SegmentsCross(M, P, a, b)) return true;
                }
                return false;
            };
            if (check(poly)) return true;
            for (size_t k = h; k < holes.size(); ++k)
                if (check(holes[k])) return true;
            return false;
        };
        long best = -1;
        double bestD = 1e30;
        for (size_t i = 0; i < poly.size(); ++i) {
            double d = Length(poly[i] - M);
            if (d >= bestD) continue;
            Vec2 a = poly[(i + poly.size() - 1) % poly.size()], b = poly[(i + 1) % poly.size()];
            if (!InCone(a, poly[i], b, M - poly[i]) || blocked(poly[i])) continue;
            best = long(i);
            bestD = d;
        }
        if (best < 0) {
            std::fprintf(stderr, "assets_bake: cannot bridge a letter's hole\n");
            std::exit(1);
        }
        Contour merged(poly.begin(), poly.begin() + best + 1);
        for (size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(mi + k) % hole.size()]);
        merged.insert(merged.end(), poly.begin() + best, poly.end());
        poly = merged;
    }
    return poly;
}

bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Ear clipping of a counter-clockwise (weakly) simple polygon; triangles as indices.
std::vector<std::array<size_t, 3>> EarClip(const Contour& poly) {
    std::vector<size_t> ring(poly.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = i;
    std::vector<std::array<size_t, 3>> tris;
    size_t guard = 0;
    while (ring.size() > 3 && guard < 100000) {
        ++guard;
        bool clipped = false;
        for (size_t k = 0; k < ring.size(); ++k) {
            size_t ia = ring[(k + ring.size() - 1) % ring.size()], ib = ring[k], ic = ring[(k + 1) % ring.size()];
            Vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            double area = Cross(b - a, c - b);
            if (area <= 0) continue;
            bool ear = true;
            for (size_t j : ring) {
                Vec2 p = poly[j];
                if (Same(p, a) || Same(p, b) || Same(p, c)) continue;
                if (PointInTriangle(p, a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            tris.push_back({ia, ib, ic});
            ring.erase(ring.begin() + long(k));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only zero-area or reflex corners are left: drop the flattest one.
            size_t flat = 0;
            double least = 1e30;
            for (size_t k = 0; k < ring.size(); ++k) {
                Vec2 a = poly[ring[(k + ring.size() - 1) % ring.size()]], b = poly[ring[k]], c = poly[ring[(k + 1) % ring.size()]];
                double area = std::fabs(Cross(b - a, c - b));
                if (area < least) {
                    least = area;
                    flat = k;
                }
            }
            ring.erase(ring.begin() + long(flat));
        }
    }
    if (ring.size() == 3 && Cross(poly[ring[1]] - poly[ring[0]], poly[ring[2]] - poly[ring[1]]) > 0)
        tris.push_back({ring[0], ring[1], ring[2]});
    return tris;
}

struct Letter {
    Contour outer;
    std::vector<Contour> holes;
};

// The word's outlines, letter after letter along the pen with its kerning, each contour
// with the letter it belongs to, scaled to the mesh's box and centred on the origin.
std::vector<Contour> WordContours(const std::string& text, std::vector<size_t>& letterOf) {
    Font font(FontPath());
    std::vector<Contour> contours;
    double pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        for (Contour c : font.Outline(text[i], 5)) {
            for (Vec2& p : c) p.x += pen;
            contours.push_back(c);
            letterOf.push_back(i);
        }
        pen += font.AdvanceUnits(text[i]);
        if (i + 1 < text.size()) pen += font.KerningUnits(text[i], text[i + 1]);
    }
    Vec2 lo{1e30, 1e30}, hi{-1e30, -1e30};
    for (const Contour& c : contours)
        for (Vec2 p : c) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    double sx = kWidth / (hi.x - lo.x), sy = kHeight / (hi.y - lo.y);
    Vec2 mid = (lo + hi) * 0.5;
    for (Contour& c : contours) {
        for (Vec2& p : c) p = {(p.x - mid.x) * sx, (p.y - mid.y) * sy};
        c = Clean(c, 1e-3);
    }
    return contours;
}

// The letters: outer contours are those inside an even number of others of their letter,
// wound counter-clockwise (the holes clockwise, which `contours` is left with too), each
// hole given to the smallest outer contour around it.
std::vector<Letter> LettersOf(std::vector<Contour>& contours, const std::vector<size_t>& letterOf) {
    std::vector<Letter> letters;
    std::vector<int> depth(contours.size(), 0);
    for (size_t i = 0; i < contours.size(); ++i)
        for (size_t j = 0; j < contours.size(); ++j)
            if (i != j && letterOf[i] == letterOf[j] && Inside(contours[j], contours[i][0])) ++depth[i];
    for (size_t i = 0; i < contours.size(); ++i) {
        bool outer = depth[i] % 2 == 0;
        if ((SignedArea(contours[i]) > 0) != outer) std::reverse(contours[i].begin(), contours[i].end());
    }
    for (size_t i = 0; i < contours.size(); ++i)
        if (depth[i] % 2 == 0) letters.push_back({contours[i], {}});
    for (size_t i = 0; i < contours.size(); ++i) {
        if (depth[i] % 2 == 0) continue;
        Letter* owner = nullptr;
        double ownerArea = 1e30;
        for (Letter& l : letters)
            if (Inside(l.outer, contours[i][0]) && SignedArea(l.outer) < ownerArea) {
                owner = &l;
                ownerArea = SignedArea(l.outer);
            }
        if (owner) owner->holes.push_back(contours[i]);
    }
    return letters;
}

// The faces: each letter's triangulation at z = +h (facing +z) and z = -h (facing -z).
void AddFaces(Mesh& m, const std::vector<Letter>& letters) {
    const double h = kDepth / 2;
    auto capTex = [&](Vec2 p) { return Vec2{p.x / kWidth + 0.5, p.y / kHeight + 0.5}; };
    for (const Letter& l : letters) {
        Contour poly = BridgeHoles(l.outer, l.holes);
        auto tris = EarClip(poly);
        for (double side : {1.0, -1.0}) {
            std::map<std::pair<double, double>, uint32_t> ids;
            auto id = [&](Vec2 p) {
                auto key = std::make_pair(p.x, p.y);
                auto it = ids.find(key);
                if (it != ids.end()) return it->second;
                return ids[key] = m.Vertex({p.x, p.y, side * h}, capTex(p), {0, 0, side});
            };
            for (auto t : tris) {
                uint32_t a = id(poly[t[0]]), b = id(poly[t[1]]), c = id(poly[t[2]]);
                if (side > 0) m.Tri(a, b, c); else m.Tri(a, c, b);
            }
        }
    }
}

// The side walls: one band per contour. Corners sharper than 35 degrees get their own
// vertices on each side; gentler ones share a vertex with the averaged normal.
void AddSideWalls(Mesh& m, const std::vector<Contour>& contours) {
    const double h = kDepth / 2;
    const double smoothCos = std::cos(35 * kPi / 180);
    for (const Contour& c : contours) {
        size_t n = c.size();
        std::vector<Vec3> en(n);
        for (size_t i = 0; i < n; ++i) {
            Vec2 d = c[(i + 1) % n] - c[i];
            en[i] = Normalize(Vec3{d.y, -d.x, 0});
        }
        double along = 0;
        std::vector<uint32_t> startPair(n), endPair(n);  // bottom vertex; top is +1
        auto pair = [&](Vec2 p, Vec3 nrm, double u) {
            uint32_t b = m.Vertex({p.x, p.y, -h}, {u / kHeight, 0}, nrm);
            m.Vertex({p.x, p.y, h}, {u / kHeight, kDepth / kHeight}, nrm);
            return b;
        };
        for (size_t i = 0; i < n; ++i) {
            Vec3 prev = en[(i + n - 1) % n], cur = en[i];
            if (Dot(prev, cur) > smoothCos) {
                startPair[i] = endPair[(i + n - 1) % n] = pair(c[i], Normalize(prev + cur), along);
            } else {
                endPair[(i + n - 1) % n] = pair(c[i], prev, along);
                startPair[i] = pair(c[i], cur, along);
            }
            along += Length(c[(i + 1) % n] - c[i]);
        }
        for (size_t i = 0; i < n; ++i) {
            uint32_t a = startPair[i], b = endPair[i];
            m.Tri(a, b, b + 1);
            m.Tri(a, b + 1, a + 1);
        }
    }
}

}  // namespace

// The title, extruded: the word's outlines, its letters' faces, then the walls around them.
MeshData BakeTitleMesh() {
    std::vector<size_t> letterOf;
    std::vector<Contour> contours = WordContours("Tollenvarine", letterOf);
    const std::vector<Letter> letters = LettersOf(contours, letterOf);
    Mesh m;
    AddFaces(m, letters);
    AddSideWalls(m, contours);
    return Finish(m);
}

}  // namespace bake
