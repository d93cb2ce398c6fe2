// The soundtrack's calls as the show makes them: the music starts, from its beginning or
// from where a seek puts it, in one locked step, so that the audio thread cannot play a
// buffer between starting and placing it, and what the device held before it is dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/demo_host.h"
#include "host/mixer.h"
#include "host/soundtrack.h"
#include "show/show.h"
#include "tests/unit/fake_platform.h"

namespace {

TEST(Soundtrack, TheMusicStartsInOneLockedStep) {
    ResetFake();
    static SoundSample music;  // the mixer keeps pointing at it
    music.pcm.assign(2 * 1000, 5);
    demoHost.soundSample = &music;
    for (uint32_t frame : {0u, 300u}) {
        SoundtrackSetPosition(999);  // where an earlier play left it
        SoundtrackSetVolume(40);     // and a fade that had not been heard yet
        fake.audioQueued = 11025;    // silence queued ahead of the music
        const int before = fake.audioLocks, drops = fake.audioDrops;
        StartShowMusic(4016.0, frame);
        EXPECT_EQ(fake.audioLocks - before, 1) << "from frame " << frame;
        EXPECT_EQ(fake.audioDrops - drops, 1) << "from frame " << frame;
        EXPECT_EQ(fake.audioQueued, 0u);
        EXPECT_EQ(SoundtrackMixer().sample, &music);
        EXPECT_EQ(SoundtrackMixer().position, frame);  // nothing taken back: it was not music
        EXPECT_FALSE(SoundtrackMixer().paused);
        int16_t first[2];
        SoundtrackMix(first, 1);
        EXPECT_EQ(SoundtrackMixer().volume, 255) << "the music starts at full volume";
    }
    demoHost = DemoHost();
}

// A device that queues far ahead drops what it holds when the show pauses or resumes: the
// music dropped at a pause is taken back, to be heard on resuming; the silence dropped at a
// resume is not music, nor is what a beep while paused drops from a device that cannot
// have it replaced.
TEST(Soundtrack, MusicDroppedAtAPauseIsTakenBack) {
    ResetFake();
    static SoundSample music;
    music.pcm.assign(2 * 50000, 5);
    demoHost.soundSample = &music;
    StartShowMusic(4000.0, 0);
    fake.audioDrops = 0;  // the start's own drop is the test above's
    SoundtrackSetPosition(30000);
    fake.audioQueued = 12000;
    SoundtrackSetPaused(1);
    EXPECT_EQ(SoundtrackMixer().position, 18000u);
    EXPECT_EQ(fake.audioDrops, 1);

    fake.audioQueued = 5000;  // silence mixed while paused
    SoundtrackBeep(440, 100);
    EXPECT_EQ(fake.audioDrops, 2);
    EXPECT_EQ(fake.audioQueued, 0u);
    fake.audioQueued = 3000;
    SoundtrackSetPaused(0);
    EXPECT_EQ(SoundtrackMixer().position, 18000u);
    EXPECT_FALSE(SoundtrackMixer().paused);

    // Never before the track's start, and a beep while playing drops nothing.
    fake.audioQueued = 40000;
    SoundtrackBeep(440, 100);
    EXPECT_EQ(fake.audioDrops, 3);
    SoundtrackSetPaused(1);
    EXPECT_EQ(SoundtrackMixer().position, 0u);
    SoundtrackSetPaused(0);
    demoHost = DemoHost();
}

// A volume change is heard with the frame that set it: at the output frame that plays the
// music of the frame's moment, mixed again into what the device still holds. A beep is
// heard as it is asked for: at the frame that the device's last report says is heard then.
TEST(Soundtrack, ChangesArePlacedWhereTheirPictureIsHeard) {
    ResetFake();
    fake.audioOpens = true;
    fake.wholeDelay = true;  // the report is the whole delay: the music is held to it
    SoundtrackInit();
    ASSERT_NE(fake.audioFill, nullptr);
    static SoundSample music;
    music.pcm.assign(2 * 100000, 10000);
    SoundtrackPlayFrom(&music, 0, 4000.0);
    SoundtrackFollowClock(10000, 4000);
    fake.audioQueued = 4410;  // 100 ms
    std::vector<int16_t> out(2 * 1024);
    uint32_t raw = 10000;
    const auto fill = [&] {
        fake.clock = {raw, raw};  // the fill reads the clock around the report
        fake.audioFill(out.data(), 1024);
        raw += 23;
    };
    for (int i = 0; i < 10; ++i) fill();
    const uint64_t written = SoundtrackMixer().output;  // 10 buffers

    // A frame drawn now: its music, as far into the track as the show clock is past the
    // music's start, is that far from where the channel stands, in what the device holds.
    const uint32_t show = raw - 6000;
    SoundtrackFollowClock(raw, show);
    fake.replaceable = 6000;
    const uint32_t position = SoundtrackMixer().position;
    SoundtrackSetVolume(0);
    // The ramp's middle falls there.
    const uint64_t at = written + std::llround((show - 4000) * 44.1) - position - volumeRampFrames / 2;
    ASSERT_GT(at, written - 6000);
    ASSERT_EQ(fake.replaced.size(), 2 * (written - at));
    EXPECT_EQ(fake.replaced[0], 10000);                  // the ramp starts there,
    EXPECT_EQ(fake.replaced[2 * volumeRampFrames], 0);   // and is done a ramp later
    EXPECT_EQ(fake.replaced.back(), 0);
    EXPECT_EQ(SoundtrackMixer().output, written);        // nothing else moved
    EXPECT_EQ(SoundtrackMixer().position, position);
    fill();
    EXPECT_EQ(out[0], 0);

    // Where the device can replace nothing, the change takes effect with the next buffer.
    fake.replaceable = 0;
    fake.replaced.clear();
    SoundtrackSetVolume(255);
    EXPECT_TRUE(fake.replaced.empty());
    fill();
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2 * 1023], 10000);

    // Paused, the device holds silence; a beep asked for 5 ms after a report is mixed over
    // it from the frame heard then.
    SoundtrackSetPaused(1);
    fake.audioQueued = 4410;  // what the pause dropped, filled again with silence
    for (int i = 0; i < 6; ++i) fill();
    fake.replaceable = 6000;
    fake.clock = {raw - 23 + 5};
    SoundtrackBeep(200, 50);
    const uint64_t written2 = SoundtrackMixer().output;
    const uint64_t beepAt = written2 - 1024 - 4410 + 221;  // 5 ms: 220.5 frames, rounded
    ASSERT_EQ(fake.replaced.size(), 2 * (written2 - beepAt));
    EXPECT_EQ(fake.replaced[0], 0);  // sin 0, then the tone
    EXPECT_NE(fake.replaced[2 * 10], 0);

    // Leave no report behind for the tests after this one, whose clocks are scripted.
    fake.audioReadable = false;
    fill();
    ResetFake();
    SoundtrackSetPaused(0);
}

}  // namespace
