// The Soundtrack component over our own mixer and the platform's audio output. The mixer
// state is shared with the audio thread, so every change happens under the audio lock;
// the show clock reaches the audio thread through one atomic, so that following it never
// waits for that thread. At every buffer the music is kept in step with the show clock.
#include "host/soundtrack.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "host/mixer.h"
#include "host/music_sync.h"
#include "platform/platform.h"

void (*audioBufferHook)(double showMs) = nullptr;

namespace {

Mixer mixer;
std::vector<std::string> notices;  // what leaves the show silent, not yet said

// The raw clock's value at show time 0, with bit 32 set while it is known; 0 while the
// show clock is moving (a pause, a resume, a seek) and has not been followed since.
std::atomic<uint64_t> followedClock{0};
constexpr uint64_t clockKnownBit = uint64_t{1} << 32;

// The longest a reading of the device's queue may take for it to count.
constexpr uint32_t maxReadingMs = 2;

// Under the audio lock, like the mixer.
MusicSync musicSync;
bool musicStartKnown = false;
double musicStartMs = 0.0;

void ForgetClock() { followedClock.store(0); }

// At a buffer boundary: moves the music back into step with the show clock if it left it.
void KeepInStep() {
    const uint64_t followed = followedClock.load();
    SyncInput input;
    input.clockKnown = (followed & clockKnownBit) != 0;
    const auto base = static_cast<uint32_t>(followed);
    const auto showAt = [&](uint32_t now) { return static_cast<double>(now - base); };
    // A test build may starve the device here; the clock is read again afterwards.
    if (input.clockKnown && audioBufferHook) audioBufferHook(showAt(DemoTime()));
    // The clock and the device's report must be read at one instant: a reading that this
    // thread was held up in between compares the clock with a queue of another moment.
    const uint32_t before = DemoTime();
    const AudioQueue queue = AudioQueued();
    const uint32_t after = DemoTime();
    input.showMs = input.clockKnown ? showAt(before) : 0.0;
    input.playing = mixer.sample != nullptr && musicStartKnown;
    input.paused = mixer.paused;
    input.startMs = musicStartMs;
    input.position = mixer.position;
    input.queued = queue.frames;
    input.wholeDelay = queue.wholeDelay;
    input.wanderMs = queue.wanderMs;
    input.readable = queue.readable && after - before <= maxReadingMs;
    if (const auto target = StepMusicSync(musicSync, input)) {
        MixerJump(mixer, static_cast<uint32_t>(*target));
    }
}

void Fill(int16_t* out, uint32_t frames) {
    KeepInStep();
    MixerFill(mixer, out, frames);
}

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
        SoundtrackNotice(problem + "; the show runs silent");
    }
}

void SoundtrackNotice(const std::string& line) { notices.push_back(line); }

void SoundtrackReport(const char* program) {
    for (const std::string& line : notices) std::fprintf(stderr, "%s: %s\n", program, line.c_str());
    notices.clear();
}

SoundSample* SoundtrackLoad(const char* path) {
    std::string error;
    SoundSample* sample = DecodeMp3(path, error);
    if (!sample) {
        SoundtrackNotice(std::string("cannot play ") + path + ": " + error +
                         "; the show runs silent");
    }
    return sample;
}

void SoundtrackPlay(SoundSample* sample) {
    Locked([&] {
        MixerPlay(mixer, sample);
        musicStartKnown = false;
    });
}

void SoundtrackPlayFrom(SoundSample* sample, uint32_t frame, double startMs) {
    Locked([&] {
        // What the device holds was mixed before the music (silence, or a beep's end): a
        // device that queues far ahead (a browser's) would hold the music back by it.
        DropQueuedAudio();
        MixerPlay(mixer, sample);
        MixerSetPosition(mixer, frame);
        musicStartKnown = true;
        musicStartMs = startMs;
        musicSync.placed = false;
    });
}

void SoundtrackForgetClock() { ForgetClock(); }

void SoundtrackFollowClock(uint32_t rawNow, uint32_t showTime) {
    followedClock.store(clockKnownBit | (rawNow - showTime));
}

SoundtrackResync SoundtrackResyncs() {
    SoundtrackResync resync{};
    Locked([&] { resync = {musicSync.jumps, musicSync.largestJumpMs}; });
    return resync;
}

void SoundtrackSetPosition(uint32_t frame) {
    Locked([&] { MixerSetPosition(mixer, frame); });
}

void SoundtrackSetVolume(int32_t volume) {
    Locked([&] { MixerSetVolume(mixer, volume); });
}

void SoundtrackSetPaused(int32_t paused) {
    // Pausing and resuming move the show clock against the raw one.
    ForgetClock();
    Locked([&] {
        // What the device still holds was mixed before the change: music that a pause
        // must not let play on (it is taken back, to be heard on resuming), or the pause's
        // silence, which would hold the music back.
        const uint32_t dropped = DropQueuedAudio();
        if (paused && !mixer.paused) MixerRewind(mixer, dropped);
        MixerSetPaused(mixer, paused != 0);
    });
}

const Mixer& SoundtrackMixer() { return mixer; }

void SoundtrackMix(int16_t* out, uint32_t frames) {
    Locked([&] { MixerFill(mixer, out, frames); });
}

void SoundtrackBeep(uint32_t frequency, uint32_t durationMs) {
    Locked([&] {
        // Paused, the device holds only silence, which would be heard before the beep.
        if (mixer.paused) DropQueuedAudio();
        MixerBeep(mixer, frequency, durationMs);
    });
}
