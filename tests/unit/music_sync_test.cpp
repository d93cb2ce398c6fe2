// Keeping the music in step: the drift decision as a table, the learning of the usual lead
// against the placement as the reference, the second look after a move, and the mixer's jump, which crosses over without a click
// and keeps the volume.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "host/mixer.h"
#include "host/music_sync.h"

namespace {

constexpr int64_t framesPerMs = 44;  // 44.1, rounded down: the cases stay inside their side

// One minute after the music's start, with a device that holds 1024 frames, and the frame
// the channel must be at to be in step with the usual lead.
SyncInput InStep(int64_t usualLead) {
    SyncInput in;
    in.playing = true;
    in.clockKnown = true;
    in.startMs = 4016.0;
    in.showMs = 64016.0;
    in.queued = 1024;
    in.position = 60 * 44100 + in.queued + usualLead;
    return in;
}

MusicSync Learned(int64_t usualLead) {
    MusicSync sync;
    sync.placed = true;
    sync.learned = true;
    sync.usualLead = usualLead;
    return sync;
}

// Feeds a window's worth of buffers at `offset` frames from the in-step place; returns
// what the last one decided, and checks that none before it decided anything.
std::optional<int64_t> FeedWindow(MusicSync& sync, SyncInput in, int64_t inStep, int64_t offset,
                                  const char* name) {
    std::optional<int64_t> decision;
    for (int fill = 0; fill < resyncWindowFills; ++fill) {
        in.position = inStep + offset;
        decision = StepMusicSync(sync, in);
        if (fill + 1 < resyncWindowFills) {
            EXPECT_FALSE(decision) << name << ", buffer " << fill;
        }
    }
    return decision;
}

TEST(MusicSync, DriftDecision) {
    constexpr int64_t lead = 1500;  // the device's own delay, as learned
    const int64_t inStep = InStep(lead).position;
    struct Case {
        const char* name;
        int64_t offsetMs;  // the channel's place against the in-step one
        bool paused, clockKnown, playing, beforeStart;
        bool moves;
        int64_t queued = 1024;
        bool readable = true;
        double wanderMs = 0.0;
    };
    const Case cases[] = {
        {"in step", 0, false, true, true, false, false},
        {"29 ms behind", -29, false, true, true, false, false},
        {"31 ms behind", -31, false, true, true, false, true},
        {"29 ms ahead", 29, false, true, true, false, false},
        {"31 ms ahead", 31, false, true, true, false, true},
        {"a dropout of 300 ms behind", -300, false, true, true, false, true},
        {"seconds ahead", 4000, false, true, true, false, true},
        {"paused, far behind", -300, true, true, true, false, false},
        {"the clock moving (seek, resume)", -300, false, false, true, false, false},
        {"no track on the channel", -300, false, true, false, false, false},
        {"before the music's start", -300, false, true, true, true, false},
        {"the device refilling after a stall", -300, false, true, true, false, false, 512},
        {"a reading the platform calls unreadable", -300, false, true, true, false, false, 1024,
         false},
        {"45 ms behind, within a wandering report", -45, false, true, true, false, false, 1024,
         true, 20.0},
        {"55 ms behind, beyond a wandering report", -55, false, true, true, false, true, 1024,
         true, 20.0},
    };
    for (const Case& c : cases) {
        MusicSync sync = Learned(lead);
        sync.fullQueue = 1024;
        SyncInput in = InStep(lead);
        in.queued = c.queued;
        in.readable = c.readable;
        in.wanderMs = c.wanderMs;
        in.paused = c.paused;
        in.clockKnown = c.clockKnown;
        in.playing = c.playing;
        if (c.beforeStart) in.showMs = in.startMs - 1.0;
        const int64_t offset = c.offsetMs * framesPerMs + (c.offsetMs > 0 ? 44 : -44);
        const auto target = FeedWindow(sync, in, inStep, offset, c.name);
        EXPECT_EQ(target.has_value(), c.moves) << c.name;
        if (target) {
            EXPECT_EQ(*target, inStep) << c.name;  // back exactly in step
            EXPECT_EQ(sync.jumps, 1) << c.name;
        }
    }
}

TEST(MusicSync, LearnsTheUsualLeadAndIgnoresALateBuffer) {
    // The device's delay is unknown: the first quarter second of buffers teaches it. A
    // buffer that comes late (a smaller lead), or one of a burst that comes at once (a
    // larger one), is no loss as long as the window holds a healthy one.
    MusicSync sync;
    sync.placed = true;
    SyncInput in = InStep(0);
    const int64_t due = in.position - in.queued;
    for (int fill = 0; fill < 5 * resyncWindowFills; ++fill) {
        const int64_t jitter = fill == 3 ? 1000 : fill == 30 ? -2000 : fill == 40 ? 2300
                               : fill % 2 ? 1400 : 1200;
        in.position = due + in.queued + jitter;
        EXPECT_FALSE(StepMusicSync(sync, in)) << "buffer " << fill;
    }
    EXPECT_EQ(sync.usualLead, 1400);
    // Then 300 ms are lost, and stay lost: once every buffer of the window shows it, the
    // music moves back.
    in.position = due + in.queued + 1400 - 13230;
    const auto back = FeedWindow(sync, in, due + in.queued + 1400, -13230, "after a dropout");
    EXPECT_EQ(back, due + in.queued + 1400);
    EXPECT_NEAR(sync.largestJumpMs, 300.0, 0.1);
}

TEST(MusicSync, ALoneShortReportIsNoDrift) {
    // The sound server's delay, read as it updates it, may come out 40 ms short now and then:
    // the music seems that far ahead at one buffer. In step at every other, it stays put;
    // ahead at every one, it is moved back.
    for (const bool everyBuffer : {false, true}) {
        MusicSync sync = Learned(0);
        SyncInput in = InStep(0);
        in.wholeDelay = true;
        const int64_t inStep = in.position;
        std::optional<int64_t> decision;
        for (int fill = 0; fill < 4 * resyncWindowFills && !decision; ++fill) {
            const bool shortRead = everyBuffer || fill % resyncWindowFills == 5;
            in.queued = shortRead ? 1024 - 40 * 44 : 1024;
            decision = StepMusicSync(sync, in);
        }
        EXPECT_EQ(decision.has_value(), everyBuffer);
        if (decision) {
            EXPECT_EQ(*decision, inStep - 40 * 44);
        }
    }
}

TEST(MusicSync, FinishesAMoveOnceTheDeviceHasSettled) {
    // A device that ran dry may restart with another buffer's delay: a quarter second
    // after the move, what is left over is moved too, if it is worth it.
    struct Case {
        const char* name;
        int64_t settledAt;  // the lead after the move, against the usual one
        bool second;
    };
    const Case cases[] = {{"settled in step", 0, false},
                          {"a buffer early", 1024, true},
                          {"4 ms late", -176, false},
                          {"6 ms late", -265, true}};
    constexpr int64_t lead = 1500;
    for (const Case& c : cases) {
        MusicSync sync = Learned(lead);
        const SyncInput in = InStep(lead);
        const int64_t inStep = in.position;
        ASSERT_EQ(FeedWindow(sync, in, inStep, -13230, c.name), inStep);  // 300 ms lost
        const auto second = FeedWindow(sync, in, inStep, c.settledAt, c.name);
        EXPECT_EQ(second.has_value(), c.second) << c.name;
        if (second) {
            EXPECT_EQ(*second, inStep) << c.name;
        }
        // And then it stays put.
        EXPECT_FALSE(FeedWindow(sync, in, inStep, 0, c.name)) << c.name;
    }
}

TEST(MusicSync, PlacesTheMusicsStartAgainstTheDevicesQueue) {
    // The music starts with a third of a second of silence queued before it: it is placed
    // that far on, so that it is not heard late. That is its start, not a move.
    MusicSync sync;
    SyncInput in;
    in.playing = true;
    in.clockKnown = true;
    in.startMs = 4016.0;
    in.showMs = 4030.0;  // the first buffer after the start, 14 ms later
    in.position = 0;
    in.queued = 15 * 1024;
    const int64_t due = 617;  // 14 ms at 44100 Hz
    EXPECT_EQ(StepMusicSync(sync, in), due + in.queued);
    EXPECT_EQ(sync.jumps, 0);
    // Then the window fills and teaches the lead, without moving anything.
    in.position = due + in.queued;
    for (int fill = 0; fill < resyncWindowFills; ++fill) EXPECT_FALSE(StepMusicSync(sync, in));
    EXPECT_EQ(sync.usualLead, 0);
}

TEST(MusicSync, SetsItsStartRightByTheFirstQuarterSecond) {
    // Where the delay is reported whole, the start is placed by its first reading; the middle
    // reading of the quarter second after it sets the start right, uncounted, when it finds
    // the music more than 3 ms off (the first reading taken as the device filled), and
    // leaves it alone within that. Either way, only the first quarter second does so.
    const struct {
        int64_t offMs;
        bool setRight;
    } cases[] = {{2, false}, {-2, false}, {6, true}, {-6, true}};
    for (const auto& c : cases) {
        MusicSync sync;
        SyncInput in = InStep(0);
        in.wholeDelay = true;
        const int64_t inStep = in.position;
        in.position = inStep + 500;  // where it was put before the first reading
        ASSERT_EQ(StepMusicSync(sync, in), inStep) << c.offMs;
        const int64_t off = c.offMs * 44 + (c.offMs > 0 ? 22 : -22);
        std::optional<int64_t> decision;
        for (int fill = 0; fill < resyncWindowFills; ++fill) {
            in.position = inStep + off + (fill % 3 == 0 ? -300 : fill % 3 == 2 ? 300 : 0);
            decision = StepMusicSync(sync, in);
        }
        in.position = inStep + off;
        EXPECT_EQ(decision.has_value(), c.setRight) << c.offMs;
        if (decision) {
            EXPECT_EQ(*decision, inStep) << c.offMs;
        }
        EXPECT_EQ(sync.jumps, 0) << c.offMs;
        for (int fill = 0; fill < 3 * resyncWindowFills; ++fill) {
            ASSERT_FALSE(StepMusicSync(sync, in)) << c.offMs << ", afterwards";
        }
    }
}

TEST(MusicSync, HoldsTheMusicToItsPlacementWhereTheDeviceReportsItsWholeDelay) {
    // The music is placed, then heard 35 ms ahead of the clock from the first buffer on (a
    // device that plays early, or a placement gone wrong). Where the delay is hidden, that
    // lead is what the first quarter second teaches; where the device reports its whole
    // delay, the placement is the reference, and the lead is a drift to be moved back.
    constexpr int64_t ahead = 35 * 44 + 44;
    for (const bool wholeDelay : {false, true}) {
        MusicSync sync;
        SyncInput in;
        in.playing = true;
        in.clockKnown = true;
        in.wholeDelay = wholeDelay;
        in.startMs = 4016.0;
        in.showMs = 4030.0;
        in.queued = 8192;
        const int64_t due = 617;  // 14 ms at 44100 Hz
        ASSERT_EQ(StepMusicSync(sync, in), due + in.queued) << wholeDelay;
        std::optional<int64_t> decision;
        for (int fill = 0; fill < 6 * resyncWindowFills; ++fill) {
            // The server's queue drains between its requests and the music goes on: the
            // reported delay is lower at one buffer than at another, the music no less in
            // step for it (where the delay is hidden, such a buffer is not read).
            in.queued = 8192 - 300 * (fill % 4);
            in.position = due + in.queued + ahead;
            decision = StepMusicSync(sync, in);
            if (decision) break;
        }
        if (wholeDelay) {
            // In the first quarter second: the start set right, not a move.
            EXPECT_EQ(decision, due + in.queued) << "moved back onto the placement";
            EXPECT_EQ(sync.jumps, 0);
        } else {
            EXPECT_FALSE(decision) << "the hidden delay is learned";
            EXPECT_EQ(sync.usualLead, ahead);
        }
    }
}

// A second of a 100 Hz sine of 20000 in both channels, kept for the mixer that plays it.
SoundSample& HundredHertzSine() {
    static SoundSample sine;
    if (!sine.pcm.empty()) return sine;
    for (int n = 0; n < 44100; ++n) {
        const auto x = static_cast<int16_t>(std::lround(20000.0 * std::sin(2 * std::numbers::pi * 100.0 * n / 44100.0)));
        sine.pcm.push_back(x);
        sine.pcm.push_back(x);
    }
    return sine;
}

TEST(Mixer, AJumpCrossesOverWithoutAClickAndKeepsTheVolume) {
    // A 100 Hz sine, moved a quarter period on: a step of the whole amplitude if cut.
    SoundSample& sine = HundredHertzSine();
    Mixer mixer;
    MixerPlay(mixer, &sine);
    MixerSetVolume(mixer, 128);  // as the outro's fade might have it
    std::vector<int16_t> out(2 * 2000);
    MixerFill(mixer, out.data(), 1000);
    MixerJump(mixer, 1000 + 110);
    MixerFill(mixer, out.data() + 2000, 1000);
    int largestStep = 0;
    for (size_t i = 2; i < out.size(); i += 2) largestStep = std::max(largestStep, std::abs(out[i] - out[i - 2]));
    // A 100 Hz sine of 20000 at half volume moves by at most about 143 a frame; the
    // crossover adds little to that.
    EXPECT_LT(largestStep, 400);
    EXPECT_EQ(mixer.position, 1000u + 110u + 1000u);
    // After the crossover the channel plays the new place, at the same volume.
    EXPECT_EQ(out[2 * 1999], sine.pcm[2 * (1000 + 110 + 999)] * 128 / 255);
}

TEST(Mixer, AJumpToTheEndFadesTheMusicOutAndFallsIdle) {
    // The running show moved back before its music's start: a 100 Hz sine at full volume
    // fades out over the crossover, without a step, then silence, the channel idle.
    SoundSample& sine = HundredHertzSine();
    Mixer mixer;
    MixerPlay(mixer, &sine);
    std::vector<int16_t> out(2 * 2000);
    MixerFill(mixer, out.data(), 1000);
    MixerJump(mixer, sine.Frames());
    MixerFill(mixer, out.data() + 2000, 1000);
    int largestStep = 0;
    for (size_t i = 2; i < out.size(); i += 2) largestStep = std::max(largestStep, std::abs(out[i] - out[i - 2]));
    // The sine moves by at most about 285 a frame; fading out over 441 frames adds at
    // most 20000 / 441, about 45.
    EXPECT_LT(largestStep, 400);
    EXPECT_NE(out[2 * 1000], 0) << "the old place still sounds as the fade begins";
    for (uint32_t i = 1000 + jumpFadeFrames; i < 2000; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;
    EXPECT_EQ(mixer.sample, nullptr) << "idle once faded out";
}

}  // namespace
