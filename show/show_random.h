// The show's one source of pseudo-random numbers. Values are 15 bits, 0..32767, from the
// linear congruential recurrence x' = 214013 x + 2531011 (mod 2^32), value = bits 16..30
// of x', started from seed 1: the Microsoft C runtime's rand() as a program starts it,
// written out here so that every run, on Linux and on Windows, draws the same sequence.
#pragma once

#include <cstdint>

constexpr uint32_t showRandomSeed = 1;

struct ShowRandom {
    uint32_t state = showRandomSeed;

    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }
    // A draw scaled to 0..1, both ends included.
    double Unit() { return Next() / 32767.0; }
};
