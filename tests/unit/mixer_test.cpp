// The mixer: linear volume, silence below zero, pausing that keeps the place, a track that
// plays once, the beep, and harmless calls when there is nothing to play.
#include <gtest/gtest.h>

#include <cmath>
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
