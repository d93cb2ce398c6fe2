// The hand-over chain of the master timeline: each scene rounds its own time to a float
// before comparing it, and a scene's clock latches on the first frame it is handed.
#include "show/timeline.h"

SceneClock openingClock;
SceneClock mainClock;
SceneClock galaxyClock;

SceneTimes StepSceneClocks(SceneClock& opening, SceneClock& main, SceneClock& galaxy,
                           double time) {
    SceneTimes times;
    times.c = static_cast<float>(UpdateSceneClock(opening, time));
    if (times.c <= openingLengthMs) {
        times.scene = Scene::Opening;
        return times;
    }
    if (times.c >= showLastMs) return times;
    times.m = static_cast<float>(UpdateSceneClock(main, times.c));
    if (times.m < mainLengthMs) {
        times.scene = Scene::Main;
        return times;
    }
    times.g = static_cast<float>(UpdateSceneClock(galaxy, times.m));
    if (times.g <= galaxyLengthMs) {
        times.scene = Scene::Galaxy;
        return times;
    }
    times.scene = Scene::Outro;
    times.o = times.g - galaxyLengthMs;
    return times;
}
