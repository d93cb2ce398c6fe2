// The acts from what the master timeline says draws each frame: its scene, and within the
// main sequence the foreground of its schedule.
#include "show/acts.h"

#include <cstdint>

#include "show/description.h"
#include "show/main_schedule.h"
#include "show/timeline.h"

namespace {

constexpr const char* actNames[] = {"opening", "tunnel", "gem", "white phase", "galaxy", "outro"};

// The act a frame belongs to, an index into actNames; -1 once nothing draws.
int ActOf(const SceneTimes& times) {
    switch (times.scene) {
        case Scene::Opening: return 0;
        case Scene::Main:
            switch (MainPhaseAt(static_cast<float>(times.m)).foreground) {
                case Foreground::Tunnel: return 1;
                case Foreground::SwingingMesh: return 2;
                case Foreground::WhitePhase: return 3;
            }
            return -1;
        case Scene::Galaxy: return 4;
        case Scene::Outro: return 5;
        case Scene::None: return -1;
    }
    return -1;
}

}  // namespace

std::vector<ShowAct> ShowActs(double fps) {
    ShowProgress progress;  // a run of its own: the live show's progress is not touched
    std::vector<ShowAct> acts;
    int last = -1;
    for (uint64_t frame = 0;; ++frame) {
        const double host = static_cast<double>(frame) * 1000.0 / fps;
        if (host > showLengthMs) break;
        const int act = ActOf(StepShow(progress, host).times);
        if (act > last) {
            acts.push_back({actNames[act], host});
            last = act;
        }
    }
    return acts;
}
