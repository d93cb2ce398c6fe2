// render-frames: renders the show at chosen host times into PNG files, deterministically.
// It seeks to each time as the show's --from does: the show's frames at a fixed rate,
// drawing only those on which a scene clock latches or a one-shot load happens; then it
// draws the requested time and reads the picture back from its own framebuffer, never the
// window (tools/tool_show.h). With --from it seeks to that time first and then plays,
// drawing every frame, up to each requested time.
//
//   render-frames --at 12000,30600,190000 --out DIR [--fps 60] [--from MS] [--size WxH] [-y]
// Times are host times in milliseconds. The pictures are written as capture-show writes
// its file (tools/output_file.h); a folder it made is marked, and its own frames there are
// replaced without -y.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/demo_host.h"
#include "host/gl_debug.h"
#include "show/description.h"
#include "show/seek.h"
#include "show/show.h"
#include "show/timeline.h"
#include "tools/output_file.h"
#include "tools/png_file.h"
#include "tools/tool_show.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::vector<uint32_t> times;
    std::string out = ".";
    int fps = 60;
    long from = -1;  // where playing starts; none: every time is reached by seeking
    int width = showWidth, height = showHeight;
    bool overwrite = false;
};

// Marks a folder render-frames made, whose frame-*.png files are its own to replace.
constexpr const char* madeHere = ".render-frames";

const CommandSpec renderCommand{
    "render-frames", "", 0, 0,
    {{"--at", "", "T1,T2,...",
      "the show times to draw, in milliseconds, 0 to " + std::to_string(showLengthMs)},
     {"--out", "", "DIR", "the folder for frame-T.png (default: the current one)"},
     {"--fps", "", "N", "the frame rate of the run each time is reached in, 1 to 240 (default 60)"},
     {"--from", "", "MS", "seek to MS first, then play every frame up to each time"},
     {"--size", "", "WxH", SizeHelp()},
     {"--overwrite", "-y", "", "replace frame files that are there (in a folder render-frames\n"
                                "made, its own are replaced anyway)"}},
    "Draws the show at the given host times, to the millisecond, into DIR/frame-012000.png\n"
    "and so on, the same pictures every time, and prints each picture's scene and own times:\n"
    "c the opening's, m the main sequence's, g the galaxy's, o the outro's. Each time is\n"
    "reached as the show's --from does, through the frames of a run at N frames a second.\n"
    "Needs a display (xvfb-run -a without one)."};

// Reads the whole command line, values and all; nothing, or the refusal's line.
std::optional<std::string> ReadOptions(const CommandLine& line, Options& options) {
    if (!line.Has("--at")) return "name the times to draw with --at";
    if (const auto wrong = ReadShowTimes(line.Value("--at"), options.times)) return "--at " + *wrong;
    long fps = options.fps;
    if (auto wrong = ReadWholeOption(line, "--fps", 1, 240, fps)) return wrong;
    options.fps = static_cast<int>(fps);
    if (line.Has("--from")) {
        if (!ReadWholeNumber(line.Value("--from"), 0, showLengthMs, options.from)) {
            return "--from " + line.Value("--from") + ": not a show time in milliseconds, 0 to " +
                   std::to_string(showLengthMs);
        }
        const uint32_t earliest = *std::min_element(options.times.begin(), options.times.end());
        if (options.from > static_cast<long>(earliest)) {
            return "--from " + line.Value("--from") + ": comes after --at " + std::to_string(earliest);
        }
    }
    if (auto wrong = ReadSizeOption(line, "--size", options.width, options.height)) return wrong;
    if (line.Has("--out")) options.out = line.Value("--out");
    options.overwrite = line.Has("--overwrite");
    return std::nullopt;
}

std::string FrameName(uint32_t t) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06u.png", t);
    return name;
}

