// A scripted stand-in for the platform layer: the clock returns the scripted readings one
// per call (and posts the quit message when they run out), the message queue behaves like
// the real one and hands messages to the host's window procedure, and everything the host
// asks of the window is recorded.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct FakePlatform {
    PlatformDesc desc;                     // as StartPlatform was last handed it
    std::deque<uint32_t> clock;            // one reading per DemoTime call
    std::deque<WindowMessage> queue;       // waiting messages
    bool quitPosted = false;
    int quitPosts = 0;
    int swaps = 0;
    int editorOpens = 0;
    int audioLocks = 0;
    uint32_t audioQueued = 0;              // what DropQueuedAudio finds and drops
    int audioDrops = 0;
    bool audioOpens = false;               // OpenAudioOutput succeeds, handing over its fill
    AudioFill audioFill = nullptr;
    bool wholeDelay = false;               // what AudioQueued says of `audioQueued`
    bool audioReadable = true;
    uint32_t replaceable = 0;              // what ReplaceableAudio says
    std::vector<int16_t> replaced;         // what ReplaceQueuedAudio was last given
    bool editorVisible = false;
    std::function<void()> editorLoop;      // what the editor's loop does, if anything
    std::vector<WindowMessage> dispatched;
    std::vector<std::wstring> titles;
};

extern FakePlatform fake;
// A fresh fake whose messages reach the host's window procedure, as StartHost arranges.
void ResetFake();
