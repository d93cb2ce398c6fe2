// Keeping the music in step with the show clock. When it starts, the music is placed so that
// what the device will play next is what the clock wants by then: the queue the platform
// reports is not heard late. The music runs on the sound device's clock and the picture on
// the system's; whenever the device runs dry (a starved audio thread, a long frame), the
// music falls behind for good unless it is moved. At every buffer the audio path compares
// where the music is heard with where the show clock says it should be; when that lead has
// left its reference by more than 30 ms (and what the platform says its report wanders by),
// the music is moved back. The reference is the
// placement itself (a lead of 0) where the platform reports the device's whole delay; where
// the device may hide a delay of its own, it is the largest lead the first quarter second
// shows. The music counts as off only when every buffer of the last quarter second shows it
// off on the same side: a buffer that comes late is no loss, and a delay report read short
// (the server updating it as it is read) no gain. Readings the platform calls
// unreadable (a device recovering from running dry) are not taken at all, nor, where the
// delay is hidden, those of buffers handed over while the device's queue is below its usual
// depth (refilling after a stall): their lead says more about the refilling than about the
// music. A device that ran dry may restart with another queue, so a move is checked again a
// quarter second later and finished if need be. Pure logic: the caller brings the clock,
// the device's queue and the lock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

constexpr double resyncToleranceMs = 30.0;
// Where the device reports its whole delay, the start is placed by one reading, taken as the
// device fills for the first time; what the first quarter second's middle reading finds
// beyond this is set right, as part of the start.
constexpr double resyncPlaceMs = 3.0;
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
    bool wholeDelay = false;  // `queued` is the device's whole delay (AudioQueue)
    bool readable = true;     // the reading may be taken (AudioQueue)
    double wanderMs = 0.0;    // what the reading may wander by, in step (AudioQueue)
};

struct MusicSync {
    std::array<int64_t, resyncWindowFills> recent{};  // the last buffers' leads
    int recentCount = 0;     // leads taken since the last move
    int64_t fullQueue = 0;   // the device's usual queue: the deepest seen
    bool learned = false;    // the usual lead is known
    int64_t usualLead = 0;   // frames heard minus frames due, in step: the reference
    bool settling = false;   // a move was made and is to be checked
    bool placed = false;     // the music's start has been placed against the device's queue
    bool refining = false;   // and is to be set right by the first quarter second
    int jumps = 0;
    double largestJumpMs = 0.0;
};

// Frames heard minus frames due by the show clock: positive when the music is ahead.
int64_t MusicLead(const SyncInput& input);

// At a buffer boundary: the frame the channel must move to, so that the music is heard
// where the show clock says (at its start: with the reported queue taken into account;
// later: with its reference lead); nothing while in step, paused, not playing, before the
// music's start, without a known clock, on an unreadable reading, while a device that
// hides its delay refills, or while the window of leads is filling (where the delay is
// hidden, the first quarter second teaches the usual lead).
std::optional<int64_t> StepMusicSync(MusicSync& sync, const SyncInput& input);
