// The Soundtrack component over our own mixer and the platform's audio output. The mixer
// state is shared with the audio thread, so every change happens under the audio lock;
// the show clock reaches the audio thread through one atomic, so that following it never
// waits for that thread. At every buffer the music is kept in step with the show clock, and
// the device's report says which frame is heard when. A volume change is placed at the
// frame that plays the music of the picture that set it, a beep at the frame heard as it
// is asked for, and what the device still holds is mixed again from there where it lets
// that be replaced.
#include "host/soundtrack.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/mix_history.h"
#include "host/mixer.h"
#include "host/music_sync.h"
#include "platform/platform.h"

void (*audioBufferHook)(double showMs) = nullptr;
void (*beepHook)() = nullptr;
void (*changeHook)(const MixerChange& change, uint64_t framesLate) = nullptr;

namespace {

Mixer mixer;
MixHistory history;                 // what the mixer wrote lately, to be mixed again
std::vector<int16_t> mixedAgain;    // a change's frames mixed again, for the device
std::vector<std::string> notices;  // what leaves the show silent, not yet said

// The raw clock's value at show time 0, with bit 32 set while it is known; 0 while the
// show clock is moving (a pause, a resume, a seek) and has not been followed since.
std::atomic<uint64_t> followedClock{0};
constexpr uint64_t clockKnownBit = uint64_t{1} << 32;

// A move of the music begins this long after the frame heard now: a device's report
// wanders by a few milliseconds, and a crossover begun in frames already played would be
// cut short, a click.
constexpr uint32_t moveMarginFrames = mixRate / 50;  // 20 ms

// The longest a reading of the device's queue may take for it to count.
constexpr uint32_t maxReadingMs = 2;

// Under the audio lock, like the mixer.
MusicSync musicSync;
bool musicStartKnown = false;
double musicStartMs = 0.0;
// Where the device was at the last buffer: the output frame heard at a moment of the raw
// clock, placed as the music is (with its reference lead), so that a change placed by it
// is heard with the music it belongs to.
struct Heard {
    bool known = false;
    uint32_t raw = 0;
    int64_t frame = 0;
};
Heard heard;

// The frame being drawn (main thread only): the moment its changes belong to, on the raw
// clock and on the show's.
bool frameKnown = false;
uint32_t frameRaw = 0;
uint32_t frameShowMs = 0;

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
        // At the next frame written, and kept with the past, so that a fade or a beep that
        // belongs in frames before it is still mixed into them.
        HistoryChange(history, mixer, JumpChange(mixer.output, static_cast<uint32_t>(*target)), 0, mixedAgain);
    }
    heard.known = input.readable;
    heard.raw = before;
    const int64_t lead = musicSync.learned ? musicSync.usualLead : 0;
    heard.frame = static_cast<int64_t>(mixer.output) - queue.frames - lead;
}

void Fill(int16_t* out, uint32_t frames) {
    KeepInStep();
    HistoryMix(history, mixer, out, frames);
}

// The output frame heard at raw clock `raw`, by the last report; the next frame to be
// written where there is none (no device, or one that has not reported yet).
uint64_t FrameHeardAt(uint32_t raw) {
    if (!heard.known) return mixer.output;
    const auto since = static_cast<int32_t>(raw - heard.raw);
    return static_cast<uint64_t>(std::max<int64_t>(0, heard.frame + std::llround(since * (mixRate / 1000.0))));
}

// The output frame that plays the music of show time `showMs`: where the music stands now,
// moved on or back by how far that is from here. A change placed there is heard with the
// music it belongs to, whatever the device delays both by.
uint64_t FrameOfMusicAt(uint32_t showMs) {
    const int64_t due = std::llround((showMs - musicStartMs) * (mixRate / 1000.0));
    return static_cast<uint64_t>(
        std::max<int64_t>(0, static_cast<int64_t>(mixer.output) + due - mixer.position));
}

