// The start-up steps a tool shares with the program, minus the soundtrack and the loop.
#include "tools/tool_window.h"

#include <cstdio>

#include "show/show.h"

bool OpenShowWindow(const char* program) {
    WindowContext& window = demoHost.window;
    window.width = 1024;
    window.height = 768;
    window.bits = 32;
    window.fullscreen = 0;
    demoHost.effects.push_back(ShowEffect());
    ShowInit();
    if (!CreateDemoWindow(window)) {
        std::fprintf(stderr, "%s: no window or OpenGL context could be made: %s\n", program,
                     DemoWindowError());
        return false;
    }
    return LoadGlEntryPoints();  // says itself what the driver lacks
}
