// The tube's path and ring frame against a double-precision evaluation of the curve's
// formula: the sampled points, their tangents by forward difference, the ring offsets and
// what a zero or vertical tangent gives. Pure arithmetic: no GL.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "show/tube.h"
#include "tests/show/tube_model.h"

namespace {

using Vec = CurvePoint;

Vec Curve(double s, double m) { return TubeCurveModel(s, m); }

double Dot(const Vec& a, const TubeVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const TubeVector& v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }

TEST(TubePath, FirstPointAtTimeZero) {
    BuildTubePath(0.0);
    // 40 x (-0.22 - 0.44, 0.38 - 0.10, 0.70)
    EXPECT_NEAR(tubePath[0].x, -26.4, 1e-5);
    EXPECT_NEAR(tubePath[0].y, 11.2, 1e-5);
    EXPECT_NEAR(tubePath[0].z, 28.0, 1e-5);
}

TEST(TubePath, PointsAndTangentsFollowTheCurve) {
    // m = time / 2000 radians; 200 samples 0.03141593 apart; tangents by a forward
    // difference of 0.01 in s. s and m are floats, as the tube stores them.
    for (double time : {0.0, 12345.0, 777777.0}) {
        BuildTubePath(time);
        const double m = static_cast<float>(time) * 0.0005f;
        for (int k = 0; k < tubePoints; ++k) {
            SCOPED_TRACE("time " + std::to_string(time) + " point " + std::to_string(k));
            const double s = static_cast<float>(k) * 0.03141593f;
            const Vec p = Curve(s, m), q = Curve(s + 0.01, m);
            const Vec d{q.x - p.x, q.y - p.y, q.z - p.z};
            const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // The angles are rounded to floats: at m = 389 radians that moves a point by
            // up to 40 x 2.4 x 3e-5 units.
            const double tolerance = time > 100000 ? 4e-3 : 2e-4;
            ASSERT_NEAR(tubePath[k].x, 40 * p.x, tolerance);
            ASSERT_NEAR(tubePath[k].y, 40 * p.y, tolerance);
            ASSERT_NEAR(tubePath[k].z, 40 * p.z, tolerance);
            ASSERT_NEAR(Dot(d, tubeTangents[k]) / len, 1.0, 2e-4);
            ASSERT_NEAR(Length(tubeTangents[k]), 1.0, 1e-6);
        }
    }
}

TEST(TubeRing, OffsetsCircleTheTangentFromAHorizontalStart) {
    const double pi = std::numbers::pi;
    const TubeVector tangents[] = {{1, 0, 0}, {0, 0, -1}, {0.6f, 0.48f, 0.64f}, {-0.28f, -0.96f, 0}};
    for (const TubeVector& t : tangents) {
        // R = t x (0, 1, 0) normalised; W = t x R.
        const Vec r0{-t.z, 0, t.x};
        const double rl = std::sqrt(r0.x * r0.x + r0.z * r0.z);
        const Vec r{r0.x / rl, 0, r0.z / rl};
        const Vec w0{t.y * r.z - t.z * r.y, t.z * r.x - t.x * r.z, t.x * r.y - t.y * r.x};
        const double wl = std::sqrt(w0.x * w0.x + w0.y * w0.y + w0.z * w0.z);
        for (double theta : {0.0, pi / 2, 1.0, 4.0, 6.2931857}) {
            SCOPED_TRACE("tangent " + std::to_string(t.x) + "," + std::to_string(t.y) + "," +
                         std::to_string(t.z) + " theta " + std::to_string(theta));
            const TubeVector o = RingOffset(t, static_cast<float>(theta), 1.45f);
            const double c = std::cos(theta) * 1.45, s = std::sin(theta) * 1.45;
            EXPECT_NEAR(o.x, r.x * c + w0.x / wl * s, 1e-6);
            EXPECT_NEAR(o.y, r.y * c + w0.y / wl * s, 1e-6);
            EXPECT_NEAR(o.z, r.z * c + w0.z / wl * s, 1e-6);
            EXPECT_NEAR(Length(o), 1.45, 1e-6);
            EXPECT_NEAR(double(o.x) * t.x + double(o.y) * t.y + double(o.z) * t.z, 0.0, 1e-6);
        }
    }
    // theta = 0 lies along R, which is horizontal.
    EXPECT_EQ(RingOffset({0.6f, 0.48f, 0.64f}, 0.0f, 2.0f).y, 0.0f);
}

TEST(TubeRing, ZeroOrVerticalTangentCollapsesTheRing) {
    for (const TubeVector& t : {TubeVector{0, 0, 0}, TubeVector{0, 1, 0}, TubeVector{0, -2, 0}}) {
        const TubeVector r = PerpendicularTo(t);
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.z, 0.0f);
        for (float theta : {0.0f, 1.0f, 3.0f}) {
            const TubeVector o = RingOffset(t, theta, 1.45f);
            EXPECT_EQ(Length(o), 0.0) << theta;
        }
    }
    TubeVector zero{0, 0, 0};
    NormalizeInPlace(zero);
    EXPECT_EQ(Length(zero), 0.0);
    TubeVector v{3, 4, 0};
    NormalizeInPlace(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_EQ(v.z, 0.0f);
}

}  // namespace
