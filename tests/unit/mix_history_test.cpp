// Mixing again: a change that comes after its frames were written turns them into what a
// mixer that had it in time would have written, from where the device can still replace
// them, and the mixer goes on from there as that one would.
#include <gtest/gtest.h>

#include <vector>

#include "host/mix_history.h"
#include "host/mixer.h"

namespace {

// A track whose every frame differs, so that a frame out of place shows.
SoundSample Ramp(uint32_t frames) {
    SoundSample sample;
    for (uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(i % 20000 + 1000);
        sample.pcm.insert(sample.pcm.end(), {v, static_cast<int16_t>(-v)});
    }
    return sample;
}

// What a mixer that had every change from the start writes.
std::vector<int16_t> Foreseen(const SoundSample& sample, const std::vector<MixerChange>& changes,
                              uint32_t frames) {
    Mixer mixer;
    MixerPlay(mixer, &sample);
    for (const MixerChange& c : changes) MixerSchedule(mixer, c);
    std::vector<int16_t> out(2 * frames);
    MixerFill(mixer, out.data(), frames);
    return out;
}

TEST(MixHistory, ALateChangeIsMixedAgainFromWhereItCanBeReplaced) {
    const SoundSample sample = Ramp(40000);
    struct Late {
        MixerChange change;
        uint32_t replaceable;
        uint32_t heardFrom;  // the frame it takes effect from
    };
    struct Case {
        const char* name;
        std::vector<Late> late;  // handed over in turn after 9000 frames were written
    };
    const Case cases[] = {
        {"within what the device holds", {{VolumeChange(6000, 60), 5000, 6000}}},
        {"before it: from the first frame it holds", {{VolumeChange(2000, 60), 5000, 4000}}},
        {"a device that replaces nothing: at the next frame", {{VolumeChange(6000, 60), 0, 9000}}},
        {"a beep, then a volume change for a frame before it",
         {{BeepChange(7000, 200, 50), 6000, 7000}, {VolumeChange(6500, 0), 6000, 6500}}},
        {"a change still ahead waits for its frame", {{VolumeChange(9500, 30), 6000, 9500}}},
        {"two for one frame: the later holds", {{VolumeChange(8000, 0), 3000, 8000},
                                                {VolumeChange(8000, 200), 3000, 8000}}},
    };
    for (const Case& c : cases) {
        Mixer mixer;
        MixHistory history;
        MixerPlay(mixer, &sample);
        std::vector<int16_t> written(2 * 12000);
        // Buffers of several sizes, as devices ask: pieces need not fall on them.
        uint32_t at = 0;
        for (uint32_t frames : {1024u, 700u, 3000u, 4276u}) {
            HistoryMix(history, mixer, written.data() + 2 * at, frames);
            at += frames;
        }
        ASSERT_EQ(at, 9000u);
        std::vector<MixerChange> effective;
        for (const Late& late : c.late) {
            std::vector<int16_t> again;
            const uint32_t count = HistoryChange(history, mixer, late.change, late.replaceable, again);
            MixerChange change = late.change;
            change.at = late.heardFrom;
            effective.push_back(change);
            ASSERT_EQ(count, late.heardFrom < 9000 ? 9000 - late.heardFrom : 0) << c.name;
            ASSERT_EQ(again.size(), 2 * size_t{count}) << c.name;
            std::copy(again.begin(), again.end(), written.end() - 2 * 3000 - again.size());
            EXPECT_EQ(mixer.output, 9000u) << c.name;
        }
        HistoryMix(history, mixer, written.data() + 2 * 9000, 3000);
        const auto foreseen = Foreseen(sample, effective, 12000);
        EXPECT_EQ(written, foreseen) << c.name;
    }
}

// A jump of the channel (the music's resync) is one of the changes: a late change is mixed
// again across it, and the channel jumps where it did, crossing over as it did.
TEST(MixHistory, ALateChangeIsMixedAgainAcrossAJump) {
    const SoundSample sample = Ramp(40000);
    Mixer mixer;
    MixHistory history;
    MixerPlay(mixer, &sample);
    std::vector<int16_t> written(2 * 8192);
    std::vector<int16_t> again;
    HistoryMix(history, mixer, written.data(), 4096);
    ASSERT_EQ(HistoryChange(history, mixer, JumpChange(4096, 20000), 0, again), 0u);
    HistoryMix(history, mixer, written.data() + 2 * 4096, 2048);
    EXPECT_EQ(mixer.position, 20000u + 2048u);
    const MixerChange fade = VolumeChange(1000, 90);
    ASSERT_EQ(HistoryChange(history, mixer, fade, 6144, again), 5144u);
    std::copy(again.begin(), again.end(), written.begin() + 2 * 1000);
    EXPECT_EQ(mixer.position, 20000u + 2048u);  // the jump's place kept
    HistoryMix(history, mixer, written.data() + 2 * 6144, 2048);
    EXPECT_EQ(written, Foreseen(sample, {fade, JumpChange(4096, 20000)}, 8192));
}

// A move of the running show's music, made where the device plays now: where the device
// can take back what it holds, from there; else as soon as it can, as much further into
// the track, so that the music lands where it would have been.
TEST(MixHistory, AJumpMadeLateLandsWhereTheTrackWouldHaveGot) {
    const SoundSample sample = Ramp(40000);
    const struct {
        uint32_t replaceable;
        MixerChange lands;
    } cases[] = {{5000, JumpChange(6000, 20000)}, {0, JumpChange(9000, 23000)}};
    for (const auto& c : cases) {
        Mixer mixer;
        MixHistory history;
        MixerPlay(mixer, &sample);
        std::vector<int16_t> written(2 * 12000);
        std::vector<int16_t> again;
        HistoryMix(history, mixer, written.data(), 9000);
        const uint32_t count = HistoryChange(history, mixer, JumpChange(6000, 20000), c.replaceable, again);
        std::copy(again.begin(), again.end(), written.begin() + 2 * (9000 - count));
        HistoryMix(history, mixer, written.data() + 2 * 9000, 3000);
        EXPECT_EQ(written, Foreseen(sample, {c.lands}, 12000)) << c.replaceable;
    }
}

}  // namespace
