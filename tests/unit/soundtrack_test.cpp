// The soundtrack's calls as the show makes them: the music starts, from its beginning or
// from where a seek puts it, in one locked step, so that the audio thread cannot play a
// buffer between starting and placing it, and what the device held before it is dropped.
#include <gtest/gtest.h>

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
        fake.audioQueued = 11025;    // silence queued ahead of the music
        const int before = fake.audioLocks, drops = fake.audioDrops;
        StartShowMusic(4016.0, frame);
        EXPECT_EQ(fake.audioLocks - before, 1) << "from frame " << frame;
        EXPECT_EQ(fake.audioDrops - drops, 1) << "from frame " << frame;
        EXPECT_EQ(fake.audioQueued, 0u);
        EXPECT_EQ(SoundtrackMixer().sample, &music);
        EXPECT_EQ(SoundtrackMixer().position, frame);  // nothing taken back: it was not music
        EXPECT_FALSE(SoundtrackMixer().paused);
    }
    demoHost = DemoHost();
}

// A device that queues far ahead drops what it holds when the show pauses or resumes: the
// music dropped at a pause is taken back, to be heard on resuming; the silence dropped at a
// resume is not music, nor is what a beep drops while paused.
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

}  // namespace
