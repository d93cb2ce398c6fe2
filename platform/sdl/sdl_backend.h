// Shared by the SDL backend's own files, not part of the platform contract: the backend's
// state record, and the routing of the editor window's events to the editor instead of the
// show's message queue.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/platform.h"

struct SdlBackend {
    PlatformDesc desc;              // what the host handed over at start
    SDL_Window* window = nullptr;   // the show's window
    SDL_GLContext context = nullptr;  // its GL context, current from creation on
};
extern SdlBackend sdl;

using EditorEventSink = void (*)(const SDL_Event& event);
// Events for window `windowId` go to `sink` from now on; a null sink ends that.
void RouteEditorEvents(Uint32 windowId, EditorEventSink sink);

// SDL takes UTF-8; the show's texts are ASCII, and anything wider would only come from a
// mistake, shown as '?'.
std::string Narrow(const std::wstring& text);
