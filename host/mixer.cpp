// The mixer's arithmetic. Runs on the audio thread inside the caller's lock, so it
// allocates nothing and never blocks.
#include "host/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double beepAmplitude = 0.3 * 32767.0;  // audible without drowning the music

int16_t Saturate(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

}  // namespace

int32_t VolumeGain(int32_t volume) { return std::clamp<int32_t>(volume, 0, 255); }

void MixerPlay(Mixer& mixer, const SoundSample* sample) {
    if (!sample) return;
    mixer.sample = sample;
    mixer.position = 0;
    mixer.paused = false;
    mixer.volume = 255;
    mixer.fadeFramesLeft = 0;
}

void MixerSetPosition(Mixer& mixer, uint32_t frame) {
    if (mixer.sample) mixer.position = std::min(frame, mixer.sample->Frames());
}

void MixerJump(Mixer& mixer, uint32_t frame) {
    if (!mixer.sample) return;
    mixer.fadingFrom = mixer.position;
    mixer.fadeFramesLeft = jumpFadeFrames;
    MixerSetPosition(mixer, frame);
}

void MixerRewind(Mixer& mixer, uint32_t frames) {
    if (!mixer.sample) return;
    mixer.position -= std::min(frames, mixer.position);
    mixer.fadeFramesLeft = 0;  // the crossfade, if any, was in what is taken back
}

void MixerSetVolume(Mixer& mixer, int32_t volume) {
    if (mixer.sample) mixer.volume = volume;
}

void MixerSetPaused(Mixer& mixer, bool paused) {
    if (mixer.sample) mixer.paused = paused;
}

void MixerBeep(Mixer& mixer, uint32_t frequency, uint32_t durationMs) {
    mixer.beepFrequency = frequency;
    mixer.beepFrame = 0;
    mixer.beepFramesLeft = static_cast<uint32_t>(uint64_t{durationMs} * mixRate / 1000);
}

void MixerFill(Mixer& mixer, int16_t* out, uint32_t frames) {
    const SoundSample* sample = mixer.sample;
    const int32_t gain = VolumeGain(mixer.volume);
    for (uint32_t i = 0; i < frames; ++i) {
        int32_t left = 0;
        int32_t right = 0;
        if (sample && !mixer.paused && mixer.position < sample->Frames()) {
            left = sample->pcm[2 * mixer.position];
            right = sample->pcm[2 * mixer.position + 1];
            ++mixer.position;
            if (mixer.fadeFramesLeft > 0) {
                // Linear: the old place's share falls from 1 to 0 across the fade.
                const int32_t old = static_cast<int32_t>(mixer.fadeFramesLeft);
                const int32_t fresh = static_cast<int32_t>(jumpFadeFrames) - old;
                const bool more = mixer.fadingFrom < sample->Frames();
                const int32_t oldLeft = more ? sample->pcm[2 * mixer.fadingFrom] : 0;
                const int32_t oldRight = more ? sample->pcm[2 * mixer.fadingFrom + 1] : 0;
                left = (left * fresh + oldLeft * old) / static_cast<int32_t>(jumpFadeFrames);
                right = (right * fresh + oldRight * old) / static_cast<int32_t>(jumpFadeFrames);
                ++mixer.fadingFrom;
                --mixer.fadeFramesLeft;
            }
            left = left * gain / 255;
            right = right * gain / 255;
        }
        if (mixer.beepFramesLeft > 0) {
            const double phase = 2.0 * std::numbers::pi * mixer.beepFrequency * mixer.beepFrame / mixRate;
            const auto tone = static_cast<int32_t>(std::lround(beepAmplitude * std::sin(phase)));
            left += tone;
            right += tone;
            ++mixer.beepFrame;
            --mixer.beepFramesLeft;
        }
        out[2 * i] = Saturate(left);
        out[2 * i + 1] = Saturate(right);
    }
    // The track plays once: at its end the channel falls idle.
    if (sample && mixer.position >= sample->Frames()) mixer.sample = nullptr;
}
