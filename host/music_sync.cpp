// The drift decision over a window of buffers, and the learning of the usual lead.
#include "host/music_sync.h"

#include <algorithm>
#include <cmath>

#include "host/mixer.h"

namespace {

constexpr double framesPerMs = mixRate / 1000.0;

int64_t FramesDue(const SyncInput& input) {
    return std::llround((input.showMs - input.startMs) * framesPerMs);
}

bool Beyond(int64_t drift, double toleranceMs) {
    return std::abs(static_cast<double>(drift)) > toleranceMs * framesPerMs;
}

int64_t Move(MusicSync& sync, const SyncInput& input, int64_t drift) {
    ++sync.jumps;
    sync.largestJumpMs = std::max(sync.largestJumpMs, std::abs(drift / framesPerMs));
    sync.recentCount = 0;  // the leads before the move no longer hold
    return std::max<int64_t>(0, input.position - drift);
}

}  // namespace

int64_t MusicLead(const SyncInput& input) {
    return (input.position - input.queued) - FramesDue(input);
}

std::optional<int64_t> StepMusicSync(MusicSync& sync, const SyncInput& input) {
    if (!input.playing || input.paused || !input.clockKnown || input.showMs < input.startMs) {
        return std::nullopt;
    }
    if (!input.readable) return std::nullopt;
    if (!input.wholeDelay) {
        sync.fullQueue = std::max(sync.fullQueue, input.queued);
        if (input.queued < sync.fullQueue) return std::nullopt;
    }
    if (!sync.placed) {
        // Nothing of the music has been heard yet: no crossfade is needed and no move is
        // counted. Where the device's whole delay is known, the music is now where it is
        // heard on the picture, and that is what it is held to.
        sync.placed = true;
        sync.recentCount = 0;
        if (input.wholeDelay) {
            sync.learned = true;
            sync.usualLead = 0;
            sync.refining = true;
        }
        const int64_t lead = MusicLead(input);
        if (lead == 0) return std::nullopt;
        return std::max<int64_t>(0, input.position - lead);
    }
    sync.recent[static_cast<size_t>(sync.recentCount % resyncWindowFills)] = MusicLead(input);
    if (++sync.recentCount < resyncWindowFills) return std::nullopt;
    const auto [least, most] = std::minmax_element(sync.recent.begin(), sync.recent.end());
    if (!sync.learned) {
        sync.learned = true;
        sync.usualLead = *most;
        return std::nullopt;
    }
    if (sync.refining) {
        // Part of the start, like the placement: no move is counted.
        sync.refining = false;
        std::array<int64_t, resyncWindowFills> sorted = sync.recent;
        std::nth_element(sorted.begin(), sorted.begin() + resyncWindowFills / 2, sorted.end());
        const int64_t off = sorted[resyncWindowFills / 2] - sync.usualLead;
        if (!Beyond(off, resyncPlaceMs)) return std::nullopt;
        sync.recentCount = 0;
        return std::max<int64_t>(0, input.position - off);
    }
    // Off only where every buffer of the window shows it, on one side: a late buffer is no
    // loss, nor is one report of a delay read short (taken as the server updates it) a gain.
    const int64_t drift = *least > sync.usualLead ? *least - sync.usualLead
                          : *most < sync.usualLead ? *most - sync.usualLead
                                                   : 0;
    if (sync.settling) {
        sync.settling = false;
        if (!Beyond(drift, resyncFinishMs + input.wanderMs)) return std::nullopt;
        return Move(sync, input, drift);
    }
    if (!Beyond(drift, resyncToleranceMs + input.wanderMs)) return std::nullopt;
    sync.settling = true;
    return Move(sync, input, drift);
}
