// Linux backend: audio output straight to the PulseAudio sound server (or PipeWire's stand-in
// for it). The server tells at any moment how long until the last frame handed over is heard,
// its sink's own delay included, so the music's resync knows the device's whole delay
// instead of guessing it. The stream asks for about a fifth of a second, the sink's part
// included (the server holds 0.12 to 0.16 s of it): a show needs no low latency, only a
// known one, and on a busy machine the feeding thread may wait a frame or two of the
// picture without the device running dry. The client library runs a thread of
// its own; the fill routine runs there, under that thread's lock, whenever the stream asks.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl/sdl_backend.h"

namespace {

constexpr uint32_t rate = audioFrameRate;
constexpr size_t frameBytes = 2 * sizeof(int16_t);
constexpr uint32_t chunkFrames = 1024;              // one fill: the resync reads at each
constexpr uint32_t queueFrames = 8 * chunkFrames;   // about 186 ms, the sink's part included

struct Pulse {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    AudioFill fill = nullptr;
    bool closing = false;  // nothing more is handed over: what is queued plays out
};
Pulse pulse;

void Wake(void*) { pa_threaded_mainloop_signal(pulse.loop, 0); }
void WakeOnContext(pa_context*, void*) { Wake(nullptr); }
void WakeOnStream(pa_stream*, void*) { Wake(nullptr); }

void Write(pa_stream* stream, size_t bytes, void*) {
    int16_t chunk[chunkFrames * 2];
    while (bytes >= frameBytes && !pulse.closing) {
        const auto frames = static_cast<uint32_t>(std::min<size_t>(bytes / frameBytes, chunkFrames));
        pulse.fill(chunk, frames);
        if (pa_stream_write(stream, chunk, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        bytes -= frames * frameBytes;
    }
}

// The loop runs until the context, or the stream, has left its states of getting ready;
// true when it is ready.
bool ContextReady() {
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(pulse.context);
        if (state == PA_CONTEXT_READY) return true;
        if (!PA_CONTEXT_IS_GOOD(state)) return false;
        pa_threaded_mainloop_wait(pulse.loop);
    }
}
bool StreamReady() {
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(pulse.stream);
        if (state == PA_STREAM_READY) return true;
        if (!PA_STREAM_IS_GOOD(state)) return false;
        pa_threaded_mainloop_wait(pulse.loop);
    }
}

void Release() {
    if (pulse.stream) pa_stream_unref(pulse.stream);
    if (pulse.context) {
        pa_context_disconnect(pulse.context);
        pa_context_unref(pulse.context);
    }
    if (pulse.loop) pa_threaded_mainloop_free(pulse.loop);
    pulse = Pulse{};
}


bool Connect() {
    // No server of our own is started where none runs: the show falls back to SDL's device.
    if (pa_context_connect(pulse.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        !ContextReady()) {
        return false;
    }

    const pa_sample_spec format{PA_SAMPLE_S16LE, rate, 2};
    pulse.stream = pa_stream_new(pulse.context, "Music", &format, nullptr);
    if (!pulse.stream) return false;
    pa_stream_set_state_callback(pulse.stream, WakeOnStream, nullptr);
    pa_stream_set_write_callback(pulse.stream, Write, nullptr);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = queueFrames * frameBytes;
    // The stream never waits to fill up: run dry, it plays on through the silence, and
    // what comes late is cut by what was missed, so the music keeps its place.
    attr.prebuf = 0;
    attr.minreq = chunkFrames * frameBytes;
    attr.fragsize = static_cast<uint32_t>(-1);
    // The delay is interpolated between the server's reports, and not held monotonic, so
    // that a report taken after a stall corrects it at once.
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
        PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_playback(pulse.stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        return false;
    }
    return StreamReady();
}

}  // namespace

bool OpenPulseOutput(AudioFill fill) {
    pulse.fill = fill;
    pulse.loop = pa_threaded_mainloop_new();
    if (!pulse.loop) return false;
    pulse.context = pa_context_new(pa_threaded_mainloop_get_api(pulse.loop), "Tollenvarine");
    if (!pulse.context || pa_threaded_mainloop_start(pulse.loop) < 0) {
        Release();
        return false;
    }
    pa_context_set_state_callback(pulse.context, WakeOnContext, nullptr);
    pa_threaded_mainloop_lock(pulse.loop);
    const bool ready = Connect();
    pa_threaded_mainloop_unlock(pulse.loop);
    if (!ready) {
        pa_threaded_mainloop_stop(pulse.loop);
        Release();
        return false;
    }
    std::atexit(ClosePulseOutput);
    return true;
}

void ClosePulseOutput() {
    if (!pulse.loop) return;
    // The server's drain never ends for a stream that does not wait to fill up (it plays
    // on through silence), so the queue's own delay is waited out instead.
    pa_threaded_mainloop_lock(pulse.loop);
    pulse.closing = true;
    pa_usec_t delay = 0;
    int negative = 0;
    if (pa_stream_get_latency(pulse.stream, &delay, &negative) < 0 || negative) delay = 0;
    pa_threaded_mainloop_unlock(pulse.loop);
    std::this_thread::sleep_for(std::chrono::microseconds(std::min<pa_usec_t>(delay, 500000)));
    pa_threaded_mainloop_lock(pulse.loop);
    pa_stream_disconnect(pulse.stream);
    pa_threaded_mainloop_unlock(pulse.loop);
    pa_threaded_mainloop_stop(pulse.loop);
    Release();
}

void LockPulse() {
    if (pulse.loop) pa_threaded_mainloop_lock(pulse.loop);
}
void UnlockPulse() {
    if (pulse.loop) pa_threaded_mainloop_unlock(pulse.loop);
}

AudioQueue PulseQueued() {
    AudioQueue queue;
    queue.wholeDelay = true;
    if (!pulse.stream) {
        queue.readable = false;
        return queue;
    }
    // After a flush the server's last report no longer holds (the client marks it so); run
    // dry, the stream holds nothing, and its delay says nothing until it has caught up.
    const pa_timing_info* timing = pa_stream_get_timing_info(pulse.stream);
    pa_usec_t delay = 0;
    int negative = 0;
    if (!timing || timing->write_index_corrupt || timing->read_index_corrupt ||
        pa_stream_get_latency(pulse.stream, &delay, &negative) < 0 || negative || delay == 0) {
        queue.readable = false;
        return queue;
    }
    queue.frames = static_cast<uint32_t>(delay * rate / 1000000);
    return queue;
}

// Drops the stream's queue in the server; what the sink has already taken is heard anyway,
// so that is not counted as dropped.
uint32_t DropPulseQueue() {
    if (!pulse.stream) return 0;
    pa_usec_t delay = 0;
    int negative = 0;
    const pa_timing_info* timing = pa_stream_get_timing_info(pulse.stream);
    uint32_t dropped = 0;
    if (timing && pa_stream_get_latency(pulse.stream, &delay, &negative) == 0 && !negative &&
        delay > timing->sink_usec) {
        dropped = static_cast<uint32_t>((delay - timing->sink_usec) * rate / 1000000);
    }
    if (pa_operation* flush = pa_stream_flush(pulse.stream, nullptr, nullptr)) {
        pa_operation_unref(flush);
    }
    return dropped;
}

// All that the server holds unheard, its sink's part included: it takes back from the sink
// what that has rendered and not yet played, and renders it again. The delay it reports
// wanders by a few milliseconds, and a change written over less than is unheard would come
// late by what was left out; what was played already the server leaves as it was, so a
// little more than the report is given.
uint32_t PulseReplaceable() {
    constexpr uint32_t reportWanderFrames = rate / 50;  // 20 ms
    const AudioQueue queue = PulseQueued();
    return queue.readable ? queue.frames + reportWanderFrames : 0;
}

// Written from where those frames began: the write index ends where it was, so the server
// asks for nothing more or less than before.
void ReplacePulse(const int16_t* pcm, uint32_t frames) {
    if (!pulse.stream || frames == 0) return;
    const auto bytes = static_cast<int64_t>(frames) * static_cast<int64_t>(frameBytes);
    pa_stream_write(pulse.stream, pcm, static_cast<size_t>(bytes), nullptr, -bytes, PA_SEEK_RELATIVE);
}
