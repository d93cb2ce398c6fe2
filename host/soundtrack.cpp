// The Soundtrack component over our own mixer and the platform's audio output. The mixer
// state is shared with the audio thread, so every change happens under the audio lock.
#include "host/soundtrack.h"

#include <cstdio>

#include "host/mixer.h"
#include "platform/platform.h"

const char* const soundtrackPath = "Data/Brennwald_Spot.mp3";

namespace {

Mixer mixer;
std::string notices;  // what leaves the show silent, one line each, not yet said

void Fill(int16_t* out, uint32_t frames) { MixerFill(mixer, out, frames); }

template <typename Change>
void Locked(Change change) {
    LockAudio();
    change();
    UnlockAudio();
}

}  // namespace

void SoundtrackInit() {
    std::string problem;
    if (!OpenAudioOutput(Fill, problem)) {
        notices += "tollenvarine: " + problem + "; the show runs silent\n";
    }
}

void SoundtrackReport() {
    std::fputs(notices.c_str(), stderr);
    notices.clear();
}

SoundSample* SoundtrackLoad() {
    std::string error;
    SoundSample* sample = DecodeMp3(soundtrackPath, error);
    if (!sample) {
        notices += std::string("tollenvarine: cannot play ") + soundtrackPath + ": " + error +
                   "; the show runs silent\n";
    }
    return sample;
}

void SoundtrackPlay(SoundSample* sample) {
    Locked([&] { MixerPlay(mixer, sample); });
}

void SoundtrackPlayFrom(SoundSample* sample, uint32_t frame) {
    Locked([&] {
        MixerPlay(mixer, sample);
        MixerSetPosition(mixer, frame);
    });
}

void SoundtrackSetPosition(uint32_t frame) {
    Locked([&] { MixerSetPosition(mixer, frame); });
}

void SoundtrackSetVolume(int32_t volume) {
    Locked([&] { MixerSetVolume(mixer, volume); });
}

void SoundtrackSetPaused(int32_t paused) {
    Locked([&] { MixerSetPaused(mixer, paused != 0); });
}

const Mixer& SoundtrackMixer() { return mixer; }

void SoundtrackMix(int16_t* out, uint32_t frames) {
    Locked([&] { MixerFill(mixer, out, frames); });
}

void SoundtrackBeep(uint32_t frequency, uint32_t durationMs) {
    Locked([&] { MixerBeep(mixer, frequency, durationMs); });
}
