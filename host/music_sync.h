// Keeping the music in step with the show clock. When it starts, the music is placed so that
// what the device will play next is what the clock wants by then: the queue the platform
// reports is not heard late. The music runs on the sound device's
// clock and the picture on the system's; whenever the device runs dry (a starved audio
// thread, a long frame), the music falls behind for good unless it is moved. At every
// buffer the audio path compares where the music is heard with where the show clock says
// it should be; when that lead has left the one it had as the music started (the
// device's own delay, which the platform may not report) by more than 30 ms, the music is
// moved back. The lead is taken as the largest over the last quarter second of buffers: a
// buffer that comes late does not count as a loss until every buffer shows it. Buffers
// handed over while the device's queue is below its usual depth (refilling after a stall)
// are not read at all: their lead says more about the refilling than about the music. A
// device that ran dry may restart with another queue, so a move is checked again a
// quarter second later and finished if need be. Pure logic: the caller brings the clock,
// the device's queue and the lock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

constexpr double resyncToleranceMs = 30.0;
// What a move leaves over, once the device has settled, that is worth a second move.
constexpr double resyncFinishMs = 5.0;
// The buffers the lead is taken over: a quarter second of a 23 ms device buffer.
constexpr int resyncWindowFills = 11;

// What the audio path knows at a buffer boundary.
struct SyncInput {
    bool playing = false;     // a track is on the channel (started, not yet at its end)
    bool paused = false;
    bool clockKnown = false;  // the show clock has been followed since it last moved
    double showMs = 0.0;      // the show clock now
    double startMs = 0.0;     // the show time at which the track's frame 0 belongs
    int64_t position = 0;     // the channel's next frame, about to be handed over
    int64_t queued = 0;       // frames handed to the device and not yet heard
};

struct MusicSync {
    std::array<int64_t, resyncWindowFills> recent{};  // the last buffers' leads
    int recentCount = 0;     // leads taken since the last move
    int64_t fullQueue = 0;   // the device's usual queue: the deepest seen
    bool learned = false;    // the usual lead is known
    int64_t usualLead = 0;   // frames heard minus frames due, in step
    bool settling = false;   // a move was made and is to be checked
    bool placed = false;     // the music's start has been placed against the device's queue
    int jumps = 0;
    double largestJumpMs = 0.0;
};

// Frames heard minus frames due by the show clock: positive when the music is ahead.
int64_t MusicLead(const SyncInput& input);

// At a buffer boundary: the frame the channel must move to, so that the music is heard
// where the show clock says (at its start: with the reported queue taken into account;
// later: with its usual lead); nothing while in step, paused, not
// playing, before the music's start, without a known clock, while the device refills, or
// while the window of leads is filling (the first quarter second teaches the usual lead).
std::optional<int64_t> StepMusicSync(MusicSync& sync, const SyncInput& input);
