// The variable editor's logic against the fake platform: the rows it fills from the show's
// variables, one table of typed values against what each commit does (value, previous,
// target, the cells shown, the beep), the number parsers and the bounded formatter, and
// pausing and resuming the clock, also across the 32-bit clock's wrap.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "host/demo_host.h"
#include "host/mixer.h"
#include "host/soundtrack.h"
#include "show/description.h"
#include "show/show.h"
#include "tests/unit/fake_platform.h"
#include "tweak/editor.h"

namespace {

// The show's effect with its four variables, as the show registers them.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFake();
        demoHost.effects.clear();
        demoHost.currentEffect = 0;
        RotX = 0, RotY = 45, RotZ = 0, dvf1 = 0;
        demoHost.effects.push_back(EffectOf(DescribeShow()));
        ShowInit();
    }
    void TearDown() override { demoHost.effects.clear(); }
};

TEST_F(Editor, FillsTheShowsFourVariablesAndLeavesTheOtherRowsEmpty) {
    struct Expected {
        const wchar_t* name;
        const wchar_t* value;
    };
    const Expected rows[] = {{L"RotX", L"0.000000"}, {L"RotY", L"45.000000"},
                             {L"RotZ", L"0.000000"}, {L"dvf1", L"0.000000"}};
    for (int r = 0; r < tweakRowCount; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const TweakRowView& view = FillTweakRow(r);
        EXPECT_EQ(tweakEditor.populating, 1);
        if (r < 4) {
            EXPECT_TRUE(view.boxEnabled);
            EXPECT_EQ(view.cells[cellValue], rows[r].value);
            EXPECT_EQ(view.cells[cellName], rows[r].name);
            EXPECT_EQ(view.cells[cellType], L"float");
            EXPECT_EQ(view.cells[cellMinimum], L"0.000000");
            EXPECT_EQ(view.cells[cellMaximum], L"360.000000");
            EXPECT_EQ(view.cells[cellOriginal], rows[r].value);
            EXPECT_EQ(view.cells[cellPrevious], rows[r].value);
        } else {
            EXPECT_FALSE(view.boxEnabled);
            for (const std::wstring& cell : view.cells) EXPECT_TRUE(cell.empty());
        }
    }
    FinishTweakFill();
    EXPECT_EQ(tweakEditor.populating, 0);

    // Without variables the first box stays enabled, and leaving it changes nothing.
    demoHost.effects[0].tweaks.clear();
    EXPECT_TRUE(FillTweakRow(0).boxEnabled);
    EXPECT_FALSE(FillTweakRow(1).boxEnabled);
    FinishTweakFill();
    EXPECT_FALSE(CommitTweakRow(0, L"12"));
}

// A beep takes effect with the next frame mixed: one frame, and it has begun.
bool Beeped() {
    int16_t frame[2];
    SoundtrackMix(frame, 1);
    const Mixer& mixer = SoundtrackMixer();
    return mixer.beepFrequency == 200 && mixer.beepFramesLeft == 44100 / 20 - 1;
}

