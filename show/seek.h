// Seeking: the show's frames replayed at a fixed rate up to a moment, drawing only those on
// which the master timeline says something happens once (a clock latches, the shared cube
// map is loaded), so that the moment drawn next is the same picture as after playing every
// frame from 0 at that rate; the music is put where it would be. The show's --from, the
// frame renderer and the capture tool share it.
#pragma once

#include <cstdint>

#include "show/timeline.h"

constexpr double liveSeekFps = 60.0;  // the rate the show's --from replays at

struct ShowReplay {
    double fps = liveSeekFps;
    uint64_t nextFrame = 0;    // frame k comes at host time k * 1000 / fps
    bool musicPlaying = false; // started by a drawn frame, or placed by the seek
    double musicTime = -1.0;   // host time at which the track's start belongs; none yet
};

double ReplayFrameTime(const ShowReplay& replay, uint64_t frame);
// The first frame at or after host time `time`.
uint64_t ReplayFrameAt(const ShowReplay& replay, double time);

// Replays the frames before host time `time` that have not been replayed or drawn, then
// puts the music where it is for a frame at `time`: started there, or moved there (where it
// plays already, crossing over), or stopped (where it plays and would not have started).
void ReplayUntil(ShowReplay& replay, double time);
// Replays up to `time` and draws the show there (the frame at `time`, if there is one, is
// this one). Returns the scene that drew it and its times.
SceneTimes DrawReplayed(ShowReplay& replay, double time);

// The show's progress back to where it was before its first frame: the scene clocks'
// latches and the one-shot loads undone (the cube map as the set-up left it), the music's
// start not yet made. Then a replay from frame 0 reaches any moment, back or on.
void RewindShow();
// The show, set up, goes to `showTime` as if it had played from 0 at 60 frames a second,
// whatever it has played so far, and the host's clock goes on from there: --from's start,
// and every move of the running show (its keys, a page's timeline).
void SeekShow(double showTime);

// The sample of the 44100 Hz output at which host time `time` falls.
int64_t OutputSampleAt(double time);
