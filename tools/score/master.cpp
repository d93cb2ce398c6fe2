// Loudness by the K-weighted, gated measure; true peak by windowed-sinc oversampling; and a
// limiter worked out over the whole track at once, which is possible because the score is
// rendered offline: the gain may start to fall before a peak arrives.
#include "tools/score/master.h"

#include <algorithm>
#include <array>
#include <deque>
#include <numbers>

namespace {

// A biquad in direct form I; coefficients normalised so that a0 = 1.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Tick(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting pre-filter (a high shelf of about +4 dB above 1.5 kHz) and its
// high-pass (about 38 Hz), derived for this sample rate from their analogue prototypes.
std::array<Biquad, 2> KWeighting() {
    double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(std::numbers::pi * f0 / sampleRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                       (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                       (1.0 - k / q + k * k) / a0};
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(std::numbers::pi * f0 / sampleRate);
    a0 = 1.0 + k / q + k * k;
    const Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, highPass};
}

double PowerToLufs(double power) { return -0.691 + 10.0 * std::log10(power); }

// The interpolation taps for the three points between two samples at 4x: a sinc under a
// raised-cosine window, 32 taps a point.
constexpr int halfTaps = 16;
using Taps = std::array<std::array<double, 2 * halfTaps>, 3>;

Taps OversamplingTaps() {
    Taps taps{};
    for (int p = 0; p < 3; ++p) {
        const double offset = 0.25 * (p + 1);
        for (int j = 0; j < 2 * halfTaps; ++j) {
            const double u = offset - static_cast<double>(j - halfTaps + 1);
            const double sinc = std::abs(u) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * u) /
                                                               (std::numbers::pi * u);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * u / (halfTaps + 0.5));
            taps[p][j] = sinc * window;
        }
    }
    return taps;
}

// The largest magnitude on sample n of `x` or between it and the next. Points between are
// worked out only near loud samples: an overshoot between samples stays within a few dB
// of its neighbours.
void Peaks(const std::vector<float>& x, double worthInterpolating, std::vector<float>& peak) {
    static const Taps taps = OversamplingTaps();
    const auto size = static_cast<int64_t>(x.size());
    peak.resize(x.size());
    for (int64_t n = 0; n < size; ++n) {
        double best = std::abs(x[n]);
        const double next = n + 1 < size ? std::abs(x[n + 1]) : 0.0;
        if (std::max(best, next) > worthInterpolating) {
            for (const auto& point : taps) {
                double sum = 0.0;
                for (int j = 0; j < 2 * halfTaps; ++j) {
                    const int64_t i = n + j - halfTaps + 1;
                    if (i >= 0 && i < size) sum += point[j] * x[i];
                }
                best = std::max(best, std::abs(sum));
            }
        }
        peak[n] = std::max(peak[n], static_cast<float>(best));
    }
}

double SamplePeak(const Bus& bus) {
    double peak = 0.0;
    for (const std::vector<float>* channel : {&bus.left, &bus.right}) {
        for (float value : *channel) peak = std::max(peak, std::abs(static_cast<double>(value)));
    }
    return peak;
}

// Each frame's true peak over both channels, interpolated wherever a sample comes within
// `range` of the loudest one.
std::vector<float> FramePeaks(const Bus& bus, double range) {
    std::vector<float> peak;
    const double threshold = range * SamplePeak(bus);
    Peaks(bus.left, threshold, peak);
    Peaks(bus.right, threshold, peak);
    return peak;
}