TEST_F(Editor, CommitsATypedValueWhenItDiffers) {
    const float inf = INFINITY;
    struct Case {
        int row;
        std::wstring typed;
        bool commits;
        float value, previous;  // the record's afterwards (NaN compared as NaN)
        const wchar_t* box;     // the value cell afterwards
        const wchar_t* previousCell;
    };
    const std::wstring sixtyDigits(60, L'9');  // only 59 are read: 1e59, beyond a float
    const Case cases[] = {
        {1, L"90", true, 90, 45, L"90.000000", L"45.000000"},
        {1, L"90.000000", false, 90, 45, L"90.000000", L"45.000000"},  // tabbing through again
        {3, L"abc", false, 0, 0, L"0.000000", L"0.000000"},            // letters over 0
        {3, L"  -12abc", true, -12, 0, L"-12.000000", L"0.000000"},
        {0, sixtyDigits, true, inf, 0, L"inf", L"0.000000"},
        {2, L"nan", true, NAN, 0, L"nan", L"0.000000"},
        {2, L"nan", true, NAN, NAN, L"nan", L"nan"},  // a NaN never equals: commits again
        {1, L"1e39", true, inf, 90, L"inf", L"90.000000"},
        {4, L"7", false, 0, 0, L"", L""},  // a row without a variable
    };
    float* const targets[] = {&RotX, &RotY, &RotZ, &dvf1};
    for (int r = 0; r < tweakRowCount; ++r) FillTweakRow(r);
    FinishTweakFill();
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " typed " + std::string(c.typed.begin(), c.typed.end()));
        SoundtrackBeep(0, 0);
        EXPECT_EQ(CommitTweakRow(c.row, c.typed.c_str()), c.commits);
        EXPECT_EQ(Beeped(), c.commits);
        EXPECT_EQ(TweakRow(c.row).cells[cellValue], c.box);
        EXPECT_EQ(TweakRow(c.row).cells[cellPrevious], c.previousCell);
        if (c.row >= 4) continue;
        const TweakVariable& v = demoHost.effects[0].tweaks[c.row];
        const auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        EXPECT_TRUE(same(v.floatValue, c.value)) << v.floatValue;
        EXPECT_TRUE(same(v.floatPrevious, c.previous)) << v.floatPrevious;
        EXPECT_TRUE(same(*targets[c.row], c.value)) << "the scene's variable";
        EXPECT_EQ(v.floatOriginal, c.row == 1 ? 45.0f : 0.0f);
    }
}

TEST_F(Editor, EditsReportedWhileFillingAreIgnored) {
    FillTweakRow(1);
    SoundtrackBeep(0, 0);
    EXPECT_FALSE(CommitTweakRow(1, L"90"));
    EXPECT_EQ(tweakEditor.populating, 0);
    EXPECT_EQ(RotY, 45.0f);
    EXPECT_FALSE(Beeped());
    EXPECT_TRUE(CommitTweakRow(1, L"90")) << "once the fill is over, edits count";
}

TEST(EditorParsing, ParsesLikeTheRuntimeAndFormatsWithinItsBuffer) {
    struct FloatCase {
        const wchar_t* text;
        double value;
    };
    const FloatCase floats[] = {
        {L"  -12abc", -12},  {L"+.5", 0.5},    {L"\t3e2x", 300}, {L"1e39", 1e39},
        {L"1e400", HUGE_VAL}, {L"-1e400", -HUGE_VAL}, {L"1e-400", 0}, {L"5e-400", 0},
        {L"0.0001e400", HUGE_VAL}, {L"abc", 0}, {L"", 0}, {L"-", 0}, {L"-inf", -HUGE_VAL},
        // Exponents past what a long holds still read as overflow and underflow.
        {L"1e99999999999999999999", HUGE_VAL}, {L"1e-99999999999999999999", 0},
    };
    for (const FloatCase& c : floats) {
        EXPECT_EQ(ParseWideFloat(c.text), c.value) << std::wstring(c.text).size();
    }
    EXPECT_TRUE(std::isnan(ParseWideFloat(L"nan")));
    const std::pair<const wchar_t*, int32_t> ints[] = {
        {L" 42x", 42}, {L"-7", -7}, {L"+3", 3}, {L"99999999999", INT32_MAX},
        {L"-99999999999", INT32_MIN}, {L"abc", 0}, {L"1.9", 1}};
    for (const auto& [text, value] : ints) EXPECT_EQ(ParseWideInt(text), value);

    EXPECT_EQ(NearestFloat(1e39), INFINITY);
    EXPECT_EQ(NearestFloat(-1e39), -INFINITY);
    EXPECT_EQ(NearestFloat(double(FLT_MAX)), FLT_MAX);
    // Half a step above the largest float is a tie that rounds to even: infinity.
    EXPECT_EQ(NearestFloat(0x1.ffffffp127), INFINITY);
    EXPECT_EQ(NearestFloat(std::nextafter(0x1.ffffffp127, 0.0)), FLT_MAX);
    EXPECT_EQ(NearestFloat(0.1), 0.1f);

    wchar_t buffer[8];
    EXPECT_EQ(FormatWide(buffer, 8, L"%f", 12.5), 7u);
    EXPECT_EQ(std::wstring(buffer), L"12.5000") << "cut to the buffer, ended with a NUL";
    EXPECT_EQ(FormatWide(buffer, 8, L"%i%%", -42), 4u);
    EXPECT_EQ(std::wstring(buffer), L"-42%");
    wchar_t wide[65];
    FormatWide(wide, 65, L"%f", double(FLT_MAX));
    EXPECT_EQ(std::wstring(wide), L"340282346638528859811704183484516925440.000000");
}