// Whether every picture may be written: the folder is one (or can be made), and no
// picture would land on something that is not a file, or on a file nobody said may go.
std::optional<std::string> CheckPictures(const Options& options) {
    std::error_code ec;
    const auto status = fs::status(options.out, ec);
    if (!fs::exists(status)) return std::nullopt;  // made later; nothing in it to spare
    if (!fs::is_directory(status)) return options.out + ": is no folder";
    const bool ours = fs::exists(fs::path(options.out) / madeHere, ec);
    for (const uint32_t t : options.times) {
        OutputFile picture;
        if (auto wrong = picture.Check((fs::path(options.out) / FrameName(t)).string(),
                                       options.overwrite || ours)) {
            return wrong;
        }
    }
    return std::nullopt;
}

// Makes the folder if it is not there yet, marked as render-frames's own.
bool MakeFolder(const std::string& out, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(out, ec)) return true;
    fs::create_directories(out, ec);
    if (!ec) std::ofstream(fs::path(out) / madeHere);
    if (ec || !fs::is_directory(out)) {
        error = out + ": cannot make the folder (" + (ec ? ec.message() : "unknown") + ")";
        return false;
    }
    return true;
}

void PrintTimes(uint32_t hostTime, const SceneTimes& times) {
    std::printf("host %u  scene %s  c %.0f", hostTime, SceneName(times.scene), times.c);
    if (times.scene == Scene::Main || times.scene == Scene::Galaxy || times.scene == Scene::Outro) {
        std::printf("  m %.0f", times.m);
    }
    if (times.scene == Scene::Galaxy || times.scene == Scene::Outro) std::printf("  g %.0f", times.g);
    if (times.scene == Scene::Outro) std::printf("  o %.0f", times.o);
    std::printf("\n");
}

bool SavePicture(const Options& options, uint32_t t, const ToolShow& tool, std::string& error) {
    const int width = tool.width, height = tool.height;
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> rgba(count * 4);
    ReadFrame(tool, rgba.data());
    // GL's first row is the bottom one; a picture file starts at the top, and keeps no alpha.
    std::vector<uint8_t> flipped(count * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        uint8_t* to = flipped.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) std::copy_n(from + 4 * x, 3, to + 3 * x);
    }
    OutputFile picture;
    const std::string path = (fs::path(options.out) / FrameName(t)).string();
    const bool ours = fs::exists(fs::path(options.out) / madeHere);
    if (const auto wrong = picture.Check(path, options.overwrite || ours)) {
        error = *wrong;
        return false;
    }
    if (!picture.Create(error)) return false;
    if (!WritePng(picture.Descriptor(), flipped.data(), width, height, 3)) {
        error = "cannot write " + path;
        return false;
    }
    return picture.Commit(error);
}

int Render(const Options& options) {
    std::string error;
    if (!MakeFolder(options.out, error)) {
        std::fprintf(stderr, "render-frames: %s\n", error.c_str());
        return 1;
    }
    ToolShow tool;
    if (const int status = StartToolShow(tool, "render-frames", options.width, options.height, false)) {
        return status;
    }

    ShowReplay replay;
    replay.fps = options.fps;
    if (options.from >= 0) ReplayUntil(replay, static_cast<double>(options.from));
    for (const uint32_t t : options.times) {
        // Played from --from: every frame before the requested time is drawn.
        if (options.from >= 0) {
            for (uint64_t k = replay.nextFrame; ReplayFrameTime(replay, k) < t; k = replay.nextFrame) {
                DrawReplayed(replay, ReplayFrameTime(replay, k));
            }
        }
        const SceneTimes times = DrawReplayed(replay, t);
        if (!SavePicture(options, t, tool, error)) {
            std::fprintf(stderr, "render-frames: %s\n", error.c_str());
            return 1;
        }
        PrintTimes(t, times);
        SwapDemoBuffers();
    }
    if (GlErrorCount() > 0) {
        std::fprintf(stderr, "render-frames: %u GL errors\n", GlErrorCount());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(renderCommand, ArgumentsOf(argc, argv));
    Options options;
    std::optional<std::string> refusal = ReadOptions(parsed.line, options);
    if (!refusal) refusal = CheckPictures(options);
    if (const auto status = EndEarly(renderCommand, parsed, refusal)) return *status;
    std::sort(options.times.begin(), options.times.end());
    // Whatever the file system throws is one line too.
    try {
        return Render(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render-frames: %s\n", e.what());
        return 1;
    }
}
