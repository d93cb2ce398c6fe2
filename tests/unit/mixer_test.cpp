// The mixer: linear volume, silence below zero, pausing that keeps the place, a track that
// plays once, the beep, and harmless calls when there is nothing to play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/mixer.h"

namespace {

SoundSample ConstantSample(uint32_t frames, int16_t left, int16_t right) {
    SoundSample sample;
    for (uint32_t i = 0; i < frames; ++i) {
        sample.pcm.push_back(left);
        sample.pcm.push_back(right);
    }
    return sample;
}

std::vector<int16_t> Fill(Mixer& mixer, uint32_t frames) {
    std::vector<int16_t> out(frames * 2, 12345);
    MixerFill(mixer, out.data(), frames);
    return out;
}

TEST(Mixer, VolumeIsLinearAndClamped) {
    struct Case {
        int32_t volume;
        int16_t expected;  // 10200 scaled by volume / 255, truncated
    };
    const SoundSample sample = ConstantSample(8, 10200, -10200);
    for (const Case& c : {Case{255, 10200}, Case{127, 5080}, Case{1, 40}, Case{0, 0},
                          Case{-127, 0}, Case{-1000, 0}, Case{300, 10200}}) {
        Mixer mixer;
        MixerPlay(mixer, &sample);
        MixerSetVolume(mixer, c.volume);
        const auto out = Fill(mixer, 2);
        EXPECT_EQ(out[0], c.expected) << c.volume;
        EXPECT_EQ(out[1], -c.expected) << c.volume;
    }
}

TEST(Mixer, PauseKeepsThePositionAndResumesThere) {
    SoundSample sample;
    for (int16_t i = 1; i <= 100; ++i) sample.pcm.insert(sample.pcm.end(), {i, i});
    Mixer mixer;
    MixerPlay(mixer, &sample);
    Fill(mixer, 10);
    MixerSetPaused(mixer, true);
    const auto paused = Fill(mixer, 20);
    EXPECT_EQ(paused, std::vector<int16_t>(40, 0));
    EXPECT_EQ(mixer.position, 10u);
    MixerSetPaused(mixer, false);
    EXPECT_EQ(Fill(mixer, 1)[0], 11);
}

TEST(Mixer, PlaysOnceFromTheStartThenFallsSilent) {
    const SoundSample sample = ConstantSample(5, 100, 100);
    Mixer mixer;
    EXPECT_EQ(Fill(mixer, 4), std::vector<int16_t>(8, 0));  // nothing before play
    MixerPlay(mixer, &sample);
    MixerSetPosition(mixer, 3);
    const auto out = Fill(mixer, 4);
    EXPECT_EQ(out, (std::vector<int16_t>{100, 100, 100, 100, 0, 0, 0, 0}));
    EXPECT_EQ(Fill(mixer, 4), std::vector<int16_t>(8, 0));
    MixerPlay(mixer, &sample);  // playing again restarts it from the beginning
    EXPECT_EQ(Fill(mixer, 1)[0], 100);
}

TEST(Mixer, EveryCallWithoutASampleIsHarmless) {
    Mixer mixer;
    MixerPlay(mixer, nullptr);
    MixerSetPosition(mixer, 1000);
    MixerSetVolume(mixer, -5);
    MixerSetPaused(mixer, true);
    MixerSetPaused(mixer, false);
    EXPECT_EQ(Fill(mixer, 16), std::vector<int16_t>(32, 0));
    EXPECT_EQ(mixer.sample, nullptr);
}

TEST(Mixer, BeepIsA200HzToneOf50MsMixedOverTheTrack) {
    const SoundSample sample = ConstantSample(10000, 1000, 1000);
    Mixer mixer;
    MixerPlay(mixer, &sample);
    MixerBeep(mixer, 200, 50);
    const auto out = Fill(mixer, 4410);
    const uint32_t beepFrames = 44100 * 50 / 1000;  // 2205
    int crossings = 0;
    double peak = 0;
    for (uint32_t i = 1; i < beepFrames; ++i) {
        const int a = out[2 * (i - 1)] - 1000;
        const int b = out[2 * i] - 1000;
        if ((a < 0) != (b < 0)) ++crossings;
        peak = std::max(peak, std::abs(double(b)));
    }
    EXPECT_NEAR(crossings, 2 * 200 * 50 / 1000, 1);  // two per cycle, ten cycles
    EXPECT_GT(peak, 5000);
    for (uint32_t i = beepFrames; i < 4410; ++i) ASSERT_EQ(out[2 * i], 1000) << i;

    Mixer silent;  // the beep needs no track
    MixerBeep(silent, 200, 50);
    const auto alone = Fill(silent, 100);
    EXPECT_NE(alone[2 * 10], 0);
}

// Changes handed over ahead take effect at their own frames, whatever the buffers: the
// frames of a fill are numbered on from the last one.
TEST(Mixer, TimedChangesTakeEffectAtTheirFrames) {
    struct Probe {
        uint64_t frame;
        int16_t left;
    };
    struct Case {
        const char* name;
        uint32_t before;  // frames written before the changes are handed over
        std::vector<MixerChange> changes;
        std::vector<Probe> probes;  // frames of the fill that follows, by their number
    };
    constexpr int16_t full = 20400;  // at 127: 20400 * 127 / 255 = 10160
    const SoundSample sample = ConstantSample(10000, full, full);
    const uint32_t ramp = volumeRampFrames;
    const Case cases[] = {
        {"one change, within the buffer", 0, {VolumeChange(300, 127)},
         {{299, full}, {300, full}, {300 + ramp, 10160}, {999, 10160}}},
        {"two in one buffer", 0, {VolumeChange(600, 255), VolumeChange(200, 0)},
         {{199, full}, {200 + ramp, 0}, {599, 0}, {600 + ramp, full}}},
        {"the later of two for one frame holds", 0, {VolumeChange(400, 0), VolumeChange(400, 255)},
         {{400 + ramp, full}, {900, full}}},
        {"a change for a frame already written: at once", 500, {VolumeChange(100, 0)},
         {{500, full}, {500 + ramp, 0}, {999, 0}}},
        {"a change in a later buffer waits", 0, {VolumeChange(5000, 0)}, {{999, full}}},
        {"below 0 is silence, ramped to", 0, {VolumeChange(10, -40)}, {{10 + ramp, 0}}},
    };
    for (const Case& c : cases) {
        Mixer mixer;
        MixerPlay(mixer, &sample);
        Fill(mixer, c.before);
        for (const MixerChange& change : c.changes) MixerSchedule(mixer, change);
        const auto out = Fill(mixer, 1000 - c.before);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(out[2 * (p.frame - c.before)], p.left) << c.name << ", frame " << p.frame;
        }
        EXPECT_EQ(mixer.output, 1000u) << c.name;
    }
}

