// The tools' start-up, one for all: the show's window, opened as the host opens it for a tool,
// the picture as large as fits in a frame of the size asked for (4:3, centred, black around)
// drawn into a target of its own, the track where a tool plays the show's sound, and the
// show's start. The picture is read back from the frame, never from the window.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/picture.h"

struct CommandLine;

struct ToolShow {
    PictureTarget picture;  // what the show draws into
    PictureTarget frame;    // the picture in its place, where the frame is not the picture
    int width = 0, height = 0;  // the frame's
    double startMs = 0.0;       // how long ShowStart took, to the GL's finish
};

// 0 once the show has started; otherwise the status to end with, having said why on stderr
// as `program`: 2 for a size larger than the driver draws (its largest named), 1 when no
// window, GL context or target can be had.
int StartToolShow(ToolShow& tool, const char* program, int width, int height, bool withTrack);
// The frame (the picture in its place, black around it) as RGBA rows, bottom row first, into
// `pixels`, or, while a pixel pack buffer is bound, into that buffer from offset `pixels` on.
void ReadFrame(const ToolShow& tool, void* pixels);
// A list of host times in ms ("12000,30600"), each 0 to the show's length, appended to
// `times`; nothing, or what is wrong with the list ("30600x: not a show time ...").
std::optional<std::string> ReadShowTimes(const std::string& list, std::vector<uint32_t>& times);
// --from and --to, each a show time in the forms ParseShowTime reads, into `from` and `to`
// (in ms) where given; nothing, or the refusal's line. Their order is the caller's to judge.
std::optional<std::string> ReadShowRange(const CommandLine& line, double& from, double& to);
// How far a long run of frames has come, on one line of stderr rewritten at most twice a
// second: "PROGRAM: frame K of N, R frames/s, M:SS left". End() closes the line if it was shown.
class ProgressLine {
public:
    ProgressLine(const char* program, uint64_t total);
    void Drawn(uint64_t frames);  // frames of the run drawn so far
    void End();

private:
    using Clock = std::chrono::steady_clock;
    const char* program_;
    uint64_t total_;
    Clock::time_point started_ = Clock::now(), shown_ = started_;
};

// "--size WxH": the frame of the tools' pictures, as their usage tells it.
std::string SizeHelp();
