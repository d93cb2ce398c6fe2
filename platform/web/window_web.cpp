// Browser backend: the page's canvas with a WebGL 2 context, the tab's title, the keys the
// page hands over, the clock, and messages on the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <deque>

#include "platform/web/web_backend.h"

WebBackend web;

namespace {

const char* windowError = "";
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;

// The page's events as the frame loop takes them, the quit message among them.
struct QueuedMessage {
    bool quit = false;
    WindowMessage message;
};
std::deque<QueuedMessage> messages;

// What the page has queued since the last look: a character (Escape, Space) or a show key
// (ShowKey) as its code, -1 when nothing is waiting; and a moment its timeline moves to, in
// ms, -1 when none.
EM_JS(double, TakePageKey, (), { return Module.tvPage.takeKey(); });
EM_JS(double, TakePageSeek, (), { return Module.tvPage.takeSeek(); });
// The codes the show's keys go by (ShowKey), for the page to put in its queue.
EM_JS(void, TellPageShowKeys, (double left, double right, double pageUp, double pageDown, double home), {
    Module.tvPage.showKeys = {ArrowLeft: left, ArrowRight: right, PageUp: pageUp,
                              PageDown: pageDown, Home: home};
});
EM_JS(void, SetPageTitle, (const char* title), { document.title = UTF8ToString(title); });
// 1 when the browser's next frame has come, 0 when `ms` passed first. The request outlives
// a timeout, and a frame that came with one is told at the next call.
EM_ASYNC_JS(int, AwaitAnimationFrameFor, (int ms), {
    if (!Module.tvFrame) {
        Module.tvFrame = new Promise(resolve => requestAnimationFrame(() => resolve(1)));
    }
    const timeout = new Promise(resolve => setTimeout(resolve, ms, 0));
    const came = await Promise.race([Module.tvFrame, timeout]);
    if (came) Module.tvFrame = null;
    return came;
});
// Well inside the sound queue's first quarter second, with a late timer's lag.
constexpr int pumpEveryMs = 50;

void GatherPageKeys() {
    for (double key = TakePageKey(); key >= 0; key = TakePageKey()) {
        QueuedMessage queued;
        queued.message.code = static_cast<uint32_t>(key);
        queued.message.kind = queued.message.code >= keyLeft ? MessageKind::KeyDown : MessageKind::Char;
        messages.push_back(queued);
    }
    for (double ms = TakePageSeek(); ms >= 0; ms = TakePageSeek()) {
        QueuedMessage queued;
        queued.message.kind = MessageKind::Seek;
        queued.message.code = static_cast<uint32_t>(ms);
        messages.push_back(queued);
    }
}

}  // namespace

void StartPlatform(const PlatformDesc& desc) {
    web.desc = desc;
    TellPageShowKeys(keyLeft, keyRight, keyPageUp, keyPageDown, keyHome);
}

int CreateDemoWindow(DisplayMode& mode) {
    // A page cannot take the screen without a gesture of its own: F or a double-click does.
    // The canvas's drawing buffer is of the size asked for (the page asks for its box at the
    // screen's own pixels), whatever the box it is shown in.
    mode.fullscreen = 0;
    mode.desktop = 0;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;  // as the desktop builds' default framebuffer
    attributes.preserveDrawingBuffer = EM_FALSE;
    context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        windowError = "this browser offers no WebGL 2";
        return 0;
    }
    emscripten_webgl_make_context_current(context);
    emscripten_set_canvas_element_size("#canvas", mode.width, mode.height);
    return 1;
}

const char* DemoWindowError() { return windowError; }

void DemoDrawableSize(int& width, int& height) {
    width = 0;
    height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
}

void SetWindowTitle(const std::wstring& title) { SetPageTitle(Utf8Of(title).c_str()); }

// Drawing a frame may keep the browser far longer than the program's own work on it (most
// of a second on a software renderer), while the main thread idles: the sound is topped up
// through that wait too, so that its queue need outlast only the work.
void WaitForBrowserFrame() {
    while (!AwaitAnimationFrameFor(pumpEveryMs)) PumpAudio();
    PumpAudio();
}

void SwapDemoBuffers() { WaitForBrowserFrame(); }

void DestroyDemoWindow() {
    QueuedMessage queued;
    queued.message.kind = MessageKind::Destroy;
    messages.push_back(queued);
}

bool PeekDemoMessage() {
    GatherPageKeys();
    return !messages.empty();
}

int TakeDemoMessage(WindowMessage& message) {
    GatherPageKeys();
    if (messages.empty()) return 1;
    const QueuedMessage queued = messages.front();
    messages.pop_front();
    if (queued.quit) return 0;
    message = queued.message;
    return 1;
}

void DispatchDemoMessage(const WindowMessage& message) {
    if (web.desc.windowMessage) web.desc.windowMessage(message);
}

void PostDemoQuit() {
    QueuedMessage queued;
    queued.quit = true;
    messages.push_back(queued);
}

uint32_t DemoTime() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

// The page shows what the program writes on stderr as its message line.
void ReportFatal(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

void ReportInfo(const std::string& text) { std::printf("%s", text.c_str()); }
