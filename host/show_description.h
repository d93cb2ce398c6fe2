// How a show describes itself to the host, in the spirit of sokol's sapp_desc: one record,
// made by the show's entry and handed to the host and to the tools' window. The host knows
// the show only through it.
#pragma once

#include <cstdint>

using EffectInitFn = void (*)();
using EffectStartFn = void (*)();
using EffectRenderFn = void (*)(double elapsedMs);

struct ShowDescription {
    const char* program = "";      // the name its messages on stderr start with
    const wchar_t* caption = L"";  // the window's title; the title line starts with it
    int width = 0;                 // the picture, and the window's client area, by default
    int height = 0;
    int bits = 0;                  // colour depth of the full-screen mode
    uint32_t lengthMs = 0;         // the host quits after this show time
    const char* trackPath = "";    // the music, relative to the working directory
    // The show's one effect on the timeline: where it ends, and its three callbacks.
    uint32_t effectEndMs = 0;
    EffectInitFn init = nullptr;
    EffectStartFn start = nullptr;
    EffectRenderFn render = nullptr;
    // Before every swap of the window, running or paused: shows the picture in the window
    // where the show draws it elsewhere (a window not of the picture's size). None: nothing.
    void (*present)() = nullptr;
    // While it plays: the show goes to host time `showMs` (0 to its length), as if it had
    // played there, its music and the clock with it. None: the show cannot be moved.
    void (*seek)(double showMs) = nullptr;
};
