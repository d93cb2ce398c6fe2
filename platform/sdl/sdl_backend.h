// Shared by the SDL backend's own files, not part of the platform contract: events of the
// editor's window are handed to the editor instead of becoming the show's messages.
#pragma once

#include <SDL.h>

#include <string>

using EditorEventSink = void (*)(const SDL_Event& event);
// Events for window `windowId` go to `sink` from now on; a null sink ends that.
void RouteEditorEvents(Uint32 windowId, EditorEventSink sink);

// SDL takes UTF-8; the show's texts are ASCII, and anything wider would only come from a
// mistake, shown as '?'.
std::string Narrow(const std::wstring& text);