TEST(Mixer, AVolumeStepIsRampedNotClicked) {
    const SoundSample sample = ConstantSample(2000, 30000, 30000);
    Mixer mixer;
    MixerPlay(mixer, &sample);
    MixerSchedule(mixer, VolumeChange(500, 0));
    MixerSchedule(mixer, VolumeChange(564, 255));  // back up halfway down the first ramp
    const auto out = Fill(mixer, 1000);
    int largestStep = 0;
    for (uint32_t i = 1; i < 1000; ++i) {
        largestStep = std::max(largestStep, std::abs(out[2 * i] - out[2 * (i - 1)]));
    }
    // A straight line from full to silence over the ramp, and back from where it turned.
    EXPECT_LE(largestStep, 30000 / static_cast<int>(volumeRampFrames) + 1);
    EXPECT_NEAR(out[2 * 564], 15000, 300);
    EXPECT_EQ(out[2 * (564 + volumeRampFrames)], 30000);
}

TEST(Mixer, ATimedBeepStartsAtItsFrame) {
    Mixer mixer;  // no track: the beep alone
    Fill(mixer, 100);
    MixerSchedule(mixer, BeepChange(250, 200, 50));
    MixerSchedule(mixer, BeepChange(40, 200, 50));  // already written: at once
    const auto out = Fill(mixer, 4000);
    // The first beep starts at frame 100 (sin 0, then rising), the second restarts at 250.
    EXPECT_EQ(out[0], 0);
    EXPECT_GT(out[2 * 10], 0);
    EXPECT_EQ(out[2 * 150], 0);
    EXPECT_GT(out[2 * 151], 0);
    const uint32_t beepFrames = 44100 * 50 / 1000;
    EXPECT_NE(out[2 * (150 + beepFrames - 20)], 0);
    for (uint32_t i = 150 + beepFrames; i < 3900; ++i) ASSERT_EQ(out[2 * i], 0) << i;
}

TEST(Mixer, SumsSaturateInsteadOfWrapping) {
    const SoundSample sample = ConstantSample(4410, 32767, -32768);
    Mixer mixer;
    MixerPlay(mixer, &sample);
    MixerBeep(mixer, 200, 50);
    const auto out = Fill(mixer, 4410);
    for (uint32_t i = 0; i < 2205; ++i) {
        ASSERT_GE(out[2 * i], 32767 - 10000) << i;   // never wrapped to negative
        ASSERT_LE(out[2 * i + 1], -32768 + 10000) << i;
    }
}

}  // namespace
