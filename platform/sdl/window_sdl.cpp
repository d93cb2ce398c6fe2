// Linux backend: window, GL context, message queue and clock on SDL2.
// SDL events become the host's window messages in one queue of our own, so that the quit
// message can behave as a thread message that whichever loop takes it first consumes.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

SdlBackend sdl;

namespace {

bool EnsureSdl() {
    if (sdl.initialised) return true;
    // The show owns Escape and the window's close button; SDL must not turn them into
    // its own quit handling.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // GLEW loads its entry points through GLX, so the context must be an X11 one, whatever
    // SDL_VIDEODRIVER says; without a display the show refuses to start rather than fall
    // back to an offscreen driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        sdl.windowError = std::string("no X display (") + SDL_GetError() + ")";
        return false;
    }
    sdl.initialised = true;
    return true;
}

// Whether the window shown full screen really holds the display at the asked mode: the
// switch happens while showing it, and a display may refuse it.
bool FullScreenHeld(SDL_Window* handle, const DisplayMode& mode) {
    if (!(SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN)) return false;
    SDL_DisplayMode current;
    const int display = SDL_GetWindowDisplayIndex(handle);
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &current) == 0 &&
           current.w == mode.width && current.h == mode.height;
}

// A full-screen switch is only worth trying when the display offers the exact mode.
bool DisplayHasMode(int width, int height, int bits) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        const int depth = SDL_BYTESPERPIXEL(mode.format) * 8;
        if (mode.w == width && mode.h == height && depth == bits) return true;
    }
    return false;
}

// The window an input or window event belongs to; 0 for the others.
Uint32 EventWindow(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTEDITING: return event.edit.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        default: return 0;
    }
}

// A key press as the host takes it: the show's keys by their own codes, others by SDL's.
uint32_t KeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return keyLeft;
        case SDLK_RIGHT: return keyRight;
        case SDLK_PAGEUP: return keyPageUp;
        case SDLK_PAGEDOWN: return keyPageDown;
        case SDLK_HOME: return keyHome;
        default: return static_cast<uint32_t>(key);
    }
}

// Maps one SDL event onto the host's messages; events the show ignores are dropped, and
// the editor's own go to the editor.
void Enqueue(const SDL_Event& event) {
    if (sdl.editorSink && sdl.editorWindowId != 0 && EventWindow(event) == sdl.editorWindowId) {
        sdl.editorSink(event);
        return;
    }
    WindowMessage message;
    switch (event.type) {
        case SDL_QUIT:
            message.kind = MessageKind::Close;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                message.kind = MessageKind::Close;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                message.kind = MessageKind::Size;
            } else {
                return;
            }
            break;
        case SDL_KEYDOWN:
            message.kind = MessageKind::KeyDown;
            message.code = KeyCode(event.key.keysym.sym);
            break;
        default:
            return;
    }
    sdl.queue.push_back(message);
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Enqueue(event);
}

// The host's window procedure, as every message reaches it.
void ToHost(const WindowMessage& message) { sdl.desc.windowMessage(message); }

}  // namespace

void StartPlatform(const PlatformDesc& desc) { sdl.desc = desc; }

