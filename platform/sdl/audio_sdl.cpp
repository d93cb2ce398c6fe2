// Linux backend: audio output. PulseAudio's own client comes first, as it tells when what it
// holds will be heard (audio_pulse.cpp). Where no sound server answers, or SDL_AUDIODRIVER
// names one of SDL's drivers, SDL2's device pulls 44100 Hz stereo 16-bit frames from the
// host's fill routine on SDL's audio thread. The host brackets shared state with the lock.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/sdl/sdl_backend.h"

namespace {

// About 23 ms: short enough for the beep, long enough not to starve.
constexpr Uint16 bufferFrames = 1024;

SDL_AudioDeviceID device = 0;
bool onPulse = false;
AudioFill fillRoutine = nullptr;

void SDLCALL Pull(void*, Uint8* stream, int length) {
    fillRoutine(reinterpret_cast<int16_t*>(stream),
                static_cast<uint32_t>(length) / (2 * sizeof(int16_t)));
}

// ALSA prints a page of its own errors on a machine without a sound card; the show says
// "no audio device" once instead. SDL loads the same library later and keeps the handler.
void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(QuietAlsaHandler);
    }
}

// SDL_AUDIODRIVER picks one of SDL's drivers, as in any SDL program.
bool PulseWanted() {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    return !driver || !*driver;
}

}  // namespace

bool OpenAudioOutput(AudioFill fill, std::string& problem) {
    if (device || onPulse) return true;
    // Set first: the stream asks for its first buffer while it opens.
    onPulse = PulseWanted();
    if (onPulse && OpenPulseOutput(fill)) return true;
    onPulse = false;
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("no audio output (") + SDL_GetError() + ")";
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = audioFrameRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = bufferFrames;
    want.callback = Pull;
    fillRoutine = fill;
    // No changes allowed: SDL converts to whatever the device really takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device) {
        problem = std::string("no audio device (") + SDL_GetError() + ")";
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void LockAudio() {
    if (onPulse) {
        LockPulse();
    } else if (device) {
        SDL_LockAudioDevice(device);
    }
}

void UnlockAudio() {
    if (onPulse) {
        UnlockPulse();
    } else if (device) {
        SDL_UnlockAudioDevice(device);
    }
}

// SDL does not say how far its device is behind the callback; the buffer it has just taken
// is the least that is still to be heard.
AudioQueue AudioQueued() { return onPulse ? PulseQueued() : AudioQueue{bufferFrames, false, true}; }

// SDL's device holds a buffer, soon played; nothing of it is worth dropping.
uint32_t DropQueuedAudio() { return onPulse ? DropPulseQueue() : 0; }

// The sound server lets what it holds be written over; SDL's device takes a buffer for good.
uint32_t ReplaceableAudio() { return onPulse ? PulseReplaceable() : 0; }
void ReplaceQueuedAudio(const int16_t* pcm, uint32_t frames) {
    if (onPulse) ReplacePulse(pcm, frames);
}
