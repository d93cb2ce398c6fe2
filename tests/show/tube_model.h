// The tube's curve in double precision, for tests that check the tube against its formula.
#pragma once

#include <cmath>

struct CurvePoint {
    double x, y, z;
};

// The curve at parameter s and time phase m (radians), in curve units (the tube is 40 times
// larger).
inline CurvePoint TubeCurveModel(double s, double m) {
    const double a1 = s + m, a2 = 2 * s + m, a3 = 3 * s + m, a4 = 4 * s + m;
    return {-0.22 * std::cos(a1) - 1.28 * std::sin(a1) - 0.44 * std::cos(a3) - 0.78 * std::sin(a3),
            0.46 * std::sin(a4) + 0.38 * std::cos(a4) - 0.10 * std::cos(a2) - 0.27 * std::sin(a2),
            0.70 * std::cos(a3) - 0.40 * std::sin(a3)};
}
