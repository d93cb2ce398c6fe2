// The stand-in score as the build made it, decoded through the show's own track loader:
// its format and length, its loudness and true peak read by FFmpeg's meter, and a kick on
// every strobe of the main sequence and every beat of the galaxy's drop, against the beat
// grid of the show's own clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/mixer.h"
#include "host/soundtrack.h"
#include "show/main_schedule.h"
#include "show/timeline.h"
#include "tests/support/zero_phase.h"
#include "tools/score/arrangement.h"

namespace {

std::string ScorePath() {
    const char* path = std::getenv("SCORE_MP3");
    return path ? path : "";
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The number after the last `label` in FFmpeg's report.
double LastValue(const std::string& report, const std::string& label) {
    const size_t at = report.rfind(label);
    return at == std::string::npos ? NAN : std::atof(report.c_str() + at + label.size());
}

const SoundSample& Decoded() {
    static std::unique_ptr<SoundSample> sample = [] {
        std::string error;
        std::unique_ptr<SoundSample> decoded(DecodeMp3(ScorePath().c_str(), error));
        EXPECT_TRUE(decoded) << ScorePath() << ": " << error;
        return decoded;
    }();
    return *sample;
}

// Track time (ms) of the main sequence's and the galaxy's first frames: the show's frames
// at 60 a second through its own clocks, from the frame that starts the music.
struct ShowGrid {
    double mainMs = -1.0, galaxyMs = -1.0;
};

ShowGrid GridOfTheShow() {
    ShowProgress progress;
    double musicHost = -1.0;
    ShowGrid grid;
    for (int frame = 0; grid.galaxyMs < 0.0; ++frame) {
        const double host = frame * 1000.0 / 60.0;
        const SceneTimes times = StepShow(progress, host).times;
        // The track's start belongs where the opening's clock stood at 4 s.
        if (musicHost < 0.0 && static_cast<float>(times.c) > musicStartMs) musicHost = host - (times.c - 4000.0);
        if (grid.mainMs < 0.0 && times.scene == Scene::Main) grid.mainMs = host - musicHost;
        if (times.scene == Scene::Galaxy) grid.galaxyMs = host - musicHost;
    }
    return grid;
}

// The sum of both channels below about 200 Hz, filtered without delay.
std::vector<double> LowBand(const SoundSample& sample) {
    const size_t frames = sample.Frames();
    std::vector<double> x(frames);
    for (size_t n = 0; n < frames; ++n) x[n] = (sample.pcm[2 * n] + sample.pcm[2 * n + 1]) / 65536.0;
    ZeroPhaseButterworth(x, Pass::Low, 200.0, mixRate);
    return x;
}

struct Hit {
    double offsetMs;  // where the low band first reaches half its peak, from the beat
    double rise;      // its power in the 40 ms after the beat over the 20 ms before it
};

Hit HitNear(const std::vector<double>& low, double beatMs) {
    const auto beat = static_cast<int64_t>(std::llround(beatMs * mixRate / 1000.0));
    const int64_t from = beat - 882, to = beat + 2646;  // 20 ms before, 60 ms after
    double peak = 0.0;
    for (int64_t n = from; n < to; ++n) peak = std::max(peak, std::abs(low[n]));
    int64_t onset = to;
    for (int64_t n = from; n < to && onset == to; ++n) {
        if (std::abs(low[n]) >= 0.5 * peak) onset = n;
    }
    const auto power = [&](int64_t a, int64_t b) {
        double sum = 0.0;
        for (int64_t n = a; n < b; ++n) sum += low[n] * low[n];
        return sum / static_cast<double>(b - a);
    };
    return {(onset - beat) * 1000.0 / mixRate, power(beat, beat + 1764) / power(beat - 882, beat)};
}

TEST(StandInScore, DecodesToTheWholePieceAt44100HzStereoWithoutDc) {
    // The file itself is 44100 Hz stereo, so the loader converts nothing, and the encoder's
    // padding is dropped: every frame is the piece's own.
    const std::string format = Output("ffprobe -v error -show_entries stream=sample_rate,channels "
                                   "-of csv=p=0 '" + ScorePath() + "'");
    EXPECT_EQ(format, "44100,2\n");
    EXPECT_EQ(Decoded().Frames(), static_cast<uint32_t>(std::llround(scoreSeconds * mixRate)));
    EXPECT_GE(Decoded().Frames() / mixRate, 203u);
    // No DC offset in either channel.
    for (int channel = 0; channel < 2; ++channel) {
        double sum = 0.0;
        for (size_t n = channel; n < Decoded().pcm.size(); n += 2) sum += Decoded().pcm[n];
        EXPECT_LT(std::abs(sum / Decoded().Frames()), 3.0) << "channel " << channel;  // of 32768
    }
}

TEST(StandInScore, LoudnessAndTruePeak) {
    const std::string wav = testing::TempDir() + "stand-in.wav";
    {
        // The decoded frames as a 16-bit stereo WAV for FFmpeg's meter.
        const SoundSample& sample = Decoded();
        const auto bytes = static_cast<uint32_t>(sample.pcm.size() * 2);
        const auto le = [](uint32_t v, int n) { return std::string(reinterpret_cast<char*>(&v), n); };
        std::ofstream out(wav, std::ios::binary);
        out << "RIFF" << le(36 + bytes, 4) << "WAVEfmt " << le(16, 4) << le(1, 2) << le(2, 2)
            << le(mixRate, 4) << le(mixRate * 4, 4) << le(4, 2) << le(16, 2) << "data" << le(bytes, 4);
        out.write(reinterpret_cast<const char*>(sample.pcm.data()), bytes);
    }
    const std::string report =
        Output("ffmpeg -hide_banner -nostats -i '" + wav + "' -af ebur128=peak=true -f null -");
    std::remove(wav.c_str());
    const double loudness = LastValue(report, "I:"), truePeak = LastValue(report, "Peak:");
    std::printf("integrated loudness %.1f LUFS, true peak %.1f dBTP\n", loudness, truePeak);
    EXPECT_NEAR(loudness, -14.0, 1.0) << report;
    EXPECT_LE(truePeak, -1.0) << report;
}

TEST(StandInScore, KickOnEveryStrobeAndEveryGalaxyBeat) {
    const ShowGrid grid = GridOfTheShow();
    const std::vector<double> low = LowBand(Decoded());
    struct Stretch {
        const char* what;
        double startMs;
        int beats;
    };
    // The strobe pulses on every multiple of the beat below the white phase; the galaxy's
    // drop keeps the kick for fourteen bars.
    const auto strobes = static_cast<int>(std::ceil(whiteStartMs / beatMs));
    const Stretch stretches[] = {{"main sequence", grid.mainMs, strobes},
                                 {"galaxy", grid.galaxyMs, 56}};
    std::vector<double> offsets;
    for (const Stretch& stretch : stretches) {
        for (int k = 0; k < stretch.beats; ++k) {
            const Hit hit = HitNear(low, stretch.startMs + k * beatMs);
            EXPECT_LE(std::abs(hit.offsetMs), 5.0) << stretch.what << " beat " << k;
            EXPECT_GE(hit.rise, 8.0) << stretch.what << " beat " << k << ": no hit there";
            offsets.push_back(hit.offsetMs);
        }
    }
    std::vector<double> magnitudes(offsets.size());
    std::transform(offsets.begin(), offsets.end(), magnitudes.begin(),
                   [](double x) { return std::abs(x); });
    std::sort(offsets.begin(), offsets.end());
    std::printf("%zu kicks: onset against the grid median %+.2f ms, worst %.2f ms\n",
                offsets.size(), offsets[offsets.size() / 2],
                *std::max_element(magnitudes.begin(), magnitudes.end()));
}

}  // namespace
