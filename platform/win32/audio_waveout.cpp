// Windows backend: audio output through waveOut, fed by the mixer on a thread of its own.
// Four buffers of about 23 ms circulate; the thread refills each as the device returns it,
// calling the fill routine under the same lock that the host takes for its changes.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

#include "platform/platform.h"

namespace {

constexpr int bufferCount = 4;
constexpr uint32_t bufferFrames = 1024;

struct WaveOut {
    HWAVEOUT device = nullptr;
    HANDLE done = nullptr;  // signalled by the device whenever a buffer comes back
    CRITICAL_SECTION lock;
    bool lockReady = false;
    AudioFill fill = nullptr;
    WAVEHDR headers[bufferCount] = {};
    int16_t samples[bufferCount][bufferFrames * 2] = {};
};
WaveOut waveOut;

void Refill(WAVEHDR& header) {
    EnterCriticalSection(&waveOut.lock);
    waveOut.fill(reinterpret_cast<int16_t*>(header.lpData), bufferFrames);
    LeaveCriticalSection(&waveOut.lock);
    waveOutWrite(waveOut.device, &header, sizeof header);
}

DWORD WINAPI Feed(void*) {
    for (WAVEHDR& header : waveOut.headers) Refill(header);
    for (;;) {
        WaitForSingleObject(waveOut.done, INFINITE);
        for (WAVEHDR& header : waveOut.headers) {
            if (header.dwFlags & WHDR_DONE) Refill(header);
        }
    }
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
    format.nSamplesPerSec = 44100;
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
    for (int i = 0; i < bufferCount; ++i) {
        WAVEHDR& header = waveOut.headers[i];
        header.lpData = reinterpret_cast<LPSTR>(waveOut.samples[i]);
        header.dwBufferLength = sizeof waveOut.samples[i];
        waveOutPrepareHeader(waveOut.device, &header, sizeof header);
    }
    const HANDLE thread = CreateThread(nullptr, 0, Feed, nullptr, 0, nullptr);
    if (!thread) {
        waveOutReset(waveOut.device);
        waveOutClose(waveOut.device);
        waveOut.device = nullptr;
        problem = "no audio thread";
        return false;
    }
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    CloseHandle(thread);
    return true;
}

void LockAudio() {
    if (waveOut.lockReady) EnterCriticalSection(&waveOut.lock);
}

void UnlockAudio() {
    if (waveOut.lockReady) LeaveCriticalSection(&waveOut.lock);
}
