// The mixer's past and the mixing again. Runs under the caller's audio lock; mixing (on the
// audio thread) allocates nothing, and only a change mixed again fills a buffer it is given.
#include "host/mix_history.h"

#include <algorithm>

namespace {

Mixer& Piece(MixHistory& history, size_t i) {
    return history.pieces[(history.firstPiece + i) % historyPieces];
}

void DropOldestPiece(MixHistory& history) {
    history.firstPiece = (history.firstPiece + 1) % historyPieces;
    --history.pieceCount;
}

void KeepPiece(MixHistory& history, const Mixer& mixer) {
    if (history.pieceCount == historyPieces) DropOldestPiece(history);
    Piece(history, history.pieceCount++) = mixer;
}

MixerChange* ChangesFrom(MixHistory& history, uint64_t frame) {
    MixerChange* const begin = history.changes.data();
    return std::lower_bound(begin, begin + history.changeCount, frame,
                            [](const MixerChange& c, uint64_t at) { return c.at < at; });
}

// Changes before the oldest piece and the mixer's place are needed no more.
void ForgetOldChanges(MixHistory& history, const Mixer& mixer) {
    const uint64_t needed = history.pieceCount > 0 ? Piece(history, 0).output : mixer.output;
    MixerChange* const begin = history.changes.data();
    MixerChange* const keep = ChangesFrom(history, needed);
    std::move(keep, begin + history.changeCount, begin);
    history.changeCount -= static_cast<size_t>(keep - begin);
}

void Log(MixHistory& history, const MixerChange& change) {
    if (history.changeCount == historyChanges) {
        // The oldest change goes, and with it every piece that it would be mixed again from.
        const uint64_t oldest = history.changes[0].at;
        while (history.pieceCount > 0 && Piece(history, 0).output <= oldest) DropOldestPiece(history);
        std::move(history.changes.begin() + 1, history.changes.end(), history.changes.begin());
        --history.changeCount;
    }
    MixerChange* const begin = history.changes.data();
    // After those of the same frame, which take effect in the order they came.
    MixerChange* const place = ChangesFrom(history, change.at + 1);
    std::move_backward(place, begin + history.changeCount, begin + history.changeCount + 1);
    *place = change;
    ++history.changeCount;
}

// One piece, with the changes logged for its frames.
void MixPiece(MixHistory& history, Mixer& mixer, int16_t* out, uint32_t frames) {
    const uint64_t end = mixer.output + frames;
    for (MixerChange* c = ChangesFrom(history, mixer.output);
         c != history.changes.data() + history.changeCount && c->at < end; ++c) {
        MixerSchedule(mixer, *c);
    }
    MixerFill(mixer, out, frames);
}

}  // namespace

void HistoryMix(MixHistory& history, Mixer& mixer, int16_t* out, uint32_t frames) {
    while (frames > 0) {
        const uint32_t piece = std::min(frames, historyPieceFrames);
        KeepPiece(history, mixer);
        MixPiece(history, mixer, out, piece);
        out += 2 * piece;
        frames -= piece;
    }
    ForgetOldChanges(history, mixer);
}

void HistoryForget(MixHistory& history) {
    history.firstPiece = 0;
    history.pieceCount = 0;
}

void HistoryClear(MixHistory& history) {
    HistoryForget(history);
    history.changeCount = 0;
}

uint32_t HistoryChange(MixHistory& history, Mixer& mixer, MixerChange change, uint32_t replaceable,
                       std::vector<int16_t>& again) {
    const uint64_t written = mixer.output;
    if (change.at < written) {
        // From the first frame that can still be replaced and mixed again, if any is.
        uint64_t from = std::max(change.at, written - std::min<uint64_t>(replaceable, written));
        if (history.pieceCount > 0) from = std::max(from, Piece(history, 0).output);
        const uint64_t asked = change.at;
        change.at = history.pieceCount > 0 ? std::min(from, written) : written;
        // A jump made later than asked goes where the sample would have got to by then.
        if (change.kind == MixerChange::Jump) change.value += static_cast<int32_t>(change.at - asked);
    }
    Log(history, change);
    if (change.at >= written) return 0;

    // The newest piece that starts at or before the change: mixed again from there on.
    size_t piece = history.pieceCount;
    while (piece > 0 && Piece(history, piece - 1).output > change.at) --piece;
    Mixer replay = Piece(history, piece - 1);
    history.pieceCount = piece - 1;  // kept again as they are mixed again
    const auto count = static_cast<uint32_t>(written - change.at);
    again.resize(2 * static_cast<size_t>(count));
    int16_t scratch[2 * historyPieceFrames];
    while (replay.output < written) {
        const uint64_t start = replay.output;
        const auto frames = static_cast<uint32_t>(std::min<uint64_t>(written - start, historyPieceFrames));
        KeepPiece(history, replay);
        MixPiece(history, replay, scratch, frames);
        // What lies before the change comes out as it was, and is left to the device.
        const uint64_t from = std::max(start, change.at);
        std::copy(scratch + 2 * (from - start), scratch + 2 * frames,
                  again.begin() + static_cast<std::ptrdiff_t>(2 * (from - change.at)));
    }
    mixer = replay;
    ForgetOldChanges(history, mixer);
    return count;
}
