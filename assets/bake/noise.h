// Deterministic randomness for the generators: an integer hash, a seeded generator and
// gradient / cellular noise (plain and periodic, for tileable textures). No std:: random
// distributions, whose output differs between standard libraries.
#pragma once

#include <cstdint>

#include "common.h"

namespace bake {

uint32_t Hash(uint32_t x);
uint32_t Hash(int32_t x, int32_t y, int32_t z, uint32_t seed);

// A small PCG-style generator with a fixed seed per asset.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint32_t Next();
    double Uniform() { return Next() / 4294967296.0; }  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Int(int n) { return int(Uniform() * n); }  // [0, n)

private:
    uint64_t state;
};

// Gradient noise in about -1..1.
double Noise3(Vec3 p, uint32_t seed);
// Periodic 2D gradient noise: the lattice repeats every period cells in x and y.
double Noise2Periodic(double x, double y, int period, uint32_t seed);
// Fractal sums (octaves double the frequency, halve the amplitude), normalised to about -1..1.
double Fbm3(Vec3 p, int octaves, uint32_t seed);
double Fbm2Periodic(double x, double y, int period, int octaves, uint32_t seed);

// Periodic cellular noise: distances to the nearest and second-nearest feature point
// (one jittered point per cell, period cells across).
struct Cell {
    double f1, f2;
    uint32_t id;
};
Cell Worley2Periodic(double x, double y, int period, uint32_t seed);

}  // namespace bake
