// The host: the one DemoHost record, the effect timeline, the start-up and the frame loop.
// Everything the show draws is reached through the callbacks of the effects in the list;
// nothing here knows what the show is or which platform runs it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "tweak/tweak_variable.h"

using EffectInitFn = void (*)();
using EffectStartFn = void (*)();
using EffectRenderFn = void (*)(double elapsedMs);

struct SoundSample;

// One timeline entry, in show milliseconds.
struct Effect {
    uint32_t startTime = 0;  // first show time at which it is started
    uint32_t endTime = 0;    // last show time at which it is rendered (inclusive)
    int32_t started = 0;
    std::vector<TweakVariable> tweaks;
    EffectInitFn init = nullptr;
    EffectStartFn start = nullptr;
    EffectRenderFn render = nullptr;
};

struct DemoHost {
    uint32_t showEndTime = 0;
    SoundSample* soundSample = nullptr;
    WindowContext window;
    uint32_t clockBase = 0;    // raw clock value of show time 0
    uint32_t rawNow = 0;       // raw clock value read in this iteration
    uint32_t frameCount = 0;   // iterations since the last frame-rate update
    uint32_t lastFpsTime = 0;  // show time of the last frame-rate update
    uint32_t fpsElapsed = 0;
    uint32_t pauseStart = 0;   // raw clock value when the show was paused
    int32_t paused = 0;
    uint32_t currentEffect = 0;  // effect whose variables the editor shows; only grows
    double fps = 0.0;
    std::vector<Effect> effects;
};

// The one host of the process. Callbacks reach host state through it.
extern DemoHost demoHost;

constexpr uint32_t showLengthMs = 207000;
constexpr uint32_t escapeChar = 27;  // quits the show
constexpr uint32_t pauseChar = 32;   // Space: pauses the show and opens the editor
constexpr uint32_t fpsWindowMs = 1000;
// Where the show clock starts; also where the music starts playing from.
constexpr uint32_t showStartOffsetMs = 0;

// Start-up in its fixed order, then the frame loop. Returns the exit status: 0 after the
// show, 1 when no window, GL context or GL 2.0 entry points could be had.
int RunDemo(DemoHost& host, NativeHandle instance, const Effect& showEffect);
// The init pass: sound set-up, then every effect's init callback.
void InitDemo(DemoHost& host);
// Runs until the quit message is taken.
void RunFrameLoop(DemoHost& host);
// Rewrites the window title as the caption, the show time and the frame rate.
void UpdateTitle(WindowContext& window, uint32_t showTime, double fps);
// Pauses the show (Space): the raw clock is noted, the music paused and the paused state set,
// so that the frame loop's next iteration opens the editor. Nothing happens while paused.
void PauseShow(DemoHost& host);
// Loads the GL entry points once the context is current; false when a needed one is missing.
bool LoadGlEntryPoints();
