// The mixer's recent past: a copy of its state at the start of every piece it mixes, and
// the timed changes handed to it. A device queues what the mixer wrote well before it is
// heard; a change that belongs in frames already written (the fade of the frame on the
// screen, a beep) is mixed into them again from the copy before it, so that where the
// device can still replace what it holds, the change is heard at its own frame. A jump of
// the channel is handed over as a change too, and is mixed again where it was made;
// anything else that moves the channel (a pause, a new position, a new start) ends the past:
// frames before it are never mixed again. Pure logic; the caller brings the lock and the
// device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/mixer.h"

constexpr uint32_t historyPieceFrames = 1024;
// Pieces kept: 5.9 s, more than any device queues (a browser's, three seconds).
constexpr size_t historyPieces = 256;
// Changes kept: those for frames still in the past kept, one a picture's frame at most.
constexpr size_t historyChanges = 512;

struct MixHistory {
    std::array<Mixer, historyPieces> pieces{};  // the mixer at each piece's start, oldest first
    size_t firstPiece = 0;                      // where the oldest is, in the ring
    size_t pieceCount = 0;
    std::array<MixerChange, historyChanges> changes{};  // in the order of their frames
    size_t changeCount = 0;
};

// Writes the next `frames` frames, each piece with the changes for it, keeping the past.
void HistoryMix(MixHistory& history, Mixer& mixer, int16_t* out, uint32_t frames);
// The channel moved otherwise than by a change: what was mixed before cannot be mixed again.
void HistoryForget(MixHistory& history);
// The music starts anew: the changes waiting belonged to what played before, and go too.
void HistoryClear(MixHistory& history);
// Hands over a change. When it belongs in frames already written, the last `replaceable` of
// which the device can still replace, those from its frame on (or all of them, for a change
// that came later still) are mixed again into `again`, the mixer ends where it was, and the
// result is how many of the last frames written `again` holds: the device's to replace.
// Otherwise the change waits for its frame, or takes effect at the next one written, and
// the result is 0. A jump that takes effect later than its frame goes as much further into
// the sample, so that the music lands where it would have been.
uint32_t HistoryChange(MixHistory& history, Mixer& mixer, MixerChange change, uint32_t replaceable,
                       std::vector<int16_t>& again);
