// The score's oscillators, filter, envelope and bus arithmetic.
#include "tools/score/dsp.h"

#include <algorithm>
#include <numbers>

namespace {

// The polynomial band-limited step: the correction near a saw's reset, t the phase and dt
// the phase increment per sample.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// Phases advance by less than a cycle a sample, so one subtraction wraps them.
double Wrap(double phase) { return phase >= 1.0 ? phase - 1.0 : phase; }

}  // namespace

double Saw::Tick(double increment) {
    const double value = 2.0 * phase - 1.0 - PolyBlep(phase, increment);
    phase = Wrap(phase + increment);
    return value;
}

double Pulse::Tick(double increment, double width) {
    // The difference of two saws a width apart is a pulse of no DC, 2 from trough to peak;
    // each of its steps gets its own smoothing.
    const double shifted = Wrap(phase + width);
    const double a = 2.0 * phase - 1.0 - PolyBlep(phase, increment);
    const double b = 2.0 * shifted - 1.0 - PolyBlep(shifted, increment);
    phase = Wrap(phase + increment);
    return a - b;
}

void Svf::Tune(double cutoffHz, double q) {
    const double g = std::tan(std::numbers::pi * std::min(cutoffHz, 0.49 * sampleRate) /
                              sampleRate);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

Svf::Out Svf::Tick(double x) {
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return {v2, v1, x - k * v1 - v2};
}

EnvelopeLevel::EnvelopeLevel(const Envelope& envelope, double gate)
    : attackSamples(std::max<int64_t>(1, SecondsToSamples(envelope.attack))),
      gateSamples(SecondsToSamples(gate)),
      sustain(envelope.sustain),
      decayStep(std::exp(-1.0 / (envelope.decay * sampleRate))),
      releaseStep(std::exp(-1.0 / (envelope.release * sampleRate))) {}

double EnvelopeLevel::Tick() {
    double level;
    if (n < gateSamples) {
        if (n < attackSamples) {
            held = static_cast<double>(n) / static_cast<double>(attackSamples);
        } else {
            held = sustain + (1.0 - sustain) * decaying;
            decaying *= decayStep;
        }
        level = held;
    } else {
        level = held * releasing;
        releasing *= releaseStep;
    }
    ++n;
    return level;
}

double EdgeFade(int64_t n, int64_t length, int64_t fadeSamples) {
    constexpr int64_t riseSamples = 64;
    double gain = 1.0;
    if (n < riseSamples) gain = static_cast<double>(n) / riseSamples;
    const int64_t left = length - n;
    if (left < fadeSamples) gain *= std::max<double>(0.0, static_cast<double>(left)) / fadeSamples;
    return gain;
}

Pan::Pan(double position) {
    const double angle = (std::clamp(position, -1.0, 1.0) + 1.0) * 0.25 * std::numbers::pi;
    left = std::cos(angle) * std::sqrt(2.0);
    right = std::sin(angle) * std::sqrt(2.0);
}

void Bus::Mix(const Bus& other, double gain) {
    const auto g = static_cast<float>(gain);
    for (size_t i = 0; i < left.size() && i < other.left.size(); ++i) {
        left[i] += g * other.left[i];
        right[i] += g * other.right[i];
    }
}

void Bus::Multiply(const std::vector<float>& gain) {
    for (size_t i = 0; i < left.size() && i < gain.size(); ++i) {
        left[i] *= gain[i];
        right[i] *= gain[i];
    }
}
