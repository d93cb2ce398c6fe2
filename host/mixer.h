// The soundtrack's mixer: one channel that plays a decoded sample once, plus the editor's
// beep. Pure logic on plain records; the caller provides locking and the audio device.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t mixRate = 44100;

// A whole track decoded into memory: interleaved stereo 16-bit frames at mixRate.
struct SoundSample {
    std::vector<int16_t> pcm;
    uint32_t Frames() const { return static_cast<uint32_t>(pcm.size() / 2); }
};

struct Mixer {
    const SoundSample* sample = nullptr;  // what channel 0 plays; none when idle
    uint32_t position = 0;                // next frame of the sample
    int32_t volume = 255;
    bool paused = false;
    // A jump's crossfade: the old place fades out over the first frames after it.
    uint32_t fadingFrom = 0;       // the old place's next frame
    uint32_t fadeFramesLeft = 0;
    uint32_t beepFramesLeft = 0;
    uint32_t beepFrame = 0;  // frames of the beep already played
    uint32_t beepFrequency = 0;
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
void MixerSetVolume(Mixer& mixer, int32_t volume);
void MixerSetPaused(Mixer& mixer, bool paused);
void MixerBeep(Mixer& mixer, uint32_t frequency, uint32_t durationMs);
// Writes `frames` stereo frames: the channel at its volume plus the beep, saturated.
void MixerFill(Mixer& mixer, int16_t* out, uint32_t frames);