// The gain at each frame that holds every peak under `ceiling`: the required gain's
// minimum over a window either side, averaged over the same window (so the gain is
// smooth and still under the requirement everywhere), then let back up slowly.
void LimiterGain(const std::vector<float>& peak, double ceiling, std::vector<float>& gain) {
    const auto frames = static_cast<int64_t>(peak.size());
    const auto required = [&](int64_t n) {
        return peak[n] > ceiling ? ceiling / peak[n] : 1.0;
    };
    // Longer than half a cycle of the kick's and the bass's lowest notes, so that the gain
    // does not move within a cycle and distort them.
    const int64_t reach = SecondsToSamples(0.006);
    // Sliding minimum over [n - reach, n + reach] with a monotonic queue of indices.
    std::vector<float> held(peak.size());
    std::deque<int64_t> queue;
    for (int64_t n = 0; n < frames + reach; ++n) {
        if (n < frames) {
            while (!queue.empty() && required(queue.back()) >= required(n)) queue.pop_back();
            queue.push_back(n);
        }
        const int64_t centre = n - reach;
        if (centre < 0) continue;
        while (queue.front() < centre - reach) queue.pop_front();
        held[centre] = static_cast<float>(required(queue.front()));
    }
    // The average over the same window, from a running sum.
    gain.resize(peak.size());
    const double recovery = 1.0 - std::exp(-1.0 / (0.08 * sampleRate));
    double sum = 0.0, level = 1.0;
    for (int64_t n = 0; n < std::min(frames, reach); ++n) sum += held[n];
    for (int64_t n = 0; n < frames; ++n) {
        if (n + reach < frames) sum += held[n + reach];
        if (n - reach - 1 >= 0) sum -= held[n - reach - 1];
        const int64_t count = std::min(frames, n + reach + 1) - std::max<int64_t>(0, n - reach);
        level = std::min(sum / static_cast<double>(count), level + (1.0 - level) * recovery);
        gain[n] = static_cast<float>(level);
    }
}

}  // namespace

double IntegratedLoudness(const Bus& bus) {
    const int64_t block = SecondsToSamples(0.4), hop = SecondsToSamples(0.1);
    // K-weighted squares per channel, summed per hop; a block is four hops.
    std::vector<double> hopPower;
    for (const std::vector<float>* channel : {&bus.left, &bus.right}) {
        auto filters = KWeighting();
        size_t index = 0;
        double sum = 0.0;
        for (size_t n = 0; n < channel->size(); ++n) {
            const double y = filters[1].Tick(filters[0].Tick((*channel)[n]));
            sum += y * y;
            if ((n + 1) % static_cast<size_t>(hop) == 0) {
                if (index == hopPower.size()) hopPower.push_back(0.0);
                hopPower[index++] += sum;
                sum = 0.0;
            }
        }
    }
    std::vector<double> blocks;
    const size_t hopsPerBlock = static_cast<size_t>(block / hop);
    for (size_t i = 0; i + hopsPerBlock <= hopPower.size(); ++i) {
        double power = 0.0;
        for (size_t j = 0; j < hopsPerBlock; ++j) power += hopPower[i + j];
        blocks.push_back(power / static_cast<double>(block));
    }
    const auto gatedMean = [&](double gateLufs) {
        double sum = 0.0;
        size_t count = 0;
        for (double power : blocks) {
            if (PowerToLufs(power) > gateLufs) {
                sum += power;
                ++count;
            }
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0.0) return -70.0;
    const double relativeGate = PowerToLufs(absolute) - 10.0;
    return PowerToLufs(gatedMean(std::max(-70.0, relativeGate)));
}

double TruePeakDb(const Bus& bus) {
    double peak = 0.0;
    for (float value : FramePeaks(bus, 0.25)) peak = std::max(peak, static_cast<double>(value));
    return 20.0 * std::log10(std::max(peak, 1e-12));
}

MasterReport Master(Bus& mix, double targetLufs, double ceilingDbtp) {
    for (std::vector<float>* channel : {&mix.left, &mix.right}) {
        Svf dc;
        dc.Tune(20.0, 0.7071);
        for (float& x : *channel) x = static_cast<float>(dc.Tick(x).high);
    }
    // Peaks scale with the gain, so they are found once; the limiter never needs to take
    // more than 20 dB off.
    const std::vector<float> peak = FramePeaks(mix, 0.1);
    const double ceiling = DbGain(ceilingDbtp);
    double gainDb = targetLufs - IntegratedLoudness(mix);
    Bus out(mix.Frames());
    std::vector<float> gain;
    double loudness = 0.0;
    // The limiter takes a little loudness off; a few rounds settle the gain.
    for (int round = 0;; ++round) {
        const double scale = DbGain(gainDb);
        LimiterGain(peak, ceiling / scale, gain);
        for (size_t n = 0; n < gain.size(); ++n) {
            out.left[n] = static_cast<float>(mix.left[n] * scale * gain[n]);
            out.right[n] = static_cast<float>(mix.right[n] * scale * gain[n]);
        }
        loudness = IntegratedLoudness(out);
        if (std::abs(loudness - targetLufs) < 0.02 || round == 5) break;
        gainDb += targetLufs - loudness;
    }
    mix = std::move(out);
    return {loudness, TruePeakDb(mix), gainDb};
}
