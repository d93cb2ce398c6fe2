// Start-up of the host and its window procedure: the fixed order in which the show is
// loaded, its window opened and its clock started, and what each window message does.
#include "host/demo_host.h"

#include <string>

#include "host/soundtrack.h"

DemoHost demoHost;

const wchar_t* const demoCaption = L"-=> Tollenvarine - Korvex 2011 <=-";

void InitDemo(DemoHost& host) {
    SoundtrackInit();
    host.soundSample = SoundtrackLoad();
    // An init callback may append effects; the count is read afresh each step.
    for (size_t i = 0; i < host.effects.size(); ++i) host.effects[i].init();
}

int RunDemo(DemoHost& host, NativeHandle instance, const Effect& showEffect) {
    host.window.hinstance = instance;
    host.effects.push_back(showEffect);
    host.window.width = 1024;
    host.window.height = 768;
    host.window.bits = 32;
    host.window.fullscreen = 1;
    host.window.editorWindow = nullptr;

    InitDemo(host);
    host.showEndTime = showLengthMs;

    // The show's callbacks need a current context with the GL 2.0 and framebuffer-object
    // entry points; without them it must not start at all.
    if (!CreateDemoWindow(host.window)) {
        ReportFatal(std::string("tollenvarine: no window or OpenGL context could be made: ") +
                    DemoWindowError() + "; the show cannot run");
        return 1;
    }
    if (!LoadGlEntryPoints()) return 1;
    SoundtrackReport();  // the show starts: now say what leaves it silent

    host.frameCount = 0;
    host.lastFpsTime = 0;
    host.fpsElapsed = 0;
    host.clockBase = DemoTime() - showStartOffsetMs;
    host.fps = 0.0;

    RunFrameLoop(host);
    return 0;
}

void PauseShow(DemoHost& host) {
    if (host.paused) return;
    // The same raw clock as clockBase, so that resuming can move the base by the pause.
    host.pauseStart = DemoTime();
    SoundtrackSetPaused(1);
    host.paused = 1;
}

bool DemoWndProc(const WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::Close:
            DestroyDemoWindow(demoHost.window);
            return true;
        case MessageKind::Destroy:
            PostDemoQuit();
            return true;
        case MessageKind::Char:
            if (message.code == escapeChar) PostDemoQuit();
            if (message.code == pauseChar) PauseShow(demoHost);
            return true;
        case MessageKind::Size:     // the show always renders at 1024 x 768
        case MessageKind::KeyDown:  // keys act through their characters only
            return true;
        case MessageKind::Other:
            return false;
    }
    return false;
}
