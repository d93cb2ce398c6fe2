// What the page asks of the show itself: its caption for the start screen, and the picture
// hook (?moments=T1,T2,...): instead of playing, the show draws the given
// host times as the frame renderer does (each reached through the frames of a run at 60
// frames a second, drawn off screen and read back from there) and hands each picture to the
// page, RGBA rows bottom row first, for the browser tests to set against the native builds.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/demo_host.h"
#include "show/description.h"
#include "show/seek.h"
#include "show/show.h"
#include "tools/tool_show.h"

namespace {

EM_JS(void, HandMomentToPage, (int time, const uint8_t* pixels, int width, int height), {
    Module.tvPage.moment(time, HEAPU8.slice(pixels, pixels + width * height * 4), width, height);
});

bool ReadTimes(const std::string& list, std::vector<uint32_t>& times) {
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        long t = 0;
        if (!ReadWholeNumber(list.substr(start, comma - start), 0, showLengthMs, t)) return false;
        times.push_back(static_cast<uint32_t>(t));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

}  // namespace

// The window's caption as UTF-8, for the page's start screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageCaption() {
    static std::string caption;
    caption.clear();
    for (const wchar_t* c = showCaption; *c; ++c) caption.push_back(static_cast<char>(*c));
    return caption.c_str();
}

// 0 when every moment was handed over; 1, having said why, when not.
extern "C" EMSCRIPTEN_KEEPALIVE int DrawMoments(const char* list) {
    std::vector<uint32_t> times;
    if (!ReadTimes(list, times)) {
        ReportFatal(std::string("moments: ") + list + ": not show times in milliseconds");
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
