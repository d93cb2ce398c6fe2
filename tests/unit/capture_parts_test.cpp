// The parts of a capture: whole GOPs, consecutive, covering every frame once.
#include <gtest/gtest.h>

#include <vector>

#include "tools/capture_parts.h"

namespace {

TEST(CaptureParts, RangesOfWholeGopsCoverTheCaptureOnce) {
    const struct {
        uint64_t frames, gop;
        int n;
        std::vector<FrameRange> parts;  // what K = 1..N give
    } cases[] = {
        {120, 30, 2, {{0, 60}, {60, 120}}},                 // even
        {125, 30, 2, {{0, 60}, {60, 125}}},                 // 5 GOPs: the last part's short GOP
        {150, 30, 4, {{0, 30}, {30, 60}, {60, 90}, {90, 150}}},  // 5 GOPs in 4
        {10, 30, 1, {{0, 10}}},                              // less than a GOP, whole
        {60, 1, 3, {{0, 20}, {20, 40}, {40, 60}}},           // a key frame every frame
    };
    for (const auto& c : cases) {
        for (int k = 1; k <= c.n; ++k) {
            const auto range = PartRange(c.frames, c.gop, k, c.n);
            ASSERT_TRUE(range) << c.frames << " frames, part " << k << " of " << c.n;
            EXPECT_EQ(range->first, c.parts[k - 1].first) << c.frames << " frames, part " << k;
            EXPECT_EQ(range->end, c.parts[k - 1].end) << c.frames << " frames, part " << k;
            EXPECT_EQ(range->first % c.gop, 0u) << "a part starts on a key frame";
        }
    }
    // K out of 1..N, and more parts than GOPs.
    EXPECT_FALSE(PartRange(120, 30, 0, 2));
    EXPECT_FALSE(PartRange(120, 30, 3, 2));
    EXPECT_FALSE(PartRange(120, 30, 1, 5)) << "5 parts of 4 GOPs";
}

TEST(CaptureParts, ReadsKOfN) {
    int k = 0, n = 0;
    EXPECT_FALSE(ReadPart("2/3", k, n));
    EXPECT_EQ(k, 2);
    EXPECT_EQ(n, 3);
    for (const char* bad : {"0/3", "4/3", "3", "/3", "1/", "1/0", "a/b", "1/3/4", "1/10000"}) {
        EXPECT_TRUE(ReadPart(bad, k, n)) << bad;
    }
    EXPECT_EQ(PartPath("show.mp4", 2, 3), "show.mp4.part-2-of-3.mov");
}

}  // namespace
