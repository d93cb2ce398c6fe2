// The frame loop against a scripted clock and message queue: when effects start and render,
// when the show ends, how the frame rate is measured, and what the paused state skips.
#include <gtest/gtest.h>

#include <vector>

#include "host/demo_host.h"
#include "show/description.h"
#include "tests/unit/fake_platform.h"

namespace {

struct Calls {
    std::vector<std::string> log;  // "start" or "render <elapsed>"
};
Calls calls;

void RecordStart() { calls.log.push_back("start"); }
void RecordRender(double elapsed) {
    calls.log.push_back("render " + std::to_string(static_cast<long long>(elapsed)));
}

Effect TestEffect(uint32_t start, uint32_t end) {
    Effect effect;
    effect.startTime = start;
    effect.endTime = end;
    effect.start = RecordStart;
    effect.render = RecordRender;
    return effect;
}

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFake();
        calls = Calls();
        host = DemoHost();
        host.window.caption = showCaption;
        host.showEndTime = showLengthMs;
    }
    void Run(std::initializer_list<uint32_t> readings) {
        fake.clock.assign(readings.begin(), readings.end());
        RunFrameLoop(host);
    }
    DemoHost host;
};

using Log = std::vector<std::string>;

TEST_F(FrameLoop, StartsInFirstIterationAndRendersFromTheSecond) {
    host.effects.push_back(TestEffect(0, 400000));
    Run({0, 16, 33});
    EXPECT_EQ(calls.log, (Log{"start", "render 16", "render 33"}));
    EXPECT_EQ(fake.swaps, 3);
}

TEST_F(FrameLoop, LateEffectWaitsForItsStartAndGetsTimeSinceIt) {
    host.effects.push_back(TestEffect(0, 400000));
    host.effects.push_back(TestEffect(100, 400000));
    Run({0, 99, 100, 150});
    EXPECT_EQ(calls.log, (Log{"start", "render 99", "render 100", "start", "render 150",
                              "render 50"}));
    EXPECT_EQ(host.currentEffect, 1u);
}

TEST_F(FrameLoop, EndTimeIsInclusive) {
    host.effects.push_back(TestEffect(0, 500));
    Run({0, 500, 501, 502});
    EXPECT_EQ(calls.log, (Log{"start", "render 500"}));
}

TEST_F(FrameLoop, QuitIsPostedStrictlyAfterTheEndTimeAndThatFrameStillRuns) {
    host.effects.push_back(TestEffect(0, 400000));
    fake.clock = {0, 207000};
    // Keep the script going so that only the host's own post can end the loop.
    fake.clock.push_back(207001);
    fake.clock.push_back(207002);
    RunFrameLoop(host);
    EXPECT_EQ(fake.quitPosts, 1);  // 207000 posts nothing, 207001 posts once
    EXPECT_EQ(calls.log, (Log{"start", "render 207000", "render 207001"}));
    EXPECT_EQ(fake.swaps, 3);
    EXPECT_EQ(fake.titles.size(), 3u);
    EXPECT_EQ(fake.clock.size(), 1u);  // the loop ended on the quit, before 207002
}

TEST_F(FrameLoop, EmptyEffectListStillTitlesQuitsAndSwaps) {
    Run({0, 207001, 207002});
    EXPECT_EQ(fake.titles.size(), 2u);
    EXPECT_EQ(fake.quitPosts, 1);
    EXPECT_EQ(fake.swaps, 2);
}

TEST_F(FrameLoop, ShowTimeWrapsWithTheClock) {
    host.effects.push_back(TestEffect(0, 400000));
    host.clockBase = 0xFFFFFF00u;
    Run({0xFFFFFF00u, 0x00000100u});
    EXPECT_EQ(calls.log, (Log{"start", "render 512"}));
}

TEST_F(FrameLoop, FrameRateNeedsStrictlyMoreThanASecond) {
    struct Case {
        uint32_t lastReading;
        double fps;
    };
    for (const Case& c : {Case{1000, 0.0}, Case{1001, 2.0 / 1001.0 * 1000.0}}) {
        SetUp();
        Run({0, c.lastReading});
        EXPECT_DOUBLE_EQ(host.fps, c.fps) << c.lastReading;
        EXPECT_EQ(host.frameCount, c.fps == 0.0 ? 2u : 0u) << c.lastReading;
    }
}

TEST_F(FrameLoop, SixtyFramesIn1001MsAndTheCountRestarts) {
    std::vector<uint32_t> readings;
    for (uint32_t i = 0; i < 59; ++i) readings.push_back(i * 16);  // up to 928 ms
    readings.push_back(1001);
    readings.push_back(1010);
    fake.clock.assign(readings.begin(), readings.end());
    RunFrameLoop(host);
    EXPECT_DOUBLE_EQ(host.fps, 60.0 / 1001.0 * 1000.0);
    EXPECT_EQ(host.lastFpsTime, 1001u);
    EXPECT_EQ(host.frameCount, 1u);
    EXPECT_EQ(fake.titles.back(), std::wstring(showCaption) + L"  1010  59.9401");
}

TEST_F(FrameLoop, PausedSkipsEverythingButCountingAndOpensTheEditor) {
    host.effects.push_back(TestEffect(0, 400000));
    host.paused = 1;
    fake.clock = {0, 500, 208000, 208500};
    RunFrameLoop(host);
    EXPECT_TRUE(calls.log.empty());
    EXPECT_TRUE(fake.titles.empty());
    EXPECT_EQ(fake.quitPosts, 0);  // no end-of-show test while paused
    EXPECT_EQ(fake.editorOpens, 4);
    EXPECT_EQ(fake.swaps, 4);
    EXPECT_DOUBLE_EQ(host.fps, 3.0 / 208000.0 * 1000.0);  // measured at 208000
    EXPECT_EQ(host.frameCount, 1u);

    SetUp();
    host.paused = 1;
    fake.editorVisible = true;  // an open editor is not opened again
    Run({0, 10});
    EXPECT_EQ(fake.editorOpens, 0);
}

TEST_F(FrameLoop, TakesAtMostOneMessagePerIteration) {
    WindowMessage letter;
    letter.kind = MessageKind::Char;
    letter.code = 'a';
    fake.queue = {letter, letter, letter};
    Run({0, 1, 2, 3});
    EXPECT_EQ(fake.dispatched.size(), 3u);
    EXPECT_EQ(fake.swaps, 4);
    EXPECT_EQ(fake.quitPosts, 0);  // a letter does nothing
}

TEST_F(FrameLoop, EscapeAndClosingEndTheShowOtherKeysDoNot) {
    struct Case {
        MessageKind kind;
        uint32_t code;
        bool quits;
    };
    const Case cases[] = {
        {MessageKind::Char, 27, true},      {MessageKind::Close, 0, true},
        {MessageKind::Destroy, 0, true},    {MessageKind::Char, 'q', false},
        {MessageKind::KeyDown, 27, false},  {MessageKind::Size, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        WindowMessage message;
        message.kind = c.kind;
        message.code = c.code;
        fake.queue = {message};
        fake.clock = {0, 1, 2, 3, 4};
        RunFrameLoop(host);
        EXPECT_EQ(fake.quitPosts, c.quits ? 1 : 0) << static_cast<int>(c.kind) << " " << c.code;
        // After a quit the loop ends at the next iteration's check.
        EXPECT_EQ(fake.swaps, c.quits ? 1 : 5) << static_cast<int>(c.kind);
    }
}

}  // namespace
