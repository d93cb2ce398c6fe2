// The tools' start-up and their read-back.
#include "tools/tool_show.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "host/command_line.h"
#include "host/demo_host.h"
#include "host/soundtrack.h"
#include "render/targets.h"
#include "show/description.h"
#include "show/show.h"
#include "show/show_time.h"

namespace {

// The largest target the driver draws: its renderbuffers', its textures' (the show's own
// targets are textures) and its viewport's least.
int LargestSide() {
    GLint renderbuffer = 0, texture = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return std::min({renderbuffer, texture, viewport[0], viewport[1]});
}

}  // namespace

int StartToolShow(ToolShow& tool, const char* program, int width, int height, bool withTrack) {
    if (!OpenToolWindow(demoHost, DescribeShow(), program)) return 1;
    const int largest = LargestSide();
    if (width > largest || height > largest) {
        std::fprintf(stderr, "%s: --size %dx%d: this driver draws at most %d on a side\n", program,
                     width, height, largest);
        return refusedStatus;
    }
    const PicturePlace place = PictureWithin(width, height);
    tool.width = width;
    tool.height = height;
    pictureSize = {place.width, place.height};
    if (!CreatePictureTarget(tool.picture, place.width, place.height, true, program)) return 1;
    const bool framed = place.width != width || place.height != height;
    if (framed && !CreatePictureTarget(tool.frame, width, height, false, program)) return 1;
    outputFramebuffer = tool.picture.framebuffer;
    BindOutputFramebuffer();
    if (withTrack) {
        // No audio device: the tool pulls the sound.
        demoHost.soundSample = SoundtrackLoad(showTrackPath);
        NoteTrackLength();
        SoundtrackReport(showProgram);
    }
    const auto started = std::chrono::steady_clock::now();
    ShowStart();
    glFinish();
    tool.startMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return 0;
}

void ReadFrame(const ToolShow& tool, void* pixels) {
    if (tool.frame.framebuffer == 0) {
        ReadPicture(tool.picture, pixels);
        return;
    }
    ShowPictureIn(tool.picture, tool.frame.framebuffer, tool.width, tool.height);
    ReadPicture(tool.frame, pixels);
    BindOutputFramebuffer();
}

std::optional<std::string> ReadShowTimes(const std::string& list, std::vector<uint32_t>& times) {
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma - start);
        long t = 0;
        if (item.empty()) return list + ": an empty time";
        if (!ReadWholeNumber(item, 0, showLengthMs, t)) {
            return item + ": not a show time in milliseconds, 0 to " + std::to_string(showLengthMs);
        }
        times.push_back(static_cast<uint32_t>(t));
        if (comma == std::string::npos) return std::nullopt;
        start = comma + 1;
    }
}

std::optional<std::string> ReadShowRange(const CommandLine& line, double& from, double& to) {
    for (const char* name : {"--from", "--to"}) {
        if (!line.Has(name)) continue;
        if (!ParseShowTime(line.Value(name), std::string(name) == "--from" ? from : to)) {
            return std::string(name) + " " + line.Value(name) + ": " + ShowTimeFormats();
        }
    }
    return std::nullopt;
}

ProgressLine::ProgressLine(const char* program, uint64_t total) : program_(program), total_(total) {}

void ProgressLine::Drawn(uint64_t frames) {
    const Clock::time_point now = Clock::now();
    if (now - shown_ <= std::chrono::milliseconds(500)) return;
    shown_ = now;
    const double rate = frames / std::chrono::duration<double>(now - started_).count();
    const long left = std::lround((total_ - frames) / rate);
    std::fprintf(stderr, "\r%s: frame %llu of %llu, %.1f frames/s, %ld:%02ld left   ", program_,
                 static_cast<unsigned long long>(frames), static_cast<unsigned long long>(total_), rate,
                 left / 60, left % 60);
}

void ProgressLine::End() {
    if (shown_ != started_) std::fputs("\n", stderr);
    shown_ = started_;
}

std::string SizeHelp() {
    return "the pictures' size, " + std::to_string(minSide) + " to " + std::to_string(maxSide) +
           " on a side (default " + std::to_string(showWidth) + "x" +
           std::to_string(showHeight) + "):\nthe 4:3 picture as large as fits, centred, black around it";
}
