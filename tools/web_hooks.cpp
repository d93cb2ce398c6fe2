// What the page asks of the show itself: its caption for the start screen, its sound's rate,
// its length and acts and where it stands for the timeline, and the picture hook
// (?moments=T1,T2,...): instead of playing, the show draws the given host times as the frame
// renderer does (each reached through the frames of a run at 60 frames a second, drawn off
// screen and read back from there) and hands each picture to the page, RGBA rows bottom row
// first, for the browser tests to set against the native builds.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/demo_host.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "show/acts.h"
#include "show/description.h"
#include "show/seek.h"
#include "show/show.h"
#include "tools/tool_show.h"

namespace {

EM_JS(void, HandMomentToPage, (int time, const uint8_t* pixels, int width, int height), {
    Module.tvPage.moment(time, HEAPU8.slice(pixels, pixels + width * height * 4), width, height);
});

}  // namespace

// The window's caption as UTF-8, for the page's start screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageCaption() {
    static std::string caption;
    caption = Utf8Of(showCaption);
    return caption.c_str();
}

// The rate the page opens its sound at: the program's own, in stereo frames a second.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t PageAudioRate() { return audioFrameRate; }

// The timeline's marks as JSON: {"lengthMs": 207000, "acts": [{"name": "opening", "ms": 0},
// ...]}, each act at the first frame that draws it in a run at the seek's rate, in whole ms
// down, so that a seek to its mark draws that frame.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageTimeline() {
    static std::string json;
    json = "{\"lengthMs\": " + std::to_string(showLengthMs) + ", \"acts\": [";
    const char* comma = "";
    for (const ShowAct& act : ShowActs(liveSeekFps)) {
        json += std::string(comma) + "{\"name\": \"" + act.name + "\", \"ms\": " +
                std::to_string(static_cast<uint32_t>(act.hostMs)) + "}";
        comma = ", ";
    }
    json += "]}";
    return json.c_str();
}

// The show time in ms: where the show's clock stands now, or where it was paused; -1 before
// the show's first frame.
extern "C" EMSCRIPTEN_KEEPALIVE double PageShowTime() {
    const DemoHost& host = demoHost;
    if (host.effects.empty() || !host.effects[0].started) return -1;
    const uint32_t raw = host.paused ? host.pauseStart : DemoTime();
    // Signed: a seek moves the clock's base before the next frame reads the clock.
    return std::max(0, static_cast<int32_t>(raw - host.clockBase));
}

// 0 when every moment was handed over; 1, having said why, when not.
extern "C" EMSCRIPTEN_KEEPALIVE int DrawMoments(const char* list) {
    std::vector<uint32_t> times;
    if (const auto problem = ReadShowTimes(list, times)) {
        ReportFatal("moments: " + *problem);
        return 1;
    }
    std::sort(times.begin(), times.end());
    ToolShow tool;
    if (StartToolShow(tool, "moments", showWidth, showHeight, false) != 0) return 1;
    ShowReplay replay;
    std::vector<uint8_t> rgba(static_cast<size_t>(tool.width) * tool.height * 4);
    for (const uint32_t t : times) {
        DrawReplayed(replay, t);
        ReadFrame(tool, rgba.data());
        HandMomentToPage(static_cast<int>(t), rgba.data(), tool.width, tool.height);
        SwapDemoBuffers();
    }
    return 0;
}
