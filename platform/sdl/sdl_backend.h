// Shared by the SDL backend's own files, not part of the platform contract: the backend's
// state record, and the routing of the editor window's events to the editor instead of the
// show's message queue.
#pragma once

#include <SDL.h>

#include <deque>
#include <string>

#include "platform/platform.h"
#include "platform/text.h"

using EditorEventSink = void (*)(const SDL_Event& event);

struct SdlBackend {
    PlatformDesc desc;                // what the host handed over at start
    bool initialised = false;         // SDL's video is up
    std::string windowError;          // why the window or context could not be made
    SDL_Window* window = nullptr;     // the show's window
    SDL_GLContext context = nullptr;  // its GL context, current from creation on
    std::deque<WindowMessage> queue;  // the show's messages, not yet taken
    bool quitPosted = false;
    Uint32 editorWindowId = 0;        // whose events go to editorSink instead
    EditorEventSink editorSink = nullptr;
};
extern SdlBackend sdl;

// Events for window `windowId` go to `sink` from now on; a null sink ends that.
void RouteEditorEvents(Uint32 windowId, EditorEventSink sink);

// The GL API's own part of the backend (gl_desktop.cpp, gl_gles.cpp): the context asked
// for, and how the editor's ImGui draws in its window's context of that same API.
void AskForGlContext(bool debug);
void StartEditorRenderer();
void NewEditorRendererFrame();
void RenderEditorFrame(int width, int height);  // clears the window and draws ImGui's frame

// The PulseAudio output (audio_pulse.cpp), under the platform's audio calls when it is used.
bool OpenPulseOutput(AudioFill fill);  // false when no sound server answers
// Lets what is queued play out, then closes the stream and stops its thread, before the
// process tears down the mixer that the fill routine reads; at exit at the latest. What the
// host asks of the sound afterwards finds no stream and does nothing.
void ClosePulseOutput();
void LockPulse();
void UnlockPulse();
AudioQueue PulseQueued();
uint32_t DropPulseQueue();
uint32_t PulseReplaceable();
void ReplacePulse(const int16_t* pcm, uint32_t frames);
