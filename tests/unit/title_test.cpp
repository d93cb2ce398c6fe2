// The title line: caption, two spaces, the time as a plain integer, two spaces, the frame
// rate in the stream's default six-significant-digit form.
#include <gtest/gtest.h>

#include "host/demo_host.h"
#include "show/description.h"
#include "tests/unit/fake_platform.h"

namespace {

TEST(Title, FormatsTimeAndFrameRate) {
    struct Case {
        uint32_t time;
        double fps;
        const wchar_t* tail;
    };
    const Case cases[] = {
        {12345, 60.0 / 1001.0 * 1000.0, L"  12345  59.9401"},
        {0, 0.0, L"  0  0"},
        {207000, 100.0, L"  207000  100"},
        {4294967295u, 1234567.0, L"  4294967295  1.23457e+06"},
        {1, 0.00001234, L"  1  1.234e-05"},
    };
    WindowContext window;
    window.caption = showCaption;
    for (const Case& c : cases) {
        ResetFake();
        UpdateTitle(window, c.time, c.fps);
        const std::wstring expected = std::wstring(L"-=> Tollenvarine - Korvex 2011 <=-") + c.tail;
        EXPECT_EQ(window.titleText, expected);
        ASSERT_EQ(fake.titles.size(), 1u);
        EXPECT_EQ(fake.titles[0], expected);
    }
    EXPECT_EQ(std::wstring(showCaption).size(), 34u);
}

}  // namespace
