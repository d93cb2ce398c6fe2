// Shared by the Windows backend's own files, not part of the platform contract: the
// backend's state record.
#pragma once

#include <windows.h>

#include "platform/platform.h"

struct Win32Backend {
    PlatformDesc desc;            // what the host handed over at start
    HINSTANCE instance = nullptr;  // the module, whose resources hold the editor's dialog
    HWND window = nullptr;        // the show's window
    HDC dc = nullptr;             // what buffer swaps go to
    HGLRC context = nullptr;      // the GL context, current from creation on
    HWND editor = nullptr;        // the variable editor's dialog; none until it opens
};
extern Win32Backend win32;
