// The show's three callbacks. The scenes are not wired in yet: the start callback sets the
// clear colour and every frame clears the window, while the opening's clock already starts
// the music at its fixed moment.
#include "show/show.h"

#include <GL/glew.h>

#include "host/soundtrack.h"
#include "show/scene_clock.h"
#include "tweak/registry.h"

float RotX = 0.0f;
float RotY = 45.0f;
float RotZ = 0.0f;
float dvf1 = 0.0f;

namespace {

SceneClock openingClock;
int musicStarted = 0;

constexpr float musicStartMs = 4000.0f;

}  // namespace

Effect ShowEffect() {
    Effect effect;
    effect.startTime = 0;
    effect.endTime = 400000;  // beyond the show: the host's end time stops it first
    effect.init = ShowInit;
    effect.start = ShowStart;
    effect.render = ShowRender;
    return effect;
}

void ShowInit() {
    Effect& show = demoHost.effects[0];
    AddTweakFloat(L"RotX", show, &RotX, RotX, 0.0f, 360.0f);
    AddTweakFloat(L"RotY", show, &RotY, RotY, 0.0f, 360.0f);
    AddTweakFloat(L"RotZ", show, &RotZ, RotZ, 0.0f, 360.0f);
    AddTweakFloat(L"dvf1", show, &dvf1, dvf1, 0.0f, 360.0f);
}

void ShowStart() { glClearColor(0.0f, 0.0f, 0.0f, 1.0f); }

void ShowRender(double time) {
    const auto c = static_cast<float>(UpdateSceneClock(openingClock, time));
    if (c > musicStartMs && !musicStarted) {
        musicStarted = 1;
        SoundtrackPlay(demoHost.soundSample);
        SoundtrackSetPosition(showStartOffsetMs / 1000u * 44100u);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
