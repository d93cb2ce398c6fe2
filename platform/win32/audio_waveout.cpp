// Windows backend: audio output through waveOut, fed by the mixer on a thread of its own.
// Eight buffers of about 23 ms circulate; the thread refills and hands back each as the
// device returns it, under the same lock that the host takes for its changes. A
// device behind a sound server (Wine's) ran dry every few seconds with four; with a fifth
// of a second queued, a stall of the thread that long goes unheard, and the music's start,
// placed against the queue, loses no more than that. At exit the thread is
// stopped and the device closed before the process tears down what they use.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {

constexpr int bufferCount = 8;
constexpr uint32_t bufferFrames = 1024;

struct WaveOut {
    HWAVEOUT device = nullptr;
    HANDLE thread = nullptr;
    volatile LONG stopping = 0;
    HANDLE done = nullptr;  // signalled by the device whenever a buffer comes back
    CRITICAL_SECTION lock;
    bool lockReady = false;
    AudioFill fill = nullptr;
    bool underWine = false;  // its returned buffers wander against what is heard
    WAVEHDR headers[bufferCount] = {};
    int16_t samples[bufferCount][bufferFrames * 2] = {};
};
WaveOut waveOut;

void Refill(WAVEHDR& header) {
    EnterCriticalSection(&waveOut.lock);
    waveOut.fill(reinterpret_cast<int16_t*>(header.lpData), bufferFrames);
    // Handed over under the lock too: a drop never falls between the filling and this.
    waveOutWrite(waveOut.device, &header, sizeof header);
    LeaveCriticalSection(&waveOut.lock);
}

DWORD WINAPI Feed(void*) {
    for (WAVEHDR& header : waveOut.headers) Refill(header);
    for (;;) {
        WaitForSingleObject(waveOut.done, INFINITE);
        if (waveOut.stopping) return 0;
        for (WAVEHDR& header : waveOut.headers) {
            if (header.dwFlags & WHDR_DONE) Refill(header);
        }
    }
}

void CloseAtExit() {
    InterlockedExchange(&waveOut.stopping, 1);
    SetEvent(waveOut.done);
    WaitForSingleObject(waveOut.thread, 2000);
    waveOutReset(waveOut.device);
    for (WAVEHDR& header : waveOut.headers) {
        waveOutUnprepareHeader(waveOut.device, &header, sizeof header);
    }
    waveOutClose(waveOut.device);
}

}  // namespace

bool OpenAudioOutput(AudioFill fill, std::string& problem) {
    if (waveOut.device) return true;
    if (!waveOut.lockReady) {
        InitializeCriticalSection(&waveOut.lock);
        waveOut.lockReady = true;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = audioFrameRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    waveOut.done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!waveOut.done ||
        waveOutOpen(&waveOut.device, WAVE_MAPPER, &format,
                    reinterpret_cast<DWORD_PTR>(waveOut.done), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        waveOut.device = nullptr;
        problem = "no audio device";
        return false;
    }
    waveOut.fill = fill;
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    waveOut.underWine = ntdll && GetProcAddress(ntdll, "wine_get_version");
    for (int i = 0; i < bufferCount; ++i) {
        WAVEHDR& header = waveOut.headers[i];
        header.lpData = reinterpret_cast<LPSTR>(waveOut.samples[i]);
        header.dwBufferLength = sizeof waveOut.samples[i];
        waveOutPrepareHeader(waveOut.device, &header, sizeof header);
    }
    waveOut.thread = CreateThread(nullptr, 0, Feed, nullptr, 0, nullptr);
    if (!waveOut.thread) {
        waveOutReset(waveOut.device);
        waveOutClose(waveOut.device);
        waveOut.device = nullptr;
        problem = "no audio thread";
        return false;
    }
    SetThreadPriority(waveOut.thread, THREAD_PRIORITY_TIME_CRITICAL);
    std::atexit(CloseAtExit);
    return true;
}

void LockAudio() {
    if (waveOut.lockReady) EnterCriticalSection(&waveOut.lock);
}

void UnlockAudio() {
    if (waveOut.lockReady) LeaveCriticalSection(&waveOut.lock);
}

// The buffers the device still holds: it marks each done once it has played it. (Its
// position report would do no better: Wine's counts what it has passed on to the sound
// server, not what has been heard.) Under Wine the buffers come back on a clock of their
// own, which wanders against the one the sound server plays by: in quiet minutes the lead
// read from them strayed by 80 to 145 ms, either way, while the music heard moved by 20 to
// 90 ms, so there only a drift beyond 130 ms is taken for a loss.
AudioQueue AudioQueued() {
    AudioQueue queue;
    queue.wanderMs = waveOut.underWine ? 100.0 : 0.0;
    for (const WAVEHDR& header : waveOut.headers) {
        if ((header.dwFlags & WHDR_INQUEUE) && !(header.dwFlags & WHDR_DONE)) queue.frames += bufferFrames;
    }
    return queue;
}

// A fifth of a second is queued, which a pause would let play on and a beep while paused
// would wait behind: it is dropped at once. The buffers come back, and the feeding thread
// fills them again. Every buffer not yet played counts as dropped, the one playing included
// (Wine marks a buffer played once it has passed it on to the sound server, up to 30 ms
// before it is heard).
uint32_t DropQueuedAudio() {
    if (!waveOut.device) return 0;
    const uint32_t queued = AudioQueued().frames;
    waveOutReset(waveOut.device);
    return queued;
}

// A buffer handed to waveOut is the device's until it comes back: nothing can be replaced.
uint32_t ReplaceableAudio() { return 0; }
void ReplaceQueuedAudio(const int16_t*, uint32_t) {}
