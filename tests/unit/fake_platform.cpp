// The scripted platform behind the host's unit tests.
#include "tests/unit/fake_platform.h"

#include "host/demo_host.h"

FakePlatform fake;

void ResetFake() {
    fake = FakePlatform();
    fake.desc.windowMessage = HandleWindowMessage;
}

void StartPlatform(const PlatformDesc& desc) { fake.desc = desc; }
int CreateDemoWindow(DisplayMode&) { return 1; }
const char* DemoWindowError() { return ""; }
void SetWindowTitle(const std::wstring& title) { fake.titles.push_back(title); }
void SwapDemoBuffers() { ++fake.swaps; }
void DestroyDemoWindow() {
    WindowMessage destroy;
    destroy.kind = MessageKind::Destroy;
    fake.desc.windowMessage(destroy);
}
bool IsEditorVisible() { return fake.editorVisible; }

bool PeekDemoMessage() { return !fake.queue.empty() || fake.quitPosted; }

int TakeDemoMessage(WindowMessage& message) {
    if (!fake.queue.empty()) {
        message = fake.queue.front();
        fake.queue.pop_front();
        return 1;
    }
    fake.quitPosted = false;
    return 0;
}

void DispatchDemoMessage(const WindowMessage& message) {
    fake.dispatched.push_back(message);
    fake.desc.windowMessage(message);
}

void PostDemoQuit() {
    fake.quitPosted = true;
    ++fake.quitPosts;
}

uint32_t DemoTime() {
    const uint32_t now = fake.clock.empty() ? 0 : fake.clock.front();
    if (!fake.clock.empty()) fake.clock.pop_front();
    // The script is over: end the loop at its next message check.
    if (fake.clock.empty()) fake.quitPosted = true;
    return now;
}

bool OpenAudioOutput(AudioFill fill, std::string& problem) {
    fake.audioFill = fill;
    if (!fake.audioOpens) problem = "none in the tests";
    return fake.audioOpens;
}
void LockAudio() { ++fake.audioLocks; }
void UnlockAudio() {}
AudioQueue AudioQueued() { return {fake.audioQueued, fake.wholeDelay, fake.audioReadable}; }
uint32_t DropQueuedAudio() {
    ++fake.audioDrops;
    const uint32_t dropped = fake.audioQueued;
    fake.audioQueued = 0;
    return dropped;
}

uint32_t ReplaceableAudio() { return fake.replaceable; }
void ReplaceQueuedAudio(const int16_t* pcm, uint32_t frames) {
    fake.replaced.assign(pcm, pcm + 2 * static_cast<size_t>(frames));
}

int OpenTweakEditor() {
    ++fake.editorOpens;
    if (fake.editorLoop) fake.editorLoop();
    return 1;
}

void ReportFatal(const std::string&) {}
void ReportInfo(const std::string&) {}

int DemoMain(const std::vector<std::string>&) { return 0; }
