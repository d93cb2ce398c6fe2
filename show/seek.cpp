// The replay behind every seek. A frame that is not drawn still counts: the master timeline
// is stepped through it, so its clocks and the music it would start count as they would;
// the frames on which a clock latches or the cube map is loaded are drawn, because what
// they leave stays for later frames.
#include "show/seek.h"

#include <cmath>

#include "host/demo_host.h"
#include "host/mixer.h"
#include "host/soundtrack.h"
#include "render/gl_fixed.h"
#include "render/lights.h"
#include "render/textures.h"
#include "show/show.h"

double ReplayFrameTime(const ShowReplay& replay, uint64_t frame) {
    return static_cast<double>(frame) * 1000.0 / replay.fps;
}

uint64_t ReplayFrameAt(const ShowReplay& replay, double time) {
    auto frame = static_cast<uint64_t>(std::ceil(time * replay.fps / 1000.0));
    // Guard the division's rounding: the frame is the first whose time is not below `time`.
    while (frame > 0 && ReplayFrameTime(replay, frame - 1) >= time) --frame;
    while (ReplayFrameTime(replay, frame) < time) ++frame;
    return frame;
}

int64_t OutputSampleAt(double time) { return std::llround(time * (mixRate / 1000.0)); }

namespace {

// Notes a frame's music: a drawn frame that starts it plays it at once.
void NoteMusic(ShowReplay& replay, const FrameStep& step, double time, bool drawn) {
    if (!step.startsMusic) return;
    replay.musicTime = MusicZeroTime(time, step.times);
    replay.musicPlaying = drawn;
}

void ReplayFrames(ShowReplay& replay, double time) {
    for (; ReplayFrameTime(replay, replay.nextFrame) < time; ++replay.nextFrame) {
        const double frameTime = ReplayFrameTime(replay, replay.nextFrame);
        ShowProgress next = showProgress;
        const FrameStep step = StepShow(next, frameTime);
        const bool draw = step.latches || step.load != CubeLoad::None;
        if (draw) {
            DrawShowFrame(frameTime);  // steps the show's progress as `next` was stepped
        } else {
            showProgress = next;  // the music it would start is placed below
        }
        NoteMusic(replay, step, frameTime, draw);
    }
}

void PlaceReplayedMusic(ShowReplay& replay, double time) {
    if (replay.musicTime < 0.0) {
        // Not started by then: a live show back before its music's start falls silent.
        if (SoundtrackMusicPlays()) SoundtrackStopMusic();
        return;
    }
    const auto position =
        static_cast<uint32_t>(OutputSampleAt(time) - OutputSampleAt(replay.musicTime));
    if (replay.musicPlaying) {
        SoundtrackSetPosition(position);
    } else if (SoundtrackMusicPlays()) {
        SoundtrackMoveMusic(position, replay.musicTime);  // the live show's, without a click
    } else {
        StartShowMusic(replay.musicTime, position);  // played and placed in one step
    }
    replay.musicPlaying = true;
}

}  // namespace

void ReplayUntil(ShowReplay& replay, double time) {
    ReplayFrames(replay, time);
    PlaceReplayedMusic(replay, time);
}

void RewindShow() {
    // The set-up leaves the environment's faces in the cube map; the frames replace them.
    const bool cubeReplaced = showProgress.skyLoaded && !showProgress.environmentReloaded;
    showProgress = ShowProgress{};
    if (cubeReplaced) LoadEnvCube();
    // And it leaves the light and material of its last preset, the outro's (SetupOutro),
    // which the frames' colour tracking writes into: the white phase's translucent grey
    // would stay in the material. A preset is applied with an identity modelview.
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    ApplyLightPreset(presetOutro);
}

SceneTimes DrawReplayed(ShowReplay& replay, double time) {
    ReplayUntil(replay, time);
    const FrameStep step = DrawShowFrame(time);
    NoteMusic(replay, step, time, true);
    // A frame due at exactly this time has just been drawn.
    replay.nextFrame = ReplayFrameAt(replay, std::nextafter(time, time + 1.0));
    return step.times;
}

void SeekShow(double showTime) {
    SoundtrackForgetClock();  // followed again once the clock stands at the seek's time
    RewindShow();
    ShowReplay replay;
    ReplayUntil(replay, showTime);
    SetShowClock(demoHost, static_cast<uint32_t>(showTime));
}
