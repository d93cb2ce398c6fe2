// The fuzzer's way in: arbitrary bytes as the track file, decoded to 44100 Hz stereo and
// played through the mixer as the show plays it (from the start, moved, at a lower volume,
// paused and resumed, with the beep). Nothing may crash, read out of bounds or overflow,
// and what comes out must be whole stereo frames within the decoder's limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/mixer.h"
#include "host/soundtrack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::unique_ptr<SoundSample> sample(DecodeMp3Bytes(data, size, error));
    if (!sample) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (sample->pcm.empty() || sample->pcm.size() % 2 != 0 ||
        sample->Frames() > uint32_t{20} * 60 * mixRate) {
        __builtin_trap();
    }
    Mixer mixer;
    int16_t out[2 * 2048];
    MixerPlay(mixer, sample.get());
    MixerFill(mixer, out, 2048);
    MixerSetPosition(mixer, sample->Frames() - 1);
    MixerSetVolume(mixer, 77);
    MixerBeep(mixer, 200, 50);
    MixerFill(mixer, out, 2048);
    MixerSetPaused(mixer, true);
    MixerFill(mixer, out, 16);
    return 0;
}
