// The show time that --from accepts: seconds with a fraction, or minutes and seconds, from
// 0 to 207 s, and nothing else. Pure parsing: no GL.
#include <gtest/gtest.h>

#include <string>

#include "show/show_time.h"

namespace {

TEST(SeekTime, ReadsSecondsOrMinutesAndSecondsWithinTheShow) {
    const std::pair<const char*, double> good[] = {
        {"95", 95000},   {"95.5", 95500},  {"0", 0},          {"207", 207000},
        {"1:35", 95000}, {"3:00.25", 180250}, {"0:05", 5000}, {"1:5", 65000},
        {"03:27", 207000},
    };
    for (const auto& [text, ms] : good) {
        double value = -1;
        EXPECT_TRUE(ParseShowTime(text, value)) << text;
        EXPECT_DOUBLE_EQ(value, ms) << text;
    }
    // Digits beyond what a double holds are not a time, not zero.
    const std::string huge(400, '9');
    for (const char* bad : {huge.c_str(), "", "-1", "207.001", "208", "3:28", "1:60", "abc", "1e2", " 95",
                            "95 ", "1:", ":30", "1.5:00", "1:2:3", "95.", ".5", "0x10", "nan"}) {
        double value = -1;
        EXPECT_FALSE(ParseShowTime(bad, value)) << '"' << bad << '"';
        EXPECT_EQ(value, -1) << "untouched for " << bad;
    }
}

}  // namespace
