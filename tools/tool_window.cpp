// The start-up steps a tool shares with the program, minus the soundtrack and the loop.
#include "tools/tool_window.h"

#include "show/show.h"

bool OpenShowWindow() {
    WindowContext& window = demoHost.window;
    window.width = 1024;
    window.height = 768;
    window.bits = 32;
    window.fullscreen = 0;
    demoHost.effects.push_back(ShowEffect());
    ShowInit();
    return CreateDemoWindow(window) && LoadGlEntryPoints();
}
