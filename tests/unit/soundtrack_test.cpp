// The soundtrack's calls as the show makes them: the music starts, from its beginning or
// from where a seek puts it, in one locked step, so that the audio thread cannot play a
// buffer between starting and placing it.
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
        const int before = fake.audioLocks;
        StartShowMusic(4016.0, frame);
        EXPECT_EQ(fake.audioLocks - before, 1) << "from frame " << frame;
        EXPECT_EQ(SoundtrackMixer().sample, &music);
        EXPECT_EQ(SoundtrackMixer().position, frame);
        EXPECT_FALSE(SoundtrackMixer().paused);
    }
    demoHost = DemoHost();
}

}  // namespace
