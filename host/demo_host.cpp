// Start-up of the host and its window procedure: the fixed order in which the show is
// loaded, its window opened and its clock started, and what each window message does.
#include "host/demo_host.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "host/gl_debug.h"
#include "host/soundtrack.h"

DemoHost demoHost;

namespace {

// The start-up's steps before the init pass, alike for the show and a tool: the show's one
// effect appended and the display mode written.
void AppendShowAndMode(DemoHost& host, int fullscreen) {
    const ShowDescription& show = host.show;
    host.effects.push_back(EffectOf(show));
    host.window.width = show.width;
    host.window.height = show.height;
    host.window.bits = show.bits;
    host.window.fullscreen = fullscreen;
    const WindowChoice& choice = host.windowChoice;
    if (choice.desktop || choice.width > 0) host.window.fullscreen = 0;
    host.window.desktop = choice.desktop ? 1 : 0;
    if (choice.width > 0) {
        host.window.width = choice.width;
        host.window.height = choice.height;
        host.window.resizable = 1;
    }
}

// The window and a current GL context with the entry points that the show's start and
// render callbacks call; false, with `why` in one line, when they cannot be had.
bool OpenWindow(DemoHost& host, std::string& why) {
    if (!CreateDemoWindow(host.window)) {
        why = std::string("no window or OpenGL context could be made: ") + DemoWindowError() +
              "; the show cannot run";
        return false;
    }
    return LoadGlEntryPoints(host.show.program, why);
}

}  // namespace

Effect EffectOf(const ShowDescription& show) {
    Effect effect;
    effect.startTime = 0;
    effect.endTime = show.effectEndMs;
    effect.init = show.init;
    effect.start = show.start;
    effect.render = show.render;
    return effect;
}

void StartHost(DemoHost& host, const ShowDescription& show, const EditorCallbacks& editor) {
    host.show = show;
    host.window.caption = show.caption;
    PlatformDesc platform;
    platform.program = show.program;
    platform.caption = show.caption;
    platform.debugContext = GlDebugRequested();
    platform.windowMessage = HandleWindowMessage;
    platform.editor = editor;
    StartPlatform(platform);
}

void InitDemo(DemoHost& host) {
    SoundtrackInit();
    host.soundSample = SoundtrackLoad(host.show.trackPath);
    // An init callback may append effects; the count is read afresh each step.
    for (size_t i = 0; i < host.effects.size(); ++i) host.effects[i].init();
}

int RunDemo(DemoHost& host) {
    AppendShowAndMode(host, 1);
    InitDemo(host);
    host.showEndTime = host.show.lengthMs;

    // The show's callbacks need a current context with the GL 2.0 and framebuffer-object
    // entry points; without them it must not start at all.
    std::string why;
    if (!OpenWindow(host, why)) {
        ReportFatal(std::string(host.show.program) + ": " + why);
        return 1;
    }
    SoundtrackReport(host.show.program);  // the show starts: now say what leaves it silent

    host.frameCount = 0;
    host.lastFpsTime = 0;
    host.fpsElapsed = 0;
    host.clockBase = DemoTime();
    host.fps = 0.0;

    RunFrameLoop(host);
    return 0;
}

bool OpenToolWindow(DemoHost& host, const ShowDescription& show, const char* program) {
    StartHost(host, show, EditorCallbacks{});
    AppendShowAndMode(host, 0);
    // The init pass without the soundtrack: a tool brings its own, or none.
    for (size_t i = 0; i < host.effects.size(); ++i) host.effects[i].init();
    std::string why;
    if (OpenWindow(host, why)) return true;
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    return false;
}

void SetShowClock(DemoHost& host, uint32_t showTime) {
    const uint32_t now = DemoTime();
    host.clockBase = now - showTime;
    host.lastFpsTime = showTime;
    SoundtrackFollowClock(now, showTime);
    UpdateTitle(host.window, showTime, host.fps);
}

void PauseShow(DemoHost& host) {
    if (host.paused) return;
    // The same raw clock as clockBase, so that resuming can move the base by the pause.
    host.pauseStart = DemoTime();
    SoundtrackSetPaused(1);
    host.paused = 1;
}

void MoveShowTo(DemoHost& host, double showMs) {
    const bool started = !host.effects.empty() && host.effects[0].started;
    if (!host.show.seek || !started || host.paused) return;
    host.show.seek(std::clamp(showMs, 0.0, static_cast<double>(host.showEndTime)));
}

namespace {

// How far a show key moves the show from where it stands; nothing for another key.
std::optional<int32_t> KeyStep(uint32_t key) {
    switch (key) {
        case keyLeft: return -keyStepMs;
        case keyRight: return keyStepMs;
        case keyPageUp: return -keyPageMs;
        case keyPageDown: return keyPageMs;
        default: return std::nullopt;
    }
}

}  // namespace

bool HandleWindowMessage(const WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::Close:
            DestroyDemoWindow();
            return true;
        case MessageKind::Destroy:
            PostDemoQuit();
            return true;
        case MessageKind::Char:
            if (message.code == escapeChar) PostDemoQuit();
            if (message.code == pauseChar) PauseShow(demoHost);
            return true;
        case MessageKind::KeyDown:  // the show keys; the rest act through their characters
            if (message.code == keyHome) {
                MoveShowTo(demoHost, 0.0);
            } else if (const auto step = KeyStep(message.code)) {
                MoveShowTo(demoHost, static_cast<double>(DemoTime() - demoHost.clockBase) + *step);
            }
            return true;
        case MessageKind::Seek:
            MoveShowTo(demoHost, message.code);
            return true;
        case MessageKind::Size:  // the picture keeps its size; the window shows it to fit
            return true;
        case MessageKind::Other:
            return false;
    }
    return false;
}