// Under the lock: the change for its frame, and what the device holds mixed again with it.
void Change(const MixerChange& change) {
    const uint32_t replaceable = change.at < mixer.output ? ReplaceableAudio() : 0;
    if (changeHook) {
        const uint64_t reachable = mixer.output - std::min<uint64_t>(replaceable, mixer.output);
        changeHook(change, change.at < reachable ? reachable - change.at : 0);
    }
    if (const uint32_t frames = HistoryChange(history, mixer, change, replaceable, mixedAgain)) {
        ReplaceQueuedAudio(mixedAgain.data(), frames);
    }
}

template <typename Body>
void Locked(Body body) {
    LockAudio();
    body();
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

void SoundtrackPlayFrom(SoundSample* sample, uint32_t frame, double startMs) {
    Locked([&] {
        // What the device holds was mixed before the music (silence, or a beep's end): a
        // device that queues far ahead (a browser's) would hold the music back by it.
        DropQueuedAudio();
        HistoryClear(history);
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
    frameKnown = true;
    frameRaw = rawNow;
    frameShowMs = showTime;
}

SoundtrackResync SoundtrackResyncs() {
    SoundtrackResync resync{};
    Locked([&] { resync = {musicSync.jumps, musicSync.largestJumpMs}; });
    return resync;
}

void SoundtrackSetPosition(uint32_t frame) {
    Locked([&] {
        HistoryForget(history);
        MixerSetPosition(mixer, frame);
    });
}

bool SoundtrackMusicPlays() {
    bool plays = false;
    Locked([&] { plays = mixer.sample != nullptr && musicStartKnown; });
    return plays;
}

void SoundtrackMoveMusic(uint32_t frame, double startMs) {
    Locked([&] {
        musicStartMs = startMs;
        if (!heard.known) {
            Change(JumpChange(mixer.output, frame));
            return;
        }
        // `frame` belongs to the frame heard now; the move comes a margin later, that much
        // further into the track.
        Change(JumpChange(FrameHeardAt(DemoTime()) + moveMarginFrames, frame + moveMarginFrames));
    });
}

void SoundtrackStopMusic() {
    Locked([&] {
        musicStartKnown = false;  // nothing to keep in step until it starts again
        if (!mixer.sample) return;
        const uint64_t at = heard.known ? FrameHeardAt(DemoTime()) + moveMarginFrames : mixer.output;
        Change(JumpChange(at, mixer.sample->Frames()));
    });
}

void SoundtrackSetVolume(int32_t volume) {
    Locked([&] {
        if (!mixer.sample) return;  // nothing plays: nothing to change
        uint64_t at = mixer.output;
        if (frameKnown) at = musicStartKnown ? FrameOfMusicAt(frameShowMs) : FrameHeardAt(frameRaw);
        // The ramp's middle at that frame: the step is heard there.
        Change(VolumeChange(at - std::min<uint64_t>(at, volumeRampFrames / 2), volume));
    });
}

void SoundtrackSetPaused(int32_t paused) {
    // Pausing and resuming move the show clock against the raw one.
    ForgetClock();
    Locked([&] {
        // What the device still holds was mixed before the change: music that a pause
        // must not let play on (it is taken back, to be heard on resuming), or the pause's
        // silence, which would hold the music back.
        const uint32_t dropped = DropQueuedAudio();
        HistoryForget(history);
        if (paused && !mixer.paused) MixerRewind(mixer, dropped);
        MixerSetPaused(mixer, paused != 0);
    });
}

const Mixer& SoundtrackMixer() { return mixer; }

void SoundtrackMix(int16_t* out, uint32_t frames) {
    Locked([&] { HistoryMix(history, mixer, out, frames); });
}

void SoundtrackBeep(uint32_t frequency, uint32_t durationMs) {
    Locked([&] {
        // Heard now, as the editor shows the value it confirms: over what the device holds
        // where that can be replaced. Elsewhere, paused, the device holds only silence,
        // which would be heard before the beep.
        if (mixer.paused && ReplaceableAudio() == 0) DropQueuedAudio();
        if (beepHook) beepHook();
        Change(BeepChange(heard.known ? FrameHeardAt(DemoTime()) : mixer.output, frequency, durationMs));
    });
}
