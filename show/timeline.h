// The master timeline: when each scene takes over, measured on the scenes' own clocks, and
// what each frame does once (a clock latching, a one-shot load of the shared cube map, the
// music's start). One account of it, walked by the live show, by a seek's replay and by
// whatever is cut to the show (the stand-in score); no GL here.
#pragma once

#include "show/description.h"
#include "show/scene_clock.h"

constexpr float musicStartMs = 4000.0f;      // opening time at which the track's start belongs
constexpr float openingLengthMs = 49500.0f;  // last opening time
// The opening time from which nothing is drawn: the show's length, on the opening's clock.
constexpr float showLastMs = static_cast<float>(showLengthMs);
constexpr float mainLengthMs = 97000.0f;     // main time from which the galaxy draws
constexpr float galaxyLengthMs = 37500.0f;   // galaxy time after which the outro draws

enum class Scene { Opening, Main, Galaxy, Outro, None };
// The scene's name in a word, as the tools print it and the GL debug report names it.
const char* SceneName(Scene scene);

// The scene that draws a frame and the own times it sees: c (opening), m (main),
// g (galaxy), o (outro); a time is meaningful only once its scene runs.
struct SceneTimes {
    Scene scene = Scene::None;
    double c = 0, m = 0, g = 0, o = 0;
};

// The shared cube map's loads after start-up, each once: the sky's faces on the main
// sequence's first frame, the picture on the white phase's, the environment's faces again on
// the galaxy's.
enum class CubeLoad { None, Sky, Picture, Environment };

// How far the show has got: the scene clocks, and what it has done once.
struct ShowProgress {
    SceneClock opening, main, galaxy;
    bool musicStarted = false;
    bool skyLoaded = false;
    bool pictureLoaded = false;
    bool environmentReloaded = false;
};

// What one frame does: who draws it at which own times, and what it does once.
struct FrameStep {
    SceneTimes times;
    bool latches = false;  // a scene clock latched on it: that scene's time starts here
    bool startsMusic = false;
    CubeLoad load = CubeLoad::None;
};

// The live show's progress: its frames advance it, and so does a seek's replay.
extern ShowProgress showProgress;

// Advances `progress` by one frame of the show at host time `time`.
FrameStep StepShow(ShowProgress& progress, double time);

// The host time at which the track's start belongs: where the opening's clock stood at
// musicStartMs. The frame that starts the music (the first past it) comes up to a frame
// later and begins the track that far in, so that the music is on the picture to the
// sample rather than a frame behind it.
inline double MusicZeroTime(double frameTime, const SceneTimes& times) {
    return frameTime - (times.c - musicStartMs);
}
