// The replay behind every seek. A frame that is not drawn still counts: the clocks it would
// latch are predicted, and the music it would start is started; the frames that latch a
// clock or load a cube map are drawn, because what they load stays for later frames.
#include "show/seek.h"

#include <cmath>

#include "host/mixer.h"
#include "host/soundtrack.h"
#include "show/main_schedule.h"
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

// Steps the predicted clocks through a frame at `time`; true when the frame must be drawn.
bool StepFrame(ShowReplay& replay, double time, SceneTimes& times) {
    const SceneClock before[3] = {replay.opening, replay.main, replay.galaxy};
    times = StepSceneClocks(replay.opening, replay.main, replay.galaxy, time);
    const bool latches = before[0].base != replay.opening.base ||
                         before[1].base != replay.main.base ||
                         before[2].base != replay.galaxy.base;
    bool loads = false;
    if (times.scene == Scene::Main && times.m >= whiteStartMs && !replay.whitePhaseSeen) {
        replay.whitePhaseSeen = true;
        loads = true;
    }
    return latches || loads;
}

// The music starts on the first frame whose opening time passes 4000 ms.
bool StartsMusic(ShowReplay& replay, const SceneTimes& times, double time) {
    if (replay.musicStarted || times.c <= musicStartMs) return false;
    replay.musicStarted = true;
    replay.musicTime = time;
    return true;
}

}  // namespace

void ReplayUntil(ShowReplay& replay, double time) {
    for (; ReplayFrameTime(replay, replay.nextFrame) < time; ++replay.nextFrame) {
        const double frameTime = ReplayFrameTime(replay, replay.nextFrame);
        SceneTimes times;
        const bool draw = StepFrame(replay, frameTime, times);
        const bool music = StartsMusic(replay, times, frameTime);
        if (draw) {
            ShowRender(frameTime);  // starts the music too when this is its frame
            replay.musicPlaying = replay.musicPlaying || music;
        } else if (music) {
            HoldShowMusic();
        }
    }
    if (replay.musicStarted) {
        const auto position = static_cast<uint32_t>(OutputSampleAt(time) -
                                                    OutputSampleAt(replay.musicTime));
        if (replay.musicPlaying) {
            SoundtrackSetPosition(position);
        } else {
            StartShowMusic(replay.musicTime, position);  // played and placed in one step
            replay.musicPlaying = true;
        }
    }
}

SceneTimes DrawReplayed(ShowReplay& replay, double time) {
    ReplayUntil(replay, time);
    SceneTimes times;
    StepFrame(replay, time, times);
    const bool music = StartsMusic(replay, times, time);
    ShowRender(time);
    replay.musicPlaying = replay.musicPlaying || music;
    // A frame due at exactly this time has just been drawn.
    replay.nextFrame = ReplayFrameAt(replay, std::nextafter(time, time + 1.0));
    return times;
}

bool ReplayClocksAgree(const ShowReplay& replay) {
    return replay.opening.base == openingClock.base && replay.main.base == mainClock.base &&
           replay.galaxy.base == galaxyClock.base;
}