TEST(EditorClock, PausingAndResumingMovesTheClockByThePause) {
    ResetFake();
    static SoundSample music;  // the mixer keeps pointing at it after the test
    music.pcm.assign(2 * 1000, 100);
    SoundtrackPlayFrom(&music, 0, 0.0);
    // A pause of 5000 ms, once in the clock's middle and once across its wrap.
    for (uint32_t pauseAt : {70000u, 0xFFFFF000u}) {
        demoHost = DemoHost();
        demoHost.clockBase = pauseAt - 12345;  // the show stood at 12345 ms
        fake.clock.assign({pauseAt, pauseAt + 5000});
        WindowMessage space;
        space.kind = MessageKind::Char;
        space.code = 32;
        HandleWindowMessage(space);
        EXPECT_EQ(demoHost.paused, 1);
        EXPECT_EQ(demoHost.pauseStart, pauseAt);
        EXPECT_TRUE(SoundtrackMixer().paused);
        HandleWindowMessage(space);  // Space again while paused: nothing, not even a clock reading
        EXPECT_EQ(fake.clock.size(), 1u);

        ResumeShowClock();
        EXPECT_EQ(demoHost.paused, 0);
        EXPECT_FALSE(SoundtrackMixer().paused);
        EXPECT_EQ(static_cast<uint32_t>(pauseAt + 5000 - demoHost.clockBase), 12345u)
            << "the show time at the resume is the show time at the pause";
    }
    demoHost = DemoHost();
}

TEST(EditorClock, AQuitTakenByTheEditorEndsTheShowWithoutOpeningItAgain) {
    // Escape in the main window while paused: the editor's loop takes the quit, and a key's
    // release reaches the frame loop before the quit posted again.
    ResetFake();
    static SoundSample music;
    music.pcm.assign(2 * 1000, 100);
    SoundtrackPlayFrom(&music, 0, 0.0);
    demoHost = DemoHost();
    demoHost.window.caption = showCaption;
    demoHost.showEndTime = showLengthMs;
    demoHost.clockBase = 70000 - 12345;
    // The pause, the paused frame, the quit, the frame drawn on the way out, one to spare.
    fake.clock = {70000, 70100, 75000, 75016, 75033};
    WindowMessage space;
    space.kind = MessageKind::Char;
    space.code = 32;
    HandleWindowMessage(space);
    fake.editorLoop = [] {
        if (fake.editorOpens > 1) return;  // opened again: the fault this test is about
        WindowMessage release;
        release.kind = MessageKind::KeyDown;
        fake.queue.push_back(release);
        EndPauseForQuit();
        PostDemoQuit();
    };
    RunFrameLoop(demoHost);
    EXPECT_EQ(fake.editorOpens, 1);
    EXPECT_EQ(demoHost.paused, 0);
    EXPECT_TRUE(SoundtrackMixer().paused) << "nothing of the music sounds again";
    // The one frame drawn on the way out stands where the show was paused, not 5 s on.
    ASSERT_EQ(fake.titles.size(), 1u);
    EXPECT_EQ(fake.titles[0].rfind(std::wstring(showCaption) + L"  12361  ", 0), 0u);
    demoHost = DemoHost();
}

}  // namespace
