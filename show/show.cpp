// The show's three callbacks: the variables it registers, the whole GPU set-up in its fixed
// order, and each frame's hand-over along the master timeline.
#include "show/show.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

#include "host/gl_debug.h"
#include "host/mixer.h"
#include "host/soundtrack.h"
#include "render/lights.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/galaxy.h"
#include "show/main_sequence.h"
#include "show/opening.h"
#include "show/outro.h"
#include "show/seek.h"
#include "show/terrain.h"
#include "show/timeline.h"
#include "tweak/registry.h"

float RotX = 0.0f;
float RotY = 45.0f;
float RotZ = 0.0f;
float dvf1 = 0.0f;

namespace {

int musicStarted = 0;
int skyCubeLoaded = 0;
double seekTarget = 0.0;  // where --from starts the show, in ms; 0 plays from the start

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

void NoteTrackLength() {
    const SoundSample* track = demoHost.soundSample;
    if (!track) return;
    // The music would play until the outro's fade has ended, on the opening's clock.
    constexpr double fadeEndMs = openingLengthMs + mainLengthMs + galaxyLengthMs +
                                 outroFadeStartMs + outroFadeLengthMs;
    const double lastsMs = track->Frames() * 1000.0 / mixRate;
    if (musicStartMs + lastsMs >= fadeEndMs) return;
    char line[160];
    std::snprintf(line, sizeof line, "tollenvarine: %s lasts %.0f s; the show plays silent after %.0f s",
                  soundtrackPath, std::floor(lastsMs / 1000.0),
                  std::floor((musicStartMs + lastsMs) / 1000.0));
    SoundtrackNotice(line);
}

void ShowInit() {
    NoteTrackLength();  // the track is loaded by now, before the init callbacks
    Effect& show = demoHost.effects[0];
    AddTweakFloat(L"RotX", show, &RotX, RotX, 0.0f, 360.0f);
    AddTweakFloat(L"RotY", show, &RotY, RotY, 0.0f, 360.0f);
    AddTweakFloat(L"RotZ", show, &RotZ, RotZ, 0.0f, 360.0f);
    AddTweakFloat(L"dvf1", show, &dvf1, dvf1, 0.0f, 360.0f);
}

void ShowStart() {
    SetGlDebugScene("set-up");
    // The opening's set-up. Every preset is applied with an identity modelview, so the
    // light stays fixed in eye space.
    ApplyLightPreset(presetOpening);
    LoadEnvCube();
    SetupOpeningObjects();
    SetupTerrain();
    LoadSkyboxFaces();

    // The main sequence's set-up.
    ResetPerspective(45.0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    ApplyLightPreset(presetMain);
    SetupMainSequence();
    SetupBigMesh();
    SetupGalaxy();  // ends with the outro's set-up and its preset, which holds from now on

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    SeekShow(seekTarget);
}

void StartShowAt(double showTime) { seekTarget = showTime; }

void StartShowMusic(double startMs, uint32_t frame) {
    musicStarted = 1;
    SoundtrackPlayFrom(demoHost.soundSample, showStartOffsetMs / 1000u * mixRate + frame, startMs);
}

void HoldShowMusic() { musicStarted = 1; }

void SeekShow(double showTime) {
    if (showTime <= 0.0) return;
    SoundtrackForgetClock();  // followed again once the clock stands at the seek's time
    ShowReplay replay;
    ReplayUntil(replay, showTime);
    // The frame loop's clock goes on from the seeked time.
    const auto t = static_cast<uint32_t>(showTime);
    const uint32_t now = DemoTime();
    demoHost.clockBase = now - t;
    demoHost.lastFpsTime = t;
    SoundtrackFollowClock(now, t);
    UpdateTitle(demoHost.window, t, demoHost.fps);
}

void ShowRender(double time) {
    const auto c = static_cast<float>(UpdateSceneClock(openingClock, time));
    if (c > musicStartMs && !musicStarted) StartShowMusic(time);
    if (c <= openingLengthMs) {
        SetGlDebugScene("opening");
        RenderOpening(c, time);
        return;
    }
    if (c >= showLastMs) return;
    if (!skyCubeLoaded) {
        skyCubeLoaded = 1;
        LoadSkyCube();
    }
    SetGlDebugScene("main sequence");
    RenderMainSequence(c);
}
