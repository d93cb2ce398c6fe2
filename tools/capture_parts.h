// A capture cut into parts that any scheduler can run apart: N consecutive ranges of whole
// GOPs (a key frame every `gop` frames), so that each part starts on a key frame of the
// whole and the parts' pictures join without re-encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct FrameRange {
    uint64_t first = 0, end = 0;  // frame indices of the capture, end excluded
};

// The K-th of N parts (K from 1) of a capture of `frames` frames: GOPs shared out as evenly
// as whole GOPs go, the last ending with the capture. Nothing when K is not within 1..N or
// N exceeds the capture's GOPs.
std::optional<FrameRange> PartRange(uint64_t frames, uint64_t gop, int k, int n);

// "K/N" as --part takes it, N from 1 to 9999: nothing, or why not.
std::optional<std::string> ReadPart(const std::string& text, int& k, int& n);

// Where part K of N of a capture into `out` goes: beside it, "OUT.part-K-of-N.mov".
std::string PartPath(const std::string& out, int k, int n);
