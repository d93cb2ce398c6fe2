// The position track (position_track.h): made sample by sample, read back by finding each
// burst and then the tone that follows it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <vector>

#include "tests/support/position_track.h"
#include "tests/support/zero_phase.h"

namespace {

constexpr double rate = 44100.0;
constexpr double pi = std::numbers::pi;
constexpr double markHz = 9000.0;
constexpr int markFrames = 88;  // 2 ms
constexpr int firstHz = 200, stepHz = 10, maxSecond = 400;

}  // namespace

double SecondHz(int second) { return firstHz + stepHz * second; }

namespace {

void Put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<int16_t> PositionTrackFrames(int firstSecond, int seconds) {
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> samples;
    samples.reserve(2 * size_t{frames});
    double phase = 0.0;
    for (uint32_t n = 0; n < frames; ++n) {
        const int second = firstSecond + static_cast<int>(n / 44100);
        const int into = static_cast<int>(n % 44100);
        phase += 2.0 * pi * SecondHz(second) / rate;
        if (phase > 2.0 * pi) phase -= 2.0 * pi;
        double x = positionToneLevel * std::sin(phase);
        if (into < markFrames) {
            const double window = 0.5 - 0.5 * std::cos(2.0 * pi * into / markFrames);
            x += 0.5 * window * std::sin(2.0 * pi * markHz * into / rate);
        }
        const auto sample = static_cast<int16_t>(std::lround(x * 32767.0));
        samples.insert(samples.end(), {sample, sample});
    }
    return samples;
}

bool MakePositionTrack(const char* path, int seconds) {
    const std::vector<int16_t> samples = PositionTrackFrames(0, seconds);
    const auto frames = static_cast<uint32_t>(samples.size() / 2);
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    Put(out, 36 + frames * 4, 4);
    out << "WAVEfmt ";
    Put(out, 16, 4);         // the format chunk's size
    Put(out, 1, 2);          // PCM
    Put(out, 2, 2);          // channels
    Put(out, 44100, 4);      // frames a second
    Put(out, 44100 * 4, 4);  // bytes a second
    Put(out, 4, 2);          // bytes a frame
    Put(out, 16, 2);         // bits a sample
    out << "data";
    Put(out, frames * 4, 4);
    for (int16_t sample : samples) Put(out, static_cast<uint16_t>(sample), 2);
    return static_cast<bool>(out);
}

namespace {

double Power(const std::vector<double>& x, size_t from, size_t to, double hz) {
    // Goertzel's recurrence for one frequency.
    const double c = 2.0 * std::cos(2.0 * pi * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (size_t n = from; n < to; ++n) {
        const double s = x[n] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

}  // namespace

std::vector<int16_t> ReadRawFrames(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        samples.push_back(frame[0]);
        samples.push_back(frame[1]);
    }
    return samples;
}

std::vector<Mark> FindMarks(const std::vector<int16_t>& frames) {
    std::vector<double> mono;
    for (size_t i = 0; i + 1 < frames.size(); i += 2) mono.push_back((frames[i] + frames[i + 1]) / 65536.0);
    std::vector<Mark> marks;
    std::vector<double> high = mono;
    ZeroPhaseButterworth(high, Pass::High, 6000.0, rate);
    // The bursts' energy, over a millisecond centred on each frame.
    std::vector<double> energy(high.size(), 0.0);
    double sum = 0.0, loudest = 0.0;
    for (size_t n = 0; n < high.size(); ++n) {
        sum += high[n] * high[n];
        if (n >= 44) sum -= high[n - 44] * high[n - 44];
        if (n >= 22) energy[n - 22] = sum;
        loudest = std::max(loudest, sum);
    }
    const double threshold = 0.1 * loudest;
    const auto spacing = static_cast<size_t>(0.3 * rate);
    size_t n = 0;
    while (n < energy.size()) {
        if (energy[n] < threshold) {
            ++n;
            continue;
        }
        // The peak of this burst marks its middle, 1 ms after its start.
        size_t peak = n;
        for (size_t m = n; m < energy.size() && m < n + 200; ++m) {
            if (energy[m] > energy[peak]) peak = m;
        }
        const size_t start = peak >= 44 ? peak - 44 : 0;
        const size_t from = start + 2205, to = start + 37485;  // 50 ms to 850 ms after
        if (to <= mono.size()) {
            int best = 0;
            double bestPower = -1.0;
            for (int second = 0; second <= maxSecond; ++second) {
                const double power = Power(mono, from, to, SecondHz(second));
                if (power > bestPower) {
                    bestPower = power;
                    best = second;
                }
            }
            marks.push_back({static_cast<double>(start) / rate, best});
        }
        n = peak + spacing;
    }
    return marks;
}
