// The show's three callbacks: the variables it registers, the whole GPU set-up in its fixed
// order, and each frame: what the master timeline says it does once, then the scene that
// draws it.
#include "show/show.h"

#include <cmath>
#include <cstdio>

#include "host/gl_debug.h"
#include "host/mixer.h"
#include "host/soundtrack.h"
#include "render/gl_fixed.h"
#include "render/lights.h"
#include "render/targets.h"
#include "render/textures.h"
#include "show/galaxy.h"
#include "show/main_sequence.h"
#include "show/opening.h"
#include "show/outro.h"
#include "show/seek.h"
#include "show/terrain.h"
#include "tweak/registry.h"

float RotX = 0.0f;
float RotY = 45.0f;
float RotZ = 0.0f;
float dvf1 = 0.0f;

void NoteTrackLength() {
    const SoundSample* track = demoHost.soundSample;
    if (!track) return;
    // The music would play until the outro's fade has ended, on the opening's clock.
    constexpr double fadeEndMs = openingLengthMs + mainLengthMs + galaxyLengthMs +
                                 outroFadeStartMs + outroFadeLengthMs;
    const double lastsMs = track->Frames() * 1000.0 / mixRate;
    if (musicStartMs + lastsMs >= fadeEndMs) return;
    char line[160];
    std::snprintf(line, sizeof line, "%s lasts %.0f s; the show plays silent after %.0f s",
                  showTrackPath, std::floor(lastsMs / 1000.0),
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
    gl::Disable(GL_TEXTURE_2D);
    gl::Disable(GL_LIGHTING);
    gl::Disable(GL_FOG);
    ApplyLightPreset(presetMain);
    SetupMainSequence();
    SetupBigMesh();
    SetupGalaxy();  // ends with the outro's set-up and its preset, which holds from now on

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void StartShowMusic(double startMs, uint32_t frame) {
    SoundtrackPlayFrom(demoHost.soundSample, frame, startMs);
}

namespace {

void LoadCube(CubeLoad load) {
    switch (load) {
        case CubeLoad::Sky: LoadSkyCube(); break;
        case CubeLoad::Picture: LoadImageCube(); break;
        case CubeLoad::Environment: LoadEnvCube(); break;  // back for the rest of the show
        case CubeLoad::None: break;
    }
}

}  // namespace

FrameStep DrawShowFrame(double time) {
    const FrameStep step = StepShow(showProgress, time);
    const SceneTimes& times = step.times;
    if (step.startsMusic) {
        const double zero = MusicZeroTime(time, times);
        StartShowMusic(zero, static_cast<uint32_t>(OutputSampleAt(time) - OutputSampleAt(zero)));
    }
    if (times.scene == Scene::None) return step;  // from the show's length on, nothing
    SetGlDebugScene(SceneName(times.scene));
    LoadCube(step.load);
    switch (times.scene) {
        case Scene::Opening: RenderOpening(static_cast<float>(times.c), time); break;
        case Scene::Main: RenderMainSequence(static_cast<float>(times.m)); break;
        case Scene::Galaxy: RenderGalaxy(times.m, static_cast<float>(times.g)); break;
        case Scene::Outro: RenderOutro(times.o); break;
        case Scene::None: break;
    }
    return step;
}

void ShowRender(double time) { DrawShowFrame(time); }
