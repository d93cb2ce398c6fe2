// Browser backend: the sound goes to an AudioWorklet on the browser's audio thread, which
// plays from a queue of its own. The program fills that queue on the main thread, at every
// loop turn and through the waits for the browser's frames, so the queue must outlast the
// longest stretch of the program's own work. That cannot be known ahead: the first frame
// through a part of the show not drawn before (a seek's) took 1.9 s in Chromium on a
// software renderer, twice the set-up's stretch. A show needs no low latency, only a known
// one, so the queue is kept three seconds deep from the start (the music's resync reads the
// queue as it is reported). The device's delay is the AudioContext's own report, steadied.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/web/web_backend.h"

namespace {

constexpr uint32_t rate = audioFrameRate;
constexpr uint32_t chunkFrames = 1024;            // a top-up's last fill, as a desktop buffer
constexpr uint32_t depthFrames = rate * 3;        // the worklet's ring holds four seconds
constexpr size_t delayReports = 21;               // about a second of top-ups

struct WebAudio {
    AudioFill fill = nullptr;
    std::vector<int16_t> chunk = std::vector<int16_t>(depthFrames * 2);  // the largest fill
    uint32_t aheadOfChunk = 0;  // frames queued before the chunk being filled, delay included
    std::array<uint32_t, delayReports> delays{};  // the last reports, oldest overwritten
    size_t delaysRead = 0;
    uint32_t delay = 0;
};
WebAudio audio;

// The page made the AudioContext and its worklet on the click that started the show.
EM_JS(int, PageAudioReady, (), { return Module.tvAudio && Module.tvAudio.ready() ? 1 : 0; });
// Frames handed over and not yet played by the worklet, as well as the context's clock tells.
EM_JS(int, PageAudioQueued, (), { return Module.tvAudio.queued(); });
// The output's own delay after the worklet, in frames.
EM_JS(int, PageAudioDelay, (), { return Module.tvAudio.delayFrames(); });
EM_JS(void, PageAudioWrite, (const int16_t* frames, int count), {
    Module.tvAudio.write(HEAP16.subarray(frames >> 1, (frames >> 1) + count * 2), count);
});
EM_JS(void, PageAudioReplace, (const int16_t* frames, int count), {
    Module.tvAudio.replace(HEAP16.subarray(frames >> 1, (frames >> 1) + count * 2), count);
});
EM_JS(int, PageAudioDrop, (), { return Module.tvAudio.drop(); });
// Frames handed over that the worklet may not have played yet, at most.
EM_JS(int, PageAudioUnplayedAtMost, (), { return Module.tvAudio.unplayedAtMost(); });

// The output's delay: the largest median of the last reports so far. The context's report
// wanders by tens of milliseconds from one read to the next, with a lone spike now and then,
// and the resync reads no queue below the deepest it has seen: the delay must not fall.
uint32_t OutputDelay() {
    const auto report = static_cast<uint32_t>(std::max(0, PageAudioDelay()));
    audio.delays[audio.delaysRead++ % delayReports] = report;
    std::array<uint32_t, delayReports> sorted = audio.delays;
    const size_t count = std::min(audio.delaysRead, delayReports);
    std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.begin() + count);
    audio.delay = std::max(audio.delay, sorted[count / 2]);
    return audio.delay;
}

void FillChunk(uint32_t frames) {
    audio.fill(audio.chunk.data(), frames);
    PageAudioWrite(audio.chunk.data(), static_cast<int>(frames));
    audio.aheadOfChunk += frames;
}

}  // namespace

bool OpenAudioOutput(AudioFill fill, std::string& problem) {
    if (!PageAudioReady()) {
        problem = "no audio output (the browser gave the page no AudioContext)";
        return false;
    }
    audio.fill = fill;
    return true;
}

// Fills so that every top-up ends with a whole chunk behind exactly depth − chunk frames:
// the last fill of each turn sees the same queue, the one the resync takes as usual. A deep
// top-up (the first, or after a drop) starts with a chunk of its own, handed over at once,
// as the resync may place the music by it; what lies between is one fill, however long, as
// the queue drains while a top-up runs, which readings taken chunk by chunk would show the
// resync as a drift.
void PumpAudio() {
    if (!audio.fill) return;
    const auto queued = static_cast<uint32_t>(std::max(0, PageAudioQueued()));
    if (queued + chunkFrames > depthFrames) return;
    const uint32_t need = depthFrames - queued;
    audio.aheadOfChunk = queued + OutputDelay();
    const uint32_t head = std::min(chunkFrames, need - chunkFrames);
    const uint32_t between = need - chunkFrames - head;
    if (head > 0) FillChunk(head);
    if (between > 0) FillChunk(between);
    FillChunk(chunkFrames);
}

// Everything runs on the main thread: the fill happens only where the program calls it.
void LockAudio() {}
void UnlockAudio() {}

// The context's report of its own delay wanders too far to be held to: the resync learns.
AudioQueue AudioQueued() { return {audio.aheadOfChunk, false, true}; }

uint32_t DropQueuedAudio() {
    if (!audio.fill) return 0;
    return static_cast<uint32_t>(std::max(0, PageAudioDrop()));
}

// The worklet's queue is the page's own: all of it not yet played can be written over. The
// most it may hold is given, as the worklet leaves alone what it has played: what the
// page's running count takes for played may not be yet.
uint32_t ReplaceableAudio() {
    if (!audio.fill) return 0;
    return static_cast<uint32_t>(std::max(0, PageAudioUnplayedAtMost()));
}

void ReplaceQueuedAudio(const int16_t* pcm, uint32_t frames) {
    if (audio.fill && frames > 0) PageAudioReplace(pcm, static_cast<int>(frames));
}
