// The soundtrack's mixer: one channel that plays a decoded sample once, plus the editor's
// beep. Pure logic on plain records; the caller provides locking and the audio device.
// The mixer counts the frames it has written, and a volume change or a beep can be handed
// to it ahead, carrying the output frame it applies from, so that it is heard with the
// music it belongs to rather than wherever the next buffer happens to begin.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

constexpr uint32_t mixRate = audioFrameRate;  // the platform's one rate

// A whole track decoded into memory: interleaved stereo 16-bit frames at mixRate.
struct SoundSample {
    std::vector<int16_t> pcm;
    uint32_t Frames() const { return static_cast<uint32_t>(pcm.size() / 2); }
};

// A change that takes effect when the output reaches frame `at`: a change for a frame
// already written takes effect at the next one. A jump of the channel is one too, so that
// what is mixed again from before it jumps where it did.
struct MixerChange {
    enum Kind : uint8_t { Volume, Beep, Jump };
    Kind kind = Volume;
    uint64_t at = 0;
    int32_t value = 0;    // the volume; the beep's frequency; the jump's frame of the sample
    uint32_t frames = 0;  // the beep's length
};
constexpr size_t mixerChangeCapacity = 16;
// A volume step is spread over this many frames (3 ms): a step in the middle of a loud
// stretch would click.
constexpr uint32_t volumeRampFrames = 128;

struct Mixer {
    const SoundSample* sample = nullptr;  // what channel 0 plays; none when idle
    uint32_t position = 0;                // next frame of the sample
    uint64_t output = 0;                  // frames written so far: the next one's number
    int32_t volume = 255;                 // the volume set last (the ramp's goal)
    int32_t rampFrom = 255 * static_cast<int32_t>(volumeRampFrames);  // where the ramp began, ×128
    uint32_t rampFrame = volumeRampFrames;  // frames of the ramp done; all of it at rest
    bool paused = false;
    // A jump's crossfade: the old place fades out over the first frames after it.
    uint32_t fadingFrom = 0;       // the old place's next frame
    uint32_t fadeFramesLeft = 0;
    uint32_t beepFramesLeft = 0;
    uint32_t beepFrame = 0;  // frames of the beep already played
    uint32_t beepFrequency = 0;
    // Changes handed over ahead, in the order of their frames.
    std::array<MixerChange, mixerChangeCapacity> changes{};
    uint32_t changeCount = 0;
};

// Linear gain of a 0..255 volume: below 0 is silence, above 255 full.
int32_t VolumeGain(int32_t volume);

void MixerPlay(Mixer& mixer, const SoundSample* sample);  // from the start, unpaused, full
void MixerSetPosition(Mixer& mixer, uint32_t frame);
// Moves a playing channel to `frame` without a click: the next jumpFadeFrames cross from
// where it was to where it goes.
constexpr uint32_t jumpFadeFrames = 441;  // 10 ms
void MixerJump(Mixer& mixer, uint32_t frame);
// Takes the channel back by `frames` it has mixed that were never heard (dropped from the
// device's queue), not before the sample's start.
void MixerRewind(Mixer& mixer, uint32_t frames);
// The volume from the next frame on, at once and without a ramp.
void MixerSetVolume(Mixer& mixer, int32_t volume);
void MixerSetPaused(Mixer& mixer, bool paused);
void MixerBeep(Mixer& mixer, uint32_t frequency, uint32_t durationMs);
// Hands over a change for its frame. A volume change ramps from the gain of that moment; a
// beep starts there. Should the changes waiting fill the mixer, the earliest takes effect
// at once.
void MixerSchedule(Mixer& mixer, const MixerChange& change);
MixerChange VolumeChange(uint64_t at, int32_t volume);
MixerChange BeepChange(uint64_t at, uint32_t frequency, uint32_t durationMs);
MixerChange JumpChange(uint64_t at, uint32_t frame);  // MixerJump, at its frame
// Writes `frames` stereo frames: the channel at its volume plus the beep, saturated, with
// each change taken up at its frame.
void MixerFill(Mixer& mixer, int16_t* out, uint32_t frames);
