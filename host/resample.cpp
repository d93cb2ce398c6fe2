// A polyphase windowed-sinc resampler. The step from one output frame to the next is the
// rational M / L input frames; each of the L phases has its own row of filter weights,
// worked out once: a low-pass at the lower of the two Nyquist rates, Blackman-windowed,
// each row summing to 1 so that silence and a constant stay exactly what they are.
#include "host/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr double zeroCrossings = 12.0;  // the filter's half-width, in cutoff periods

double Sinc(double x) {
    if (x == 0.0) return 1.0;
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

double Blackman(double u) {  // u in -1..1
    return 0.42 + 0.5 * std::cos(std::numbers::pi * u) + 0.08 * std::cos(2 * std::numbers::pi * u);
}

int16_t Saturate(double value) {
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

}  // namespace

void ResampleStereo(const int16_t* in, size_t frames, uint32_t rate, uint32_t outRate,
                    std::vector<int16_t>& out) {
    if (frames == 0 || rate == 0) return;
    if (rate == outRate) {
        out.insert(out.end(), in, in + 2 * frames);
        return;
    }
    const uint64_t g = std::gcd(rate, outRate);
    const uint64_t up = outRate / g, down = rate / g;  // output frame n sits at n * down / up
    // The cutoff, in cycles per input frame: half the lower of the two rates, a little
    // under, so that the window's transition band stays below it.
    const double cutoff = 0.5 * std::min(1.0, static_cast<double>(up) / static_cast<double>(down)) * 0.97;
    const auto half = static_cast<int64_t>(std::ceil(zeroCrossings / (2.0 * cutoff)));
    const int64_t taps = 2 * half;
    std::vector<float> weights(up * static_cast<size_t>(taps));
    for (uint64_t phase = 0; phase < up; ++phase) {
        float* row = &weights[phase * taps];
        double sum = 0;
        for (int64_t k = 0; k < taps; ++k) {
            // Input frame i + k - half + 1 lies this far from the output's position i + phase / up.
            const double x = static_cast<double>(k - half + 1) - static_cast<double>(phase) / up;
            const double w = 2 * cutoff * Sinc(2 * cutoff * x) * Blackman(x / half);
            row[k] = static_cast<float>(w);
            sum += w;
        }
        for (int64_t k = 0; k < taps; ++k) row[k] = static_cast<float>(row[k] / sum);
    }

    const uint64_t outFrames = frames * up / down;
    out.reserve(out.size() + 2 * outFrames);
    for (uint64_t n = 0; n < outFrames; ++n) {
        const uint64_t position = n * down;
        const auto base = static_cast<int64_t>(position / up) - half + 1;
        const float* row = &weights[(position % up) * taps];
        double left = 0, right = 0;
        // Beyond either end of the input is silence.
        const int64_t first = std::max<int64_t>(0, -base);
        const int64_t last = std::min<int64_t>(taps, static_cast<int64_t>(frames) - base);
        for (int64_t k = first; k < last; ++k) {
            const int16_t* frame = in + 2 * (base + k);
            left += row[k] * frame[0];
            right += row[k] * frame[1];
        }
        out.push_back(Saturate(left));
        out.push_back(Saturate(right));
    }
}
