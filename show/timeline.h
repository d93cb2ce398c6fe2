// The master timeline: when each scene takes over, measured on the scenes' own clocks.
// The scenes keep their clocks here so that tools can report and predict them.
#pragma once

#include "show/scene_clock.h"

constexpr float musicStartMs = 4000.0f;      // opening time after which the music starts
constexpr float openingLengthMs = 49500.0f;  // last opening time
constexpr float showLastMs = 207000.0f;      // opening time from which nothing is drawn
constexpr float mainLengthMs = 97000.0f;     // main time from which the galaxy draws
constexpr float galaxyLengthMs = 37500.0f;   // galaxy time after which the outro draws

extern SceneClock openingClock;
extern SceneClock mainClock;
extern SceneClock galaxyClock;

enum class Scene { Opening, Main, Galaxy, Outro, None };

// The scene that draws a frame and the own times it sees: c (opening), m (main),
// g (galaxy), o (outro); a time is meaningful only once its scene runs.
struct SceneTimes {
    Scene scene = Scene::None;
    double c = 0, m = 0, g = 0, o = 0;
};

// Advances copies of the three clocks by one frame of the show at `time` as the scenes
// advance theirs, and says who draws it: how a tool predicts latches without rendering.
SceneTimes StepSceneClocks(SceneClock& opening, SceneClock& main, SceneClock& galaxy,
                           double time);
