// The C library's reading and writing of doubles, which the web build uses for lack of the
// standard's, against the standard's own on the same text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/float_chars.h"

namespace {

TEST(FloatChars, ReadsAsFromCharsDoes) {
    const char* const texts[] = {
        "0",     "95",   "95.5",    "-3.25",  ".5",     "5.",    "1e3",     "1e",     "2.5e-3x",
        "1e400", "1e-400", "-1e400", "inf",   "-Infinity", "nan", "0x1p3",  "-0x10",  "",
        "-",     "+1",   " 1",      "e5",     ".",      "1.5.2", "123456789012345678901234567890",
        "4.9406564584124654e-324",  "12abc",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        const char* last = text + std::strlen(text);
        double want = 42.0, got = 42.0;
        const auto expected = std::from_chars(text, last, want);
        const auto result = ReadDoubleC(text, last, got);
        EXPECT_EQ(result.ec, expected.ec);
        EXPECT_EQ(result.ptr - text, expected.ptr - text);
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " against " << want;
        }
    }
}

TEST(FloatChars, WritesAsToCharsDoes) {
    const double values[] = {0.0, -0.0, 1.5, -2.25, 1e300, 1e-7, 0.1234565, 1.0 / 0.0, -1.0 / 0.0};
    for (const double value : values) {
        SCOPED_TRACE(value);
        for (const size_t room : {400, 9, 4}) {
            char want[400] = {}, got[400] = {};
            const auto expected =
                std::to_chars(want, want + room, value, std::chars_format::fixed, 6);
            const auto result = WriteFixedC(got, got + room, value, 6);
            EXPECT_EQ(result.ec, expected.ec) << room << " characters of room";
            if (expected.ec == std::errc()) {
                EXPECT_EQ(std::string(got, result.ptr), std::string(want, expected.ptr));
            }
        }
    }
}

}  // namespace
