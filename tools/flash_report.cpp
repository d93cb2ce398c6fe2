// flash-report: counts the show's flashes by WCAG 2.x's general and red flash thresholds.
// Every frame of the range is drawn at 60 frames a second as capture-show draws it (the
// start reached by the show's own seek) and read back; tools/flash_count.h judges them:
//   - a 10° field is a third of the picture each way (WCAG's 341 x 256 at 1024 x 768), at
//     every 1/48 of the picture across and down; each field's mean colour is taken each frame;
//   - a field's relative luminance (sRGB linearised, 0.2126 R + 0.7152 G + 0.0722 B) is cut
//     at its turning points, ignoring turns smaller than 0.1; a rise or fall between two is a
//     general transition when it is 0.1 or more and its darker end is below 0.8;
//   - likewise its saturated red, the mean of (R-G-B) x 320 of the linear values over its
//     pixels with R/(R+G+B) >= 0.8 (0 elsewhere), turns of more than 20: a red transition
//     when it changes by more than 20;
//   - a window is one second, 60 frames, from any frame; a transition is in it when it ends
//     there, and two opposing transitions of a field in a row are one flash;
//   - a window's count is its worst field's; more than three fails.
// The mean makes the area count: the field changes by 0.1 when all of it does by 0.1, or a
// quarter of it by 0.4, and what moves within it without changing its whole does not flash.
//
//   flash-report [--from S] [--to S] [--size WxH] [--gentle]
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/demo_host.h"
#include "host/gl_debug.h"
#include "render/picture.h"
#include "show/description.h"
#include "show/main_sequence.h"
#include "show/seek.h"
#include "tools/flash_count.h"
#include "tools/tool_show.h"

