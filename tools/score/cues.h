// The show's instants in track samples, worked out once from the show's own clocks: its
// frames at the rate a seek replays (60 per second) stepped through the scenes' clocks and
// schedules. Track sample 0 is the frame that starts the music. Every cut of the score to
// the picture reads this table.
#pragma once

#include <array>
#include <cstdint>

#include "show/main_schedule.h"
#include "tools/score/dsp.h"

// The strobe's period, 600 ms, and so the piece's beat.
constexpr auto beatSamples = static_cast<int64_t>(beatMs / 1000.0 * sampleRate);

struct ScoreCues {
    double musicHostMs = 0;  // show time at which the track's start belongs

    // The opening: the bar's eleven cells, the overlays, terrain, column, the picture's
    // turn and the reflective mesh.
    std::array<int64_t, 11> cells{};
    int64_t overlays = 0, terrain = 0, column = 0, turn = 0, titleMesh = 0;

    // The main sequence: its first frame (the white flash, strobe beat 0), the tunnel's
    // four restarts, the swinging mesh and the white phase with its ten captions.
    int64_t main = 0;
    std::array<int64_t, 4> tunnelEdges{};
    int64_t swing = 0, white = 0;
    std::array<int64_t, 10> captions{};
    int64_t captionsEnd = 0;
    int strobeBeats = 0;  // the strobe pulses on main beats 0 .. strobeBeats - 1

    // The galaxy's flash, the outro, the music's fade (from its first step to silence)
    // and the host's end of the show.
    int64_t galaxy = 0, outro = 0, fadeStart = 0, fadeEnd = 0, showEnd = 0;

    // Whether every instant above was found: false if the show's timeline changed so that
    // one of them never happens.
    bool complete = false;

    // Beat k of the main sequence's grid (the strobe's centres); k may be negative.
    int64_t MainBeat(double k) const { return main + Scaled(k); }
    // Beat k of the galaxy's grid, which starts on its flash.
    int64_t GalaxyBeat(double k) const { return galaxy + Scaled(k); }
    static int64_t Scaled(double beats);
};

ScoreCues ShowCues();

inline double TrackSeconds(int64_t sample) { return static_cast<double>(sample) / sampleRate; }
