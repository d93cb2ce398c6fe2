// The browser backend's own state and the calls its parts make of each other. The page
// (page/) starts the program after a click, with the track already in its file system;
// the program draws into the page's canvas through WebGL 2 and waits for the browser's
// next frame at every swap, its stack kept across the wait by Asyncify.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/text.h"

struct WebBackend {
    PlatformDesc desc;
};
extern WebBackend web;

// Tops the sound device's queue up to its depth: once a loop turn, from the frame loop's
// swap and the editor's loop, just before the work of the next frame, and while they wait
// for the browser's frame.
void PumpAudio();
// Hands the browser the frame drawn so far and waits for its next one.
void WaitForBrowserFrame();
