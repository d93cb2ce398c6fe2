// The spline tube. Every value is a float and every sine, cosine, sum and product is
// rounded to one as it is formed (the show is built without floating-point contraction),
// so the tube is the same on every platform and in every frame that shares a time.
#include "show/tube.h"

#include <cmath>
#include <numbers>

#include "render/gl_fixed.h"

TubeVector tubePath[tubePoints];
TubeVector tubeTangents[tubePoints];

namespace {

constexpr float pathStep = 0.03141593f;   // 2 pi / 200, a little short: point 0 follows 199
constexpr float tangentStep = 0.01f;      // forward difference in s
constexpr float modelScale = 40.0f;       // curve units to model units
constexpr float ringStart = 6.2931857f;   // 2 pi + 0.01: the 24th pair closes the ring
constexpr float ringStep = 0.27318197f;   // 2 pi / 23
constexpr float fullTurn = 2.0f * std::numbers::pi_v<float>;  // v = theta / 2 pi
constexpr int ringPairs = 24;             // vertex pairs per strip: 23 quads

float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

TubeVector Scaled(const TubeVector& v, float f) { return {v.x * f, v.y * f, v.z * f}; }

struct RingVertex {
    TubeVector position;
    TubeVector normal;
};

// Ring vertices by path point and angle. Ring i and ring i - 1 share the vertices of point
// i, so each is worked out once per draw; the values are those of RingOffset.
RingVertex ringVertices[tubePoints][ringPairs];
float ringAngles[ringPairs];

}  // namespace

TubeVector TubeCurve(float s, float m) {
    const float a1 = s + m;
    const float a2 = 2.0f * s + m;
    const float a3 = 3.0f * s + m;
    const float a4 = 4.0f * s + m;
    const float c1 = Cos(a1), s1 = Sin(a1), c2 = Cos(a2), s2 = Sin(a2);
    const float c3 = Cos(a3), s3 = Sin(a3), c4 = Cos(a4), s4 = Sin(a4);
    return {-0.22f * c1 - 1.28f * s1 - 0.44f * c3 - 0.78f * s3,
            0.46f * s4 + 0.38f * c4 - 0.10f * c2 - 0.27f * s2,
            0.70f * c3 - 0.40f * s3};
}

void BuildTubePath(double time) {
    const float m = static_cast<float>(time) * 0.0005f;  // ms / 2000: radians
    for (int k = 0; k < tubePoints; ++k) {
        const float s = static_cast<float>(k) * pathStep;
        const TubeVector p = TubeCurve(s, m);
        const TubeVector q = TubeCurve(s + tangentStep, m);
        TubeVector d{q.x - p.x, q.y - p.y, q.z - p.z};
        NormalizeInPlace(d);  // a zero difference stays a zero tangent
        tubeTangents[k] = d;
        tubePath[k] = Scaled(p, modelScale);
    }
}

void NormalizeInPlace(TubeVector& v) {
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSquared == 0.0f) return;
    v = Scaled(v, static_cast<float>(1.0 / std::sqrt(static_cast<double>(lengthSquared))));
}

TubeVector PerpendicularTo(const TubeVector& v) {
    // v x (0, 1, 0): horizontal, which fixes where the texture's v = 0 seam runs.
    TubeVector r{-v.z, 0.0f, v.x};
    NormalizeInPlace(r);
    return r;
}

TubeVector RingOffset(const TubeVector& t, float theta, float radius) {
    const TubeVector r = PerpendicularTo(t);
    TubeVector w{t.y * r.z - t.z * r.y, t.z * r.x - t.x * r.z, t.x * r.y - t.y * r.x};
    NormalizeInPlace(w);
    const float along = Cos(theta) * radius;
    const float across = Sin(theta) * radius;
    return {r.x * along + w.x * across, r.y * along + w.y * across, r.z * along + w.z * across};
}

void DrawTube(double uStart, double radius) {
    const auto r = static_cast<float>(radius);
    float theta = ringStart;
    for (float& angle : ringAngles) {
        angle = theta;
        theta = theta - ringStep;
    }
    for (int k = 0; k < tubePoints; ++k) {
        for (int a = 0; a < ringPairs; ++a) {
            const TubeVector offset = RingOffset(tubeTangents[k], ringAngles[a], r);
            RingVertex& vertex = ringVertices[k][a];
            vertex.position = {tubePath[k].x + offset.x, tubePath[k].y + offset.y,
                               tubePath[k].z + offset.z};
            vertex.normal = offset;
            NormalizeInPlace(vertex.normal);
        }
    }

    float u0 = static_cast<float>(uStart);
    float u1 = u0 + 0.25f;
    // The strips share every state: a batch, drawn at once where immediate mode is emulated.
    gl::BeginBatch();
    for (int i = 0; i < tubePoints; ++i) {
        const int j = i + 1 == tubePoints ? 0 : i + 1;  // the last ring closes the tube
        u0 = u0 + 0.25f;
        u1 = u1 + 0.25f;
        gl::Begin(GL_TRIANGLE_STRIP);
        for (int a = 0; a < ringPairs; ++a) {
            const float v = ringAngles[a] / fullTurn;
            const RingVertex& atPoint = ringVertices[i][a];
            const RingVertex& atNext = ringVertices[j][a];
            gl::Normal3fv(&atPoint.normal.x);
            gl::TexCoord2f(u0, v);
            gl::Vertex3fv(&atPoint.position.x);
            gl::Normal3fv(&atNext.normal.x);
            gl::TexCoord2f(u1, v);
            gl::Vertex3fv(&atNext.position.x);
        }
        gl::End();
    }
    gl::EndBatch();
}
