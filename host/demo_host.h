// The host: the one DemoHost record, the effect timeline, the start-up and the frame loop.
// Everything the show draws is reached through the callbacks of the effects in the list;
// nothing here knows what the show is or which platform runs it: the show describes itself
// (host/show_description.h) and the platform keeps its own handles.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/show_description.h"
#include "host/tweak_variable.h"
#include "platform/platform.h"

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

// The window as the host knows it: the display mode it asked for (the platform clears the
// full-screen flag when the mode cannot be switched) and its title line.
struct WindowContext : DisplayMode {
    const wchar_t* caption = L"";    // the title line starts with it
    std::wstringstream titleStream;  // formats the title's numbers; default formatting
    std::wstring titleText;          // the last title set
};

// How the show's window is asked for: by default the display switched to the picture's mode
// (else a window of that size); or a borderless window over the desktop at its own size; or
// an ordinary window of the size given. The picture is drawn as large as the window holds.
struct WindowChoice {
    bool desktop = false;
    int width = 0, height = 0;  // 0: the picture's
};

struct DemoHost {
    ShowDescription show;      // what the show said of itself at start
    WindowChoice windowChoice;
    uint32_t showEndTime = 0;
    SoundSample* soundSample = nullptr;
    WindowContext window;
    uint32_t clockBase = 0;    // raw clock value of show time 0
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

constexpr uint32_t escapeChar = 27;  // quits the show
constexpr uint32_t pauseChar = 32;   // Space: pauses the show and opens the editor
constexpr uint32_t fpsWindowMs = 1000;

// The first step of every program that runs the show: the host takes the show's description,
// and the platform is handed the caption and the callbacks (the host's window procedure and
// the editor's logic, none for a tool), so that even a refusal of the command line is shown
// under the caption.
void StartHost(DemoHost& host, const ShowDescription& show, const EditorCallbacks& editor);
// The rest of the start-up in its fixed order, then the frame loop. Returns the exit status:
// 0 after the show, 1 when no window, GL context or GL 2.0 entry points could be had.
int RunDemo(DemoHost& host);
// For tools that draw the show without its frame loop: the start-up without the soundtrack
// and the loop, windowed. Returns false, having said why in one line on stderr (named for
// `program`), when no window, GL context or GL entry points could be had.
bool OpenToolWindow(DemoHost& host, const ShowDescription& show, const char* program);

// The show's one effect, as start-up appends it: from 0 to its end, with its callbacks.
Effect EffectOf(const ShowDescription& show);
// The init pass: sound set-up, then every effect's init callback.
void InitDemo(DemoHost& host);
// Runs until the quit message is taken.
void RunFrameLoop(DemoHost& host);
// The show clock jumps to `showTime` (a seek): the frame loop goes on from there, the music
// follows it, and the title says so at once.
void SetShowClock(DemoHost& host, uint32_t showTime);
// Rewrites the window title as the caption, the show time and the frame rate.
void UpdateTitle(WindowContext& window, uint32_t showTime, double fps);
// Pauses the show (Space): the raw clock is noted, the music paused and the paused state set,
// so that the frame loop's next iteration opens the editor. Nothing happens while paused.
void PauseShow(DemoHost& host);
// How far a show key (ShowKey) moves the show, in ms: 10 s back or on with Left and Right,
// 60 s with Page Up and Page Down; nothing for any other key. Home goes to the start.
constexpr int32_t keyStepMs = 10000;
constexpr int32_t keyPageMs = 60000;
// Moves the running show to `showMs`, within 0 and its end (a move past the end ends it, as
// the end does), through the show's own seek; nothing before the show has started, while
// paused, or for a show that cannot be moved.
void MoveShowTo(DemoHost& host, double showMs);
// What the show does with a window message (the host's window procedure, which the platform
// calls); false when the platform's default handling should apply.
bool HandleWindowMessage(const WindowMessage& message);
// Loads the GL entry points once the context is current (and the GL debug mode's report,
// named for `program`, when asked for); false when a needed one is missing, and `why` then
// says what, in one line.
bool LoadGlEntryPoints(const char* program, std::string& why);
