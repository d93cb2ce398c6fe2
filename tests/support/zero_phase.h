// A second-order Butterworth filter run forwards and then backwards over a whole signal, so
// that it delays nothing: for tests that time events in recorded or decoded sound.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

enum class Pass { Low, High };

inline void ZeroPhaseButterworth(std::vector<double>& x, Pass pass, double cutoffHz, double rate) {
    const double k = std::tan(std::numbers::pi * cutoffHz / rate), q = std::sqrt(0.5);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    const double b0 = pass == Pass::Low ? k * k * norm : norm;
    const double b1 = pass == Pass::Low ? 2.0 * b0 : -2.0 * b0;
    const double a1 = 2.0 * (k * k - 1.0) * norm, a2 = (1.0 - k / q + k * k) * norm;
    const auto run = [&](auto begin, auto end) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto it = begin; it != end; ++it) {
            const double y = b0 * *it + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = *it;
            y2 = y1;
            y1 = y;
            *it = y;
        }
    };
    run(x.begin(), x.end());
    run(x.rbegin(), x.rend());
}
