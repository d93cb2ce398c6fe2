// The score's signal processing: band-limited oscillators, a state-variable filter,
// envelopes, seeded noise and stereo buses, ticked one sample at a time in doubles. Nothing
// here reads a clock or an unseeded random source, so a render is the same every time.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/platform.h"

constexpr double sampleRate = audioFrameRate;  // the score plays at the show's one rate
constexpr double twoPi = 2 * std::numbers::pi;

inline double NoteHz(double midiNote) { return 440.0 * std::exp2((midiNote - 69.0) / 12.0); }
inline double DbGain(double db) { return std::pow(10.0, db / 20.0); }
inline int64_t SecondsToSamples(double seconds) { return std::llround(seconds * sampleRate); }

// White noise in [-1, 1) from a 32-bit xorshift: cheap, and the same on every machine.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {
        if (state == 0) state = 1;
    }
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
    double Unit() { return 0.5 * (Next() + 1.0); }  // [0, 1)
};

// A saw in [-1, 1] with its step smoothed by a polynomial band-limited step, so that high
// notes do not alias into the audible band.
struct Saw {
    double phase = 0.0;  // 0..1
    double Tick(double increment);
};

// A pulse of the given width (0..1), built from two band-limited saws.
struct Pulse {
    double phase = 0.0;
    double Tick(double increment, double width);
};

// Andrew Simper's trapezoidal state-variable filter: stable under fast modulation.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0, k = 1.0;
    void Tune(double cutoffHz, double q);
    struct Out {
        double low, band, high;
    };
    Out Tick(double x);
};

// One-pole smoothing low-pass, for tone and for control signals.
struct OnePole {
    double state = 0.0, coefficient = 0.0;
    void Tune(double cutoffHz) { coefficient = 1.0 - std::exp(-twoPi * cutoffHz / sampleRate); }
    double Tick(double x) { return state += coefficient * (x - state); }
};

// Attack, decay to a sustain level, release after the gate: linear attack, exponential
// decay and release (time constants in seconds). Render a note for Length() samples: by
// then the release is 43 dB down, and EdgeFade takes it the rest of the way.
struct Envelope {
    double attack = 0.005, decay = 0.2, sustain = 1.0, release = 0.2;
    int64_t Length(double gate) const { return SecondsToSamples(gate + 5.0 * release); }
};

// An envelope's level, one sample at a time; the exponentials are steps of a product.
class EnvelopeLevel {
  public:
    EnvelopeLevel(const Envelope& envelope, double gate);
    double Tick();

  private:
    int64_t n = 0, attackSamples, gateSamples;
    double sustain, decayStep, releaseStep;
    double decaying = 1.0, releasing = 1.0, held = 0.0;
};

// A gain that falls from 1 to 0 over the last `fadeSamples` of a note `length` long, and
// rises from 0 over the first 64 samples: the guard against clicks at note boundaries.
double EdgeFade(int64_t n, int64_t length, int64_t fadeSamples = 132);

// Equal-power pan: -1 left, 0 centre, 1 right.
struct Pan {
    double left, right;
    explicit Pan(double position);
};

// A stereo signal for the whole track; adding past either end is ignored.
struct Bus {
    std::vector<float> left, right;
    explicit Bus(int64_t frames) : left(static_cast<size_t>(frames)), right(left.size()) {}
    int64_t Frames() const { return static_cast<int64_t>(left.size()); }
    void Add(int64_t at, double l, double r) {
        if (at < 0 || at >= Frames()) return;
        left[static_cast<size_t>(at)] += static_cast<float>(l);
        right[static_cast<size_t>(at)] += static_cast<float>(r);
    }
    void Mix(const Bus& other, double gain);
    void Multiply(const std::vector<float>& gain);  // frame by frame
};