namespace {

struct Options {
    double from = 0.0, to = showLengthMs;
    int width = showWidth, height = showHeight;
    bool gentle = false;
};

constexpr int reportFps = 60;        // the frames a viewer's 60 Hz screen shows
constexpr size_t reportedRuns = 10;  // the worst runs of windows printed of each kind

const std::string showSeconds = std::to_string(showLengthMs / 1000);

const CommandSpec flashCommand{
    "flash-report", "", 0, 0,
    {{"--from", "", "S", "start of the range (default 0)"},
     {"--to", "", "S", "end of the range (default " + showSeconds + ")"},
     {"--size", "", "WxH", SizeHelp()},
     {"--gentle", "", "", "count the show as --gentle draws it, its glow's pulse gentler"}},
    "Draws every frame of the range at " + std::to_string(reportFps) +
        " frames a second, as the show plays it, and counts its general\n"
        "and red flashes in every second, by WCAG 2.x's thresholds (ITU-R BT.1702's alike):\n"
        "more than " + std::to_string(flashLimit) + " in any second fail. It prints the worst seconds, "
        "where on the picture they\nflash, and the verdict. The rule, in full:\n"
        "- a 10 degree field is a third of the picture each way (341 x 256 of 1024 x 768), at\n"
        "  every 1/48 of the picture across and down; each field's mean colour is taken;\n"
        "- a field's relative luminance (linear sRGB, 0.2126 R + 0.7152 G + 0.0722 B) is cut at\n"
        "  its turning points, turns smaller than 0.1 ignored; a rise or fall between two is a\n"
        "  general transition when it is 0.1 or more and its darker end is below 0.8;\n"
        "- so too its saturated red, the mean of (R-G-B) x 320 of the linear values over its\n"
        "  pixels with R/(R+G+B) >= 0.8 (0 elsewhere), turns of more than 20: a red transition\n"
        "  changes it by more than 20;\n"
        "- a second is 60 frames, from any frame; a transition is in it when it ends there, and\n"
        "  two opposing transitions of a field in a row are one flash;\n"
        "- a second's count is its worst field's. As it is the field's mean, a quarter of the\n"
        "  field changing by 0.4 is as much as the whole by 0.1.\n"
        "S is seconds (95, 95.5) or minutes and seconds (1:35), 0 to " + showSeconds +
        ". Needs a display (xvfb-run -a\nwithout one)."};

std::optional<std::string> ReadOptions(const CommandLine& line, Options& options) {
    if (auto wrong = ReadShowRange(line, options.from, options.to)) return wrong;
    if (!(options.to > options.from)) return "--to must come after --from";
    if (auto wrong = ReadSizeOption(line, "--size", options.width, options.height)) return wrong;
    options.gentle = line.Has("--gentle");
    return std::nullopt;
}

// Where the picture lies in a frame, from the top as the report names places.
FlashPicture PictureOf(int width, int height) {
    const PicturePlace place = PictureWithin(width, height);
    return {width, height, place.x, height - place.y - place.height, place.width, place.height};
}

void PrintKind(const char* kind, const std::vector<WindowCount>& windows, const FlashPicture& picture,
               uint64_t firstFrame) {
    const auto seconds = [&](uint32_t window) { return (firstFrame + window) / double(reportFps); };
    size_t over = 0;
    for (const WindowCount& w : windows) over += w.flashes > flashLimit;
    const std::vector<WindowRun> runs = WorstRuns(windows, reportedRuns);
    if (runs.empty()) {
        std::printf("%s flashes: none in any of the %zu seconds\n", kind, windows.size());
        return;
    }
    const int worst = runs.front().count.flashes;
    std::printf("%s flashes: at most %d in a second, %s; %zu of %zu seconds over %d\n", kind, worst,
                worst > flashLimit ? "over the limit" : "within the limit", over, windows.size(), flashLimit);
    // Where seconds over the limit start: stretches of them, less than a second apart.
    std::string spans;
    size_t shown = 0;
    for (size_t k = 0; k < windows.size() && shown < reportedRuns; ++k) {
        if (windows[k].flashes <= flashLimit) continue;
        size_t last = k;
        for (size_t j = k; j < windows.size() && j <= last + reportFps; ++j) {
            if (windows[j].flashes > flashLimit) last = j;
        }
        char span[64];
        std::snprintf(span, sizeof span, "%s%.3f-%.3f s", shown ? ", " : "", seconds(uint32_t(k)),
                      seconds(uint32_t(last)));
        spans += span;
        ++shown;
        k = last;
    }
    if (!spans.empty()) std::printf("  seconds over %d start within %s\n", flashLimit, spans.c_str());
    for (const WindowRun& run : runs) {
        if (run.last == run.first) {
            std::printf("  %d in the second starting %.3f s", run.count.flashes, seconds(run.first));
        } else {
            std::printf("  %d in the seconds starting %.3f s to %.3f s", run.count.flashes,
                        seconds(run.first), seconds(run.last));
        }
        std::printf(", field %s\n", FieldGeometry(picture, run.count.fieldX, run.count.fieldY).c_str());
    }
}

int Report(const Options& options) {
    gentlePulse = options.gentle;  // before the show starts, as the show's --gentle sets it
    ShowReplay replay;
    replay.fps = reportFps;
    const uint64_t first = ReplayFrameAt(replay, options.from), end = ReplayFrameAt(replay, options.to);
    if (end <= first) {
        std::fprintf(stderr, "%s\n", RefusalText(flashCommand, "the range holds no frame at " +
                                                      std::to_string(reportFps) + " frames a second").c_str());
        return refusedStatus;
    }
    ToolShow tool;
    if (const int status = StartToolShow(tool, "flash-report", options.width, options.height, false)) {
        return status;
    }
    const FlashPicture picture = PictureOf(tool.width, tool.height);
    std::vector<uint8_t> rgba(static_cast<size_t>(tool.width) * tool.height * 4);
    std::vector<MeanColour> fields;
    FlashTracker tracker;
    ProgressLine progress("flash-report", end - first);
    for (uint64_t k = first; k < end; ++k) {
        DrawReplayed(replay, ReplayFrameTime(replay, k));
        ReadFrame(tool, rgba.data());
        MeasureFields(rgba.data(), picture, fields);
        TrackFrame(tracker, fields);
        SwapDemoBuffers();
        progress.Drawn(k - first + 1);
    }
    progress.End();
    FinishTracking(tracker);
    const FlashCounts counts = CountWindows(tracker, reportFps);

    std::printf("flash-report: %llu frames at %d a second from %.3f s to %.3f s, %dx%d, %s\n",
                static_cast<unsigned long long>(end - first), reportFps, first / double(reportFps),
                end / double(reportFps), tool.width, tool.height,
                options.gentle ? "the gentle glow (--gentle)" : "the show's own glow");
    PrintKind("general", counts.general, picture, first);
    PrintKind("red", counts.red, picture, first);
    int worst = 0;
    for (const auto* kind : {&counts.general, &counts.red}) {
        for (const WindowCount& w : *kind) worst = std::max(worst, w.flashes);
    }
    std::printf("verdict: %s, at most %d flashes in any second (more than %d fail)\n",
                worst > flashLimit ? "over the limit" : "within the limit", worst, flashLimit);
    if (GlErrorCount() > 0) {
        std::fprintf(stderr, "flash-report: %u GL errors\n", GlErrorCount());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(flashCommand, ArgumentsOf(argc, argv));
    Options options;
    const std::optional<std::string> refusal = ReadOptions(parsed.line, options);
    if (const auto status = EndEarly(flashCommand, parsed, refusal)) return *status;
    return Report(options);
}
