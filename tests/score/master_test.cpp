// The score's measures and cue table against values worked out by hand: the loudness meter
// on the broadcasters' reference tones, the true peak of a tone whose peaks fall between
// samples, the master stage on a mix far too loud, and the show's instants at 60 fps.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/score/cues.h"
#include "tools/score/master.h"

namespace {

// A stereo sine, the same in both channels.
Bus Tone(double hz, double dbfs, double seconds, double phase = 0.0) {
    Bus bus(SecondsToSamples(seconds));
    const double amplitude = DbGain(dbfs);
    for (int64_t n = 0; n < bus.Frames(); ++n) {
        const auto x = static_cast<float>(amplitude * std::sin(twoPi * hz * n / sampleRate + phase));
        bus.left[n] = x;
        bus.right[n] = x;
    }
    return bus;
}

TEST(Loudness, ReferenceTonesReadAsTheirLevel) {
    // A 997 Hz stereo tone at -23 dBFS reads -23 LUFS, and -33 dBFS reads -33 (the EBU's
    // minimum requirements for a meter, Tech 3341, cases 1 and 2).
    EXPECT_NEAR(IntegratedLoudness(Tone(997.0, -23.0, 20.0)), -23.0, 0.1);
    EXPECT_NEAR(IntegratedLoudness(Tone(997.0, -33.0, 20.0)), -33.0, 0.1);
    // The relative gate: 10 s at -36 dBFS beside 10 s at -23 is gated out (-10 LU below
    // the mean), so the whole reads as the loud part alone.
    Bus quietThenLoud = Tone(997.0, -36.0, 20.0);
    const Bus loud = Tone(997.0, -23.0, 10.0);
    for (int64_t n = 0; n < loud.Frames(); ++n) {
        quietThenLoud.left[loud.Frames() + n] = loud.left[n];
        quietThenLoud.right[loud.Frames() + n] = loud.right[n];
    }
    EXPECT_NEAR(IntegratedLoudness(quietThenLoud), -23.0, 0.1);
    // Silence is below the absolute gate.
    EXPECT_LE(IntegratedLoudness(Bus(SecondsToSamples(5.0))), -70.0);
}

TEST(TruePeak, FindsPeaksBetweenSamples) {
    // A tone at a quarter of the rate, 45 degrees off, has every sample at 0.707 of its
    // peak: 3 dB of overshoot that only oversampling sees.
    const Bus between = Tone(sampleRate / 4.0, -6.0, 1.0, twoPi / 8.0);
    double samplePeak = 0.0;
    for (float x : between.left) samplePeak = std::max(samplePeak, std::abs(static_cast<double>(x)));
    EXPECT_NEAR(20.0 * std::log10(samplePeak), -9.0, 0.05);
    EXPECT_NEAR(TruePeakDb(between), -6.0, 0.2);
}

TEST(Master, ReachesTheLoudnessUnderTheCeiling) {
    // Loud bursts over a quiet bed: the gain that reaches -14 LUFS would push the bursts
    // far over the ceiling, so the limiter must take them down.
    Bus mix = Tone(110.0, -30.0, 30.0);
    for (int64_t n = 0; n < mix.Frames(); ++n) {
        if ((n / 22050) % 4 == 0) {
            const double burst = 0.9 * std::sin(twoPi * 2500.0 * n / sampleRate);
            mix.left[n] += static_cast<float>(burst);
            mix.right[n] -= static_cast<float>(burst);
        }
    }
    const MasterReport report = Master(mix, -14.0, -1.5);
    EXPECT_NEAR(report.loudness, -14.0, 0.05);
    EXPECT_NEAR(IntegratedLoudness(mix), -14.0, 0.05);
    EXPECT_LE(TruePeakDb(mix), -1.45);
    EXPECT_LE(report.truePeak, -1.45);
    // No DC is left.
    double sum = 0.0;
    for (float x : mix.left) sum += x;
    EXPECT_NEAR(sum / static_cast<double>(mix.Frames()), 0.0, 1e-4);
}

TEST(Cues, ShowInstantsAtSixtyFramesASecond) {
    // Worked out from the clocks: the opening latches the frame at 16.67 ms, so the track's
    // start belongs at 4016.67 ms, where the opening's clock stands at 4000 ms (the first
    // frame past it, 242 at 4033.33 ms, starts the track 16.67 ms in), and an opening
    // instant at c ms is track time c - 4000; the main sequence starts on the first frame
    // past 49500 ms (frame 2972, 49533.33 ms), 45.5 s + 16.67 ms of track time in; the
    // galaxy when the main time reaches 97000 ms, and the fade ends 57500 ms of galaxy time
    // after that. The opening's time reaches the main sequence rounded to a float, so on
    // the frame due at 55500 ms its time is 55499.996 and the gem waits a frame.
    const ScoreCues cues = ShowCues();
    EXPECT_TRUE(cues.complete);
    EXPECT_NEAR(cues.musicHostMs, 4016.667, 0.001);
    constexpr double main = 45.5 + 0.016667;
    struct Case {
        const char* what;
        int64_t sample;
        double seconds;
    };
    const Case cases[] = {
        {"first cell (opening time 4250 ms)", cues.cells[0], 0.25},
        {"full bar (opening time 8250 ms)", cues.cells[10], 4.25},
        {"terrain (opening time 13000 ms)", cues.terrain, 9.0},
        {"main sequence", cues.main, main},
        {"strobe beat 10", cues.MainBeat(10), main + 6.0},
        {"gem", cues.swing, main + 55.5 + 0.016667},
        {"white phase", cues.white, main + 80.0},
        {"galaxy", cues.galaxy, main + 97.0},
        {"outro (first frame past 37500 ms)", cues.outro, main + 97.0 + 37.516667},
        {"music silent", cues.fadeEnd, main + 97.0 + 57.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TrackSeconds(c.sample), c.seconds, 0.0005) << c.what;
    }
    EXPECT_EQ(cues.strobeBeats, 134);  // 600 ms x 133 = 79800, the last below 80000
    EXPECT_GT(cues.showEnd, SecondsToSamples(202.9));
}

}  // namespace
