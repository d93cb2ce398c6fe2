// Steps the show's frames through the scenes' own clocks and schedules, as a seek replays
// them, and notes the first frame on which each thing happens.
#include "tools/score/cues.h"

#include <algorithm>
#include <cmath>

#include "show/description.h"
#include "show/main_schedule.h"
#include "show/opening_schedule.h"
#include "show/outro.h"
#include "show/seek.h"
#include "show/timeline.h"

// Rounds the whole product once, so a grid position far from its origin gathers no error. Negative
// beats work too, with halves going away from zero.
int64_t ScoreCues::Scaled(double beats) { return std::llround(beats * beatSamples); }

namespace {

int64_t HostSample(double hostMs) { return std::llround(hostMs * (sampleRate / 1000.0)); }

// Records the first frame on which a condition holds.
struct FirstFrame {
    int64_t& at;
    bool seen = false;
    void Note(bool holds, int64_t sample) {
        // The sample must be stored before the flag is raised on the next line; the other way
        // round nothing would ever be recorded.
        if (holds && !seen) at = sample;
        seen = seen || holds;
    }
};

}  // namespace

ScoreCues ShowCues() {
    ScoreCues cues;
    ShowProgress progress;
    // Negative means not reached yet; for the main sequence this also feeds the completeness check
    // at the end.
    int64_t musicSample = -1;
    int64_t mainSample = -1;
    std::array<bool, 11> cellSeen{};
    std::array<bool, 10> captionSeen{};
    FirstFrame overlays{cues.overlays}, terrain{cues.terrain}, column{cues.column},
        turn{cues.turn}, titleMesh{cues.titleMesh}, swing{cues.swing}, white{cues.white},
        captionsEnd{cues.captionsEnd}, galaxyStart{cues.galaxy}, outro{cues.outro},
        fadeStart{cues.fadeStart}, fadeEnd{cues.fadeEnd}, showEnd{cues.showEnd};
    std::array<FirstFrame, 4> edges{{{cues.tunnelEdges[0]}, {cues.tunnelEdges[1]},
                                     {cues.tunnelEdges[2]}, {cues.tunnelEdges[3]}}};

    for (int64_t frame = 0;; ++frame) {
        // Worked out from the frame number rather than summed, so rounding doesn't build up: at 60
        // frames a second, frame 90 is at 1500 ms.
        const double host = static_cast<double>(frame) * 1000.0 / liveSeekFps;
        // The progress carries over from frame to frame, so this runs on every frame in order,
        // including those skipped below before the music starts.
        const FrameStep step = StepShow(progress, host);
        const SceneTimes& times = step.times;
        const auto c = static_cast<float>(times.c);
        if (step.startsMusic) {
            cues.musicHostMs = MusicZeroTime(host, times);
            musicSample = HostSample(cues.musicHostMs);
        }
        if (musicSample < 0) continue;  // nothing before the music needs a cue
        const int64_t at = HostSample(host) - musicSample;

        if (times.scene == Scene::Opening) {
            const int n = CounterStripCount(c);
            // The count may jump between frames: going from 2 to 4 gives cells 3 and 4 the same
            // sample.
            for (int k = 1; k <= 11 && k <= n; ++k) {
                if (!cellSeen[k - 1]) cues.cells[k - 1] = at;
                cellSeen[k - 1] = true;
            }
            overlays.Note(c > overlaysStartMs, at);
            terrain.Note(c >= terrainStartMs, at);
            column.Note(c > columnStartMs, at);
            turn.Note(c > turnStartMs, at);
            titleMesh.Note(c > titleMeshStartMs, at);
        }
        if (times.scene == Scene::Main) {
            const auto m = static_cast<float>(times.m);
            if (mainSample < 0) mainSample = at;
            for (int k = 0; k < 4; ++k) {
                // Restart k falls k + 1 windows into the main sequence, so the first entry is the
                // end of the first window, not the sequence's start.
                edges[k].Note(m >= tunnelWindowMs * static_cast<float>(k + 1), at);
            }
            swing.Note(m >= swingStartMs, at);
            white.Note(m >= whiteStartMs, at);
            if (m >= whiteStartMs) {
                const int n = CaptionIndex(m);
                // Only the caption showing on this frame is noted. One that is passed over between
                // two frames stays unseen, which leaves the table incomplete.
                if (n >= 0 && n < 10 && !captionSeen[n]) cues.captions[n] = at;
                if (n >= 0 && n < 10) captionSeen[n] = true;
                captionsEnd.Note(n >= 10, at);
            }
        }
        galaxyStart.Note(times.scene == Scene::Galaxy, at);
        outro.Note(times.scene == Scene::Outro, at);
        if (times.scene == Scene::Outro) {
            fadeStart.Note(times.o > outroFadeStartMs, at);
            // Silence counts only once the fade has begun, so a zero volume earlier in the outro
            // is not taken for its end.
            fadeEnd.Note(times.o > outroFadeStartMs && OutroVolume(times.o) <= 0, at);
        }
        showEnd.Note(host > showLengthMs, at);
        if (showEnd.seen) break;
    }
    cues.main = mainSample;
    // The strobe is centred on every multiple of the beat below the white phase.
    cues.strobeBeats = static_cast<int>(std::ceil(whiteStartMs / beatMs));
    const auto seen = [](const auto& firsts) {
        return std::all_of(std::begin(firsts), std::end(firsts), [](bool s) { return s; });
    };
    // One missed instant makes this false, while its entry keeps its default of 0, or -1 for the
    // main sequence.
    cues.complete = mainSample >= 0 && seen(cellSeen) && seen(captionSeen) &&
                    seen(std::array{overlays.seen, terrain.seen, column.seen, turn.seen,
                                    titleMesh.seen, swing.seen, white.seen, captionsEnd.seen,
                                    galaxyStart.seen, outro.seen, fadeStart.seen, fadeEnd.seen,
                                    showEnd.seen, edges[0].seen, edges[1].seen, edges[2].seen,
                                    edges[3].seen});
    return cues;
}