int CreateDemoWindow(DisplayMode& mode) {
    if (!EnsureSdl()) return 0;

    AskForGlContext(sdl.desc.debugContext);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    if (mode.fullscreen && !DisplayHasMode(mode.width, mode.height, mode.bits)) {
        mode.fullscreen = 0;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (mode.fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    if (mode.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
    SDL_Rect desktop;
    if (mode.desktop && SDL_GetDisplayBounds(0, &desktop) == 0) {
        // Over the desktop at its own size, no mode switch: the window manager's full screen,
        // and made of the desktop's size at its corner for a display that has no manager.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        x = desktop.x;
        y = desktop.y;
        mode.width = desktop.w;
        mode.height = desktop.h;
    }
    // The client area is exactly width x height; SDL sizes the client, not the frame.
    const std::string caption = Utf8Of(sdl.desc.caption);
    SDL_Window* handle = SDL_CreateWindow(caption.c_str(), x, y, mode.width, mode.height, flags);
    if (!handle && (mode.fullscreen || mode.desktop)) {
        mode.fullscreen = 0;
        mode.desktop = 0;
        handle = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  mode.width, mode.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    if (!handle) {
        sdl.windowError = std::string("no window (") + SDL_GetError() + ")";
        return 0;
    }
    SDL_GLContext context = SDL_GL_CreateContext(handle);
    if (!context) {
        sdl.windowError = std::string("no OpenGL context (") + SDL_GetError() + ")";
        SDL_DestroyWindow(handle);
        return 0;
    }
    SDL_GL_MakeCurrent(handle, context);
    // The swap interval stays the driver's default: the show renders as fast as the swap
    // lets it, never pacing itself by sleeping.
    SDL_ShowWindow(handle);
    if (mode.fullscreen && !FullScreenHeld(handle, mode)) {
        // The display offered the mode but refused the switch: a window, as on Windows.
        SDL_SetWindowFullscreen(handle, 0);
        mode.fullscreen = 0;
    }
    SDL_ShowCursor(mode.fullscreen || mode.desktop ? SDL_DISABLE : SDL_ENABLE);
    sdl.window = handle;
    sdl.context = context;
    // What the window manager gave: the desktop's size over the desktop.
    SDL_GL_GetDrawableSize(handle, &mode.width, &mode.height);
    return 1;
}

void DemoDrawableSize(int& width, int& height) {
    width = 0;
    height = 0;
    if (sdl.window) SDL_GL_GetDrawableSize(sdl.window, &width, &height);
}

const char* DemoWindowError() { return sdl.windowError.c_str(); }

void SetWindowTitle(const std::wstring& title) {
    if (sdl.window) SDL_SetWindowTitle(sdl.window, Utf8Of(title).c_str());
}

void SwapDemoBuffers() {
    if (sdl.window) SDL_GL_SwapWindow(sdl.window);
}

void DestroyDemoWindow() {
    // The window is hidden rather than destroyed: the GL context stays valid for the few
    // iterations until the frame loop takes the quit message that Destroy posts.
    if (sdl.window) SDL_HideWindow(sdl.window);
    WindowMessage destroy;
    destroy.kind = MessageKind::Destroy;
    ToHost(destroy);
}

bool PeekDemoMessage() {
    if (sdl.initialised) PumpEvents();
    return !sdl.queue.empty() || sdl.quitPosted;
}

int TakeDemoMessage(WindowMessage& message) {
    // Like GetMessage, this waits for a message; the frame loop only calls it after a peek.
    while (sdl.queue.empty() && !sdl.quitPosted) {
        if (!sdl.initialised) return 0;
        SDL_WaitEventTimeout(nullptr, 10);
        PumpEvents();
    }
    // The quit message is delivered once the queue holds nothing else, as a thread
    // message is.
    if (!sdl.queue.empty()) {
        message = sdl.queue.front();
        sdl.queue.pop_front();
        return 1;
    }
    sdl.quitPosted = false;
    return 0;
}

void RouteEditorEvents(Uint32 windowId, EditorEventSink sink) {
    sdl.editorWindowId = windowId;
    sdl.editorSink = sink;
}

void DispatchDemoMessage(const WindowMessage& message) {
    // Translation: a key with an ASCII code (Escape, Space, letters) arrives as a key press
    // and becomes its character, as the host expects characters.
    if (message.kind == MessageKind::KeyDown && message.code > 0 && message.code < 128) {
        WindowMessage character;
        character.kind = MessageKind::Char;
        character.code = message.code;
        sdl.queue.push_front(character);
    }
    ToHost(message);
}

void PostDemoQuit() { sdl.quitPosted = true; }

uint32_t DemoTime() {
    // SDL starts its tick counter on first use; the value wraps after 49.7 days.
    return SDL_GetTicks();
}

void ReportFatal(const std::string& text) {
    // A message box could hang a session without a display; stderr is what is read here.
    std::fprintf(stderr, "%s\n", text.c_str());
}

void ReportInfo(const std::string& text) { std::fputs(text.c_str(), stdout); }
