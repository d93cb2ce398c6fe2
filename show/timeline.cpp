// The hand-over chain of the master timeline and the frames on which something happens
// once. Each scene rounds its own time to a float before comparing it, and a scene's clock
// latches on the first frame it is handed.
#include "show/timeline.h"

#include "show/main_schedule.h"

ShowProgress showProgress;

namespace {

SceneTimes HandOver(ShowProgress& progress, double time) {
    SceneTimes times;
    times.c = static_cast<float>(UpdateSceneClock(progress.opening, time));
    if (times.c <= openingLengthMs) {
        times.scene = Scene::Opening;
        return times;
    }
    if (times.c >= showLastMs) return times;
    times.m = static_cast<float>(UpdateSceneClock(progress.main, times.c));
    if (times.m < mainLengthMs) {
        times.scene = Scene::Main;
        return times;
    }
    const auto g = static_cast<float>(UpdateSceneClock(progress.galaxy, times.m));
    times.g = g;
    if (g <= galaxyLengthMs) {
        times.scene = Scene::Galaxy;
        return times;
    }
    times.scene = Scene::Outro;
    times.o = g - galaxyLengthMs;
    return times;
}

// True the first time `happens` holds.
bool Once(bool& done, bool happens) {
    if (done || !happens) return false;
    done = true;
    return true;
}

}  // namespace

const char* SceneName(Scene scene) {
    switch (scene) {
        case Scene::Opening: return "opening";
        case Scene::Main: return "main";
        case Scene::Galaxy: return "galaxy";
        case Scene::Outro: return "outro";
        case Scene::None: break;
    }
    return "none";
}

FrameStep StepShow(ShowProgress& progress, double time) {
    const ShowProgress before = progress;
    FrameStep step;
    step.times = HandOver(progress, time);
    step.latches = before.opening.base != progress.opening.base ||
                   before.main.base != progress.main.base ||
                   before.galaxy.base != progress.galaxy.base;
    // The music starts on the first frame whose opening time passes 4 s, whoever draws it,
    // at the track time that the opening's clock gives (MusicZeroTime).
    step.startsMusic = Once(progress.musicStarted, step.times.c > musicStartMs);

    const Scene scene = step.times.scene;
    const bool handedOn = scene == Scene::Main || scene == Scene::Galaxy || scene == Scene::Outro;
    const bool whitePhase = scene == Scene::Main &&
        MainPhaseAt(static_cast<float>(step.times.m)).foreground == Foreground::WhitePhase;
    const bool galaxyOn = scene == Scene::Galaxy || scene == Scene::Outro;
    // At most one a frame: the first frame handed on starts the main sequence at 0 ms, so it
    // is neither the white phase's first nor the galaxy's.
    if (Once(progress.skyLoaded, handedOn)) step.load = CubeLoad::Sky;
    if (Once(progress.pictureLoaded, whitePhase)) step.load = CubeLoad::Picture;
    if (Once(progress.environmentReloaded, galaxyOn)) step.load = CubeLoad::Environment;
    return step;
}
