#include "tools/capture_parts.h"

#include <algorithm>

#include "host/command_line.h"

std::optional<FrameRange> PartRange(uint64_t frames, uint64_t gop, int k, int n) {
    const uint64_t gops = gop == 0 ? 0 : (frames + gop - 1) / gop;
    if (n < 1 || k < 1 || k > n || uint64_t(n) > gops) return std::nullopt;
    const uint64_t from = gops * uint64_t(k - 1) / uint64_t(n), to = gops * uint64_t(k) / uint64_t(n);
    return FrameRange{from * gop, std::min(to * gop, frames)};
}

std::optional<std::string> ReadPart(const std::string& text, int& k, int& n) {
    const size_t slash = text.find('/');
    long whole = 0, part = 0;
    if (slash == std::string::npos || !ReadWholeNumber(text.substr(slash + 1), 1, 9999, whole) ||
        !ReadWholeNumber(text.substr(0, slash), 1, whole, part)) {
        return "--part " + text + ": takes K/N, N from 1 to 9999 and K from 1 to N";
    }
    k = static_cast<int>(part);
    n = static_cast<int>(whole);
    return std::nullopt;
}

std::string PartPath(const std::string& out, int k, int n) {
    return out + ".part-" + std::to_string(k) + "-of-" + std::to_string(n) + ".mov";
}
