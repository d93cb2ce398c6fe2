// The end-to-end judges' rules (judge.h), case by case: what passes, what fails by one mark
// or one frame beyond a bound, a stall being mended, missing marks, fades heard and seen.
#include "tests/support/judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Marks heard at 5 s + second + offset into a recording.
std::vector<Mark> MarksAt(int first, const std::vector<double>& offsetsMs) {
    std::vector<Mark> marks;
    for (size_t i = 0; i < offsetsMs.size(); ++i) {
        const int second = first + static_cast<int>(i);
        marks.push_back({5.0 + second + offsetsMs[i] / 1000.0, second});
    }
    return marks;
}

std::vector<Mark> Joined(std::vector<Mark> a, const std::vector<Mark>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<double> Steady(size_t count, double ms = 0.0) { return std::vector<double>(count, ms); }

std::vector<double> With(std::vector<double> offsets, size_t at, double ms) {
    offsets[at] = ms;
    return offsets;
}

// The full run's rule: in step with the first mark within 40 ms, a lone mark up to 200 ms
// out while a move mends a stall, 180 marks from second 1 to 193.
MarkRule FullRun(int moves) {
    MarkRule r;
    r.from = 1, r.to = 193, r.boundMs = 40, r.stallMs = 200, r.moves = moves, r.atLeast = 180;
    return r;
}
// The music sync test's: within 40 ms of the mean over seconds 18 to 21, from second 23 on.
MarkRule Sync(bool settled = false) {
    MarkRule r;
    r.from = 23, r.zero = MarkZero::MeanBefore, r.meanFrom = 18, r.meanTo = 22, r.boundMs = 40, r.atLeast = 8;
    r.settled = settled;
    return r;
}
// The sound test's: second k due at 4000 + 1000 k ms on the show clock, within 60 ms, seconds
// 1 to 4 without a gap. Recording time less 1000 ms is show time, so second k at 5 s + k
// is due there.
MarkRule Sound() {
    MarkRule r;
    r.from = 1, r.through = 4, r.zero = MarkZero::ShowClock, r.startMs = 4000, r.shiftMs = -1000, r.boundMs = 60;
    return r;
}

struct MarksCase {
    const char* what;
    std::vector<Mark> marks;
    MarkRule rule;
    bool passes;
};

TEST(JudgeMarks, KeepsEachTestsRule) {
    const auto run = Steady(193, 10.0);
    auto drift = Steady(193);
    for (size_t i = 0; i < drift.size(); ++i) drift[i] = -0.29 * static_cast<double>(i);  // -56 ms at the end
    MarkRule parted = FullRun(0);
    parted.clocks = {{100.0, 100.0}, {300.0, 300.058}};  // the show clock gained 0.29 ms a second
    const auto sync = Steady(30);
    auto moved = sync;  // 100 ms later from second 23 on
    std::fill(moved.begin() + 5, moved.end(), 100.0);
    MarkRule settled = Sync(true), unsettled = Sync(false);
    const std::vector<MarksCase> cases = {
        {"the full run in step", MarksAt(1, run), FullRun(0), true},
        {"a mark 39.9 ms out", MarksAt(1, With(run, 50, 49.9)), FullRun(0), true},
        {"a mark 40.1 ms out with no move", MarksAt(1, With(run, 50, 50.1)), FullRun(0), false},
        {"a stall being mended", MarksAt(1, With(run, 50, 150.0)), FullRun(1), true},
        {"a stall beyond 200 ms", MarksAt(1, With(run, 50, 210.1)), FullRun(1), false},
        {"two marks out in a row", MarksAt(1, With(With(run, 50, 90.0), 51, 90.0)), FullRun(2), false},
        {"the run ends in a stall", MarksAt(1, With(run, 192, 90.0)), FullRun(1), false},
        {"179 marks", MarksAt(1, Steady(179)), FullRun(0), false},
        {"the onset's click read as second 0", MarksAt(0, With(Steady(194), 0, 300.0)), FullRun(0), true},
        {"the clocks parted with the music", MarksAt(1, drift), parted, true},
        {"the music drifted on its own", MarksAt(1, drift), FullRun(0), false},
        {"in step after the dropout", MarksAt(18, sync), Sync(), true},
        {"one mark 40.1 ms after the dropout", MarksAt(18, With(sync, 10, 40.1)), Sync(), false},
        {"two marks before the dropout", MarksAt(20, Steady(28)), Sync(), false},
        {"seven marks after the dropout", MarksAt(18, Steady(12)), Sync(), false},
        {"settled 100 ms away", MarksAt(18, moved), settled, true},
        {"not settled", MarksAt(18, moved), unsettled, false},
        {"the start on the show clock", MarksAt(0, {500.0, 59.9, -59.9, 0.0, 10.0, 0.0}), Sound(), true},
        {"a mark 60.1 ms late", MarksAt(1, {0.0, 60.1, 0.0, 0.0}), Sound(), false},
        {"a missing second", Joined(MarksAt(1, {0.0, 0.0}), MarksAt(4, {0.0})), Sound(), false},
        {"the marks end early", MarksAt(1, {0.0, 0.0, 0.0}), Sound(), false},
        {"no marks", {}, Sound(), false},
    };
    for (const MarksCase& c : cases) {
        const MarkVerdict v = JudgeMarks(c.marks, c.rule);
        EXPECT_EQ(v.fault.empty(), c.passes) << c.what << ": " << v.fault;
    }
}

TEST(JudgeMarks, ReportsOffsetsStallsAndParting) {
    const MarkVerdict v = JudgeMarks(MarksAt(1, With(Steady(193, 10.0), 99, 130.0)), FullRun(1));
    ASSERT_EQ(v.stalls.size(), 1u);
    EXPECT_EQ(v.stalls[0].second, 100);
    EXPECT_NEAR(v.stalls[0].ms, 120.0, 1e-6);
    EXPECT_NEAR(v.worstMs, 0.0, 1e-6);
    MarkRule parted = FullRun(0);
    parted.clocks = {{100.0, 100.0}, {200.0, 200.010}, {300.0, 300.004}};
    EXPECT_NEAR(JudgeMarks(MarksAt(1, Steady(193)), parted).partedMs, 4.0, 1e-6);
}

TEST(Place, TakesTheTightestBounds) {
    // 4410 bytes are 25 ms of sound; the title's 1000 ms read at 1003 ms and 2000 at 2001.
    const Placing p = Place({{10000.0, 0}, {35000.0, 4410}, {50000.0, 4410}},
                            {{1003000.0, 1000}, {2001000.0, 2000}});
    ASSERT_TRUE(p.found);
    EXPECT_NEAR(p.recordingStartMs, 10.0, 1e-9);
    EXPECT_NEAR(p.showZeroMs, 1.0, 1e-9);
    EXPECT_FALSE(Place({{10000.0, 0}}, {{1003000.0, 1000}}).found);
}

// What the sink records from --from 200: the position track from its second 195, heard
// `musicDelayMs` after its place on the show clock (second k at 4016.7 + 1000 k ms), at the
// volumes that frames of 58 to 70 ms from 199980 ms (or those of `titles`) set, `fadeDelayMs` after their frames;
// inside the fade `scale` times as loud, the frame at 203000 ms `error` louder, and not yet
// silent until `lingerMs` after the last frame. The recording starts at show time 199000.
struct FadeRecording {
    std::vector<double> titles;
    std::vector<int16_t> frames;
};
struct Heard {
    double musicDelayMs, fadeDelayMs, scale = 1, error = 0, lingerMs = 0;
    // The frames' show times, if not every 58 to 70 ms: a page on a software renderer's.
    std::vector<double> titles = {};
    double gapMs = 0;  // where the output ran dry for 60 ms, if it did
};
double VolumeAt(const std::vector<double>& titles, double ms) {
    const auto next = std::upper_bound(titles.begin(), titles.end(), ms);
    if (next == titles.begin()) return 1.0;
    const double o = *(next - 1) - 184033.3;
    if (o <= 18000) return 1.0;
    return std::clamp(static_cast<int>(255 - (o - 18000) / 2000 * 255), 0, 255) / 255.0;
}
FadeRecording Recorded(const Heard& h) {
    static const std::vector<int16_t> track = PositionTrackFrames(195, 12);
    FadeRecording r;
    const double lengths[] = {58, 66, 61, 70, 63};
    for (double t = 199980; t <= 207060; t += lengths[r.titles.size() % 5]) r.titles.push_back(t);
    if (!h.titles.empty()) r.titles = h.titles;
    const double odd = *std::lower_bound(r.titles.begin(), r.titles.end(), 203000.0);
    for (size_t n = 0; n < 8 * 44100; ++n) {
        const double show = 199000 + static_cast<double>(n) / 44.1;
        const auto at = std::llround((show - h.musicDelayMs - 4016.7 - 195000) * 44.1);
        const double set = show - h.fadeDelayMs;
        double gain = VolumeAt(r.titles, set);
        if (gain > 0 && gain < 1) gain *= h.scale;
        if (set >= odd && set < odd + 58) gain += h.error;
        if (gain == 0 && VolumeAt(r.titles, set - h.lingerMs) > 0) gain = 0.01;
        const double x = at >= 0 && 2 * at < static_cast<long long>(track.size()) ? track[2 * at] : 0;
        if (show >= h.gapMs && show < h.gapMs + 60) gain = 0;
        const auto sample = static_cast<int16_t>(std::lround(x * gain));
        r.frames.insert(r.frames.end(), {sample, sample});
    }
    return r;
}

TEST(JudgeHeardFade, FindsTheFadeAgainstTheMusic) {
    // A run of the page in Chromium on the software renderer: frames most of a second long.
    const std::vector<double> pageFrames = {200000, 200043, 200384, 200405, 201284, 201978,
                                            202782, 203479, 204266, 204934, 205478};
    const struct {
        const char* what;
        Heard heard;
        double withinMs;
        bool passes;
    } cases[] = {
        {"heard with its frames, all 75 ms late", {75, 75}, 10, true},
        {"heard with its frames, all 200 ms late", {200, 200}, 10, true},
        {"8 ms after the music", {75, 83}, 10, true},
        {"14 ms after the music", {75, 89}, 10, false},
        {"a frame late", {75, 138}, 10, false},
        {"a frame late, within 110 ms", {75, 138}, 110, true},
        {"a page's frames, heard 104 ms after the music, through a dropout",
         {-16, 88, 1, 0, 0, pageFrames, 202530}, 110, true},
        {"a page's frames, heard 124 ms after the music", {-16, 108, 1, 0, 0, pageFrames}, 110, false},
        {"3 % quiet throughout the fade", {75, 75, 0.97}, 10, true},
        {"a frame heard 0.049 loud", {75, 75, 1, 0.049}, 10, true},
        {"a frame heard 0.0515 loud", {75, 75, 1, 0.0515}, 10, false},
        {"silent 200 ms late", {75, 75, 1, 0, 200}, 10, false},
    };
    for (const auto& c : cases) {
        const FadeRecording r = Recorded(c.heard);
        const HeardFade v = JudgeRecordedFade(r.frames, 199000, 4016.7, r.titles, c.withinMs);
        EXPECT_EQ(v.fault.empty(), c.passes) << c.what << ": " << v.fault << " (" << v.offsetMs << " ms)";
    }
    const FadeRecording r = Recorded({75, 125});
    const HeardFade v = JudgeRecordedFade(r.frames, 199000, 4016.7, r.titles, 60);
    EXPECT_NEAR(v.musicOffsetMs, 75, 1);
    EXPECT_NEAR(v.offsetMs, 50, 2);
    EXPECT_NEAR(v.full, 0.3 / std::sqrt(2.0), 0.01);
    EXPECT_GE(v.endFirstMs, 204000);
    EXPECT_LT(v.endFirstMs, 204070);
    EXPECT_FALSE(v.steps.empty());
}

// A live show moved by its keys, as a recording of the position track would hear it: the
// show at show time 8000 when the recording starts (wall 1000 s), three moves 4 s apart, each
// key pressed `keyToMoveMs` before the move is made, the music crossing over from its place
// to the new one where the move is made, and titles every 17 ms.
struct Moves {
    double crossoverFrames = 441;  // 0: cut
    double gapMs = 0;              // silence after each move, before the music goes on
    double lateMs = 0;             // the music after each move this much behind its place
    double titleExtraMs = 0;       // the title jumps this much further than the key asks
};
struct MovesHeard {
    std::vector<int16_t> frames;
    std::vector<WallReading> lengths, titles;
    std::vector<KeyPress> keys;
};
MovesHeard MovedShow(const Moves& m) {
    static const std::vector<int16_t> track = PositionTrackFrames(0, 60);
    const double steps[] = {10000, 10000, -10000};
    const double startWallMs = 1000000, keyToMoveMs = 120;
    MovesHeard h;
    // Show time at each wall ms since the recording's start: 8000 on, plus the moves.
    const auto showAt = [&](double sinceMs, double extra) {
        double show = 8000 + sinceMs;
        for (int k = 0; k < 3; ++k) {
            if (sinceMs >= 4000.0 * (k + 1)) show += steps[k] + extra;
        }
        return show;
    };
    const double sinceEnd = 16000;
    for (double t = 0; t < sinceEnd; t += 17) {
        h.titles.push_back({(startWallMs + t + 5) * 1000.0, std::floor(showAt(t, m.titleExtraMs))});
        h.lengths.push_back({(startWallMs + t) * 1000.0, std::floor(t * 44.1) * 4});
    }
    for (int k = 0; k < 3; ++k) h.keys.push_back({startWallMs + 4000.0 * (k + 1) - keyToMoveMs, steps[k]});
    const auto trackFrame = [&](double show, double late) {
        const auto at = std::llround((show - late - 4016.7) * 44.1);
        return at >= 0 && 2 * at < static_cast<long long>(track.size()) ? track[2 * at] : 0;
    };
    for (size_t n = 0; n < static_cast<size_t>(sinceEnd * 44.1); ++n) {
        const double t = n / 44.1;
        const int moved = std::min(3, static_cast<int>(t / 4000));
        const double since = t - 4000.0 * moved;  // ms since the last move
        const double late = moved > 0 ? m.lateMs : 0;
        double x = trackFrame(showAt(t, 0), late);
        if (moved > 0 && since * 44.1 < m.crossoverFrames) {
            const double old = trackFrame(showAt(t, 0) - steps[moved - 1], 0);
            const double share = since * 44.1 / m.crossoverFrames;
            x = x * share + old * (1 - share);
        }
        if (moved > 0 && since < m.gapMs) x = 0;
        const auto sample = static_cast<int16_t>(std::lround(x));
        h.frames.insert(h.frames.end(), {sample, sample});
    }
    return h;
}

TEST(JudgeHeardMoves, InStepWithoutAGapOrAClick) {
    const struct {
        const char* name;
        Moves moves;
        const char* fault;  // what the verdict names; empty: none
    } cases[] = {
        {"crossing over, in step", {}, ""},
        {"the music a frame behind after the moves", {.lateMs = 70}, "ms off after it"},
        {"cut, not crossed over", {.crossoverFrames = 0}, "clicks"},
        {"a gap of 30 ms at each move", {.gapMs = 30}, "stops"},
        {"the title two seconds past the key's step", {.titleExtraMs = 2000}, "jumped"},
    };
    for (const auto& c : cases) {
        const MovesHeard h = MovedShow(c.moves);
        const HeardMoves v = JudgeHeardMoves(h.frames, h.lengths, h.titles, h.keys, 4016.7, 60.0);
        if (*c.fault == 0) {
            EXPECT_EQ(v.fault, "") << c.name;
            ASSERT_EQ(v.moves.size(), 3u) << c.name;
            for (const HeardMove& move : v.moves) {
                EXPECT_GE(move.marks, 2) << c.name;
                EXPECT_LT(move.worstMarkMs, 10.0) << c.name;
                EXPECT_NEAR(move.keyToTitleMs, 120 + 5, 17) << c.name;
            }
        } else {
            EXPECT_NE(v.fault.find(c.fault), std::string::npos) << c.name << ": " << v.fault;
        }
    }
}

TEST(JudgeHeardBeep, WithinItsBoundOfTheCommit) {
    const struct {
        double onsetMs;
        bool passes;
    } cases[] = {{1003, true}, {1000, true}, {1010, true}, {1010.5, false}, {991, true}, {989, false}};
    for (const auto& c : cases) {
        const HeardBeep b = JudgeHeardBeep(c.onsetMs, 1000, 10);
        EXPECT_EQ(b.fault.empty(), c.passes) << c.onsetMs << ": " << b.fault;
    }
    EXPECT_DOUBLE_EQ(JudgeHeardBeep(1006, 1000, 10).offsetMs, 6);
    std::vector<int16_t> frames(2 * 441, 0);
    frames.insert(frames.end(), {200, 200, 400, 400});
    EXPECT_NEAR(*SoundOnsetMs(frames), 442 / 44.1, 1e-9);
    EXPECT_FALSE(SoundOnsetMs(std::vector<int16_t>(100, 300)));
}

TEST(JudgeMusicStart, StartsWithTheFrame) {
    const std::vector<double> titles = {0, 0, 2500, 2520, 4000, 6400, 6530, 6560};
    const auto heard = [](double from, double before) {
        std::vector<Level> e;
        for (double b = 0; b < 9000; b += 20) e.push_back({b, b >= from ? 0.3 : before});
        return e;
    };
    const MusicStart s = JudgeMusicStart(titles, heard(6560, 0), 50);
    EXPECT_TRUE(s.fault.empty()) << s.fault;
    EXPECT_EQ(s.setupMs, 2500);
    EXPECT_EQ(s.startedMs, 6530);
    EXPECT_EQ(s.onsetMs, 6560);
    EXPECT_FALSE(JudgeMusicStart(titles, heard(6760, 0), 50).fault.empty());    // 230 ms late
    EXPECT_FALSE(JudgeMusicStart(titles, heard(6460, 0), 50).fault.empty());    // 70 ms early
    EXPECT_FALSE(JudgeMusicStart(titles, heard(6560, 0.002), 50).fault.empty());  // sound before
    EXPECT_FALSE(JudgeMusicStart({0, 2500, 6000}, heard(6560, 0), 50).fault.empty());
}

TEST(JudgeFadeTogether, HalfWithinFiveFramesAndGoneWithinTwo) {
    // Full, then at 40 % from frame HALF on, then at 0.5 % from frame GONE on.
    const auto fade = [](int half, int gone) {
        std::vector<double> v;
        for (int i = 0; i < 60; ++i) v.push_back(i < half ? 100.0 : i < gone ? 40.0 : 0.5);
        return v;
    };
    const struct {
        const char* what;
        std::vector<double> picture, sound;
        bool passes;
    } cases[] = {
        {"together", fade(20, 40), fade(20, 40), true},
        {"half five frames apart", fade(20, 40), fade(25, 40), true},
        {"half six frames apart", fade(20, 40), fade(26, 40), false},
        {"gone two frames apart", fade(20, 40), fade(20, 42), true},
        {"gone three frames apart", fade(20, 40), fade(20, 43), false},
        {"the sound does not fade", fade(20, 40), Steady(60, 100.0), false},
    };
    for (const auto& c : cases) {
        const FadeTogether v = JudgeFadeTogether(c.picture, c.sound);
        EXPECT_EQ(v.fault.empty(), c.passes) << c.what << ": " << v.fault;
    }
    EXPECT_EQ(FirstBelow(fade(20, 40), 0.5), 20);
    EXPECT_EQ(FirstBelow(fade(20, 40), 0), 40);
}

TEST(Envelope, IsTheLeftChannelsRmsByStep) {
    std::vector<int16_t> frames;
    for (int n = 0; n < 2000; ++n) {
        frames.push_back(n < 882 ? 16384 : -8192);  // left: half, then a quarter of full scale
        frames.push_back(32767);                    // right: ignored
    }
    const std::vector<Level> e = Envelope(frames, 882, 20.0, 100.0);
    ASSERT_EQ(e.size(), 2u);  // the last, partial step is left out
    EXPECT_NEAR(e[0].rms, 0.5, 1e-9);
    EXPECT_NEAR(e[1].rms, 0.25, 1e-9);
    EXPECT_EQ(e[1].ms, 120.0);
}

}  // namespace

namespace {

TEST(ComparePictures, PsnrAndTheShareWithinTheTolerance) {
    const std::vector<uint8_t> grey(300, 100);  // 100 pixels
    const auto changed = [&](size_t channel, int by) {
        std::vector<uint8_t> p = grey;
        p[channel] = static_cast<uint8_t>(p[channel] + by);
        return p;
    };
    std::vector<uint8_t> allUp = grey;
    for (uint8_t& c : allUp) ++c;
    struct Case {
        const char* what;
        std::vector<uint8_t> other;
        double psnr, share;
        int largest;
    } cases[] = {
        {"the same", grey, INFINITY, 100, 0},
        {"one channel 4 apart: within", changed(7, 4), 10 * std::log10(65025.0 * 300 / 16), 100, 4},
        {"one channel 5 apart: one pixel of 100 out", changed(7, 5),
         10 * std::log10(65025.0 * 300 / 25), 99, 5},
        {"every channel one step apart", allUp, 10 * std::log10(65025.0), 100, 1},
    };
    for (const Case& c : cases) {
        const PictureDifference d = ComparePictures(grey, c.other, 4);
        EXPECT_TRUE(d.fault.empty()) << c.what;
        EXPECT_DOUBLE_EQ(d.psnrDb, c.psnr) << c.what;
        EXPECT_DOUBLE_EQ(d.withinShare, c.share) << c.what;
        EXPECT_EQ(d.largest, c.largest) << c.what;
    }
    EXPECT_FALSE(ComparePictures(grey, std::vector<uint8_t>(303, 100), 4).fault.empty())
        << "pictures of two sizes";
}

TEST(Shrink, AveragesEachBoxRoundedToTheNearestStep) {
    // 4 x 2 pixels, one channel varying: the boxes 0,1,4,5 -> 2.5 -> 3 and 2,3,6,255 -> 66.5
    // -> 67; the other channels constant stay.
    RgbPicture big{4, 2, {}};
    for (int v : {0, 1, 2, 3, 4, 5, 6, 255}) big.pixels.insert(big.pixels.end(), {uint8_t(v), 9, 200});
    const RgbPicture small = Shrink(big, 2);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 1);
    EXPECT_EQ(small.pixels, (std::vector<uint8_t>{3, 9, 200, 67, 9, 200}));
    EXPECT_TRUE(Shrink(RgbPicture{3, 2, std::vector<uint8_t>(18)}, 2).pixels.empty())
        << "a side not a multiple of the factor";
}

TEST(CentredWithBlackAround, TakesTheCentreAndRefusesALitMargin) {
    // 5 x 3 frame around a 2 x 1 picture: left margin (5-2)/2 = 1, top (3-1)/2 = 1.
    RgbPicture wide{5, 3, std::vector<uint8_t>(45, 0)};
    const auto at = [&](int x, int y) { return &wide.pixels[(y * 5 + x) * 3]; };
    at(1, 1)[0] = 10;
    at(2, 1)[2] = 20;
    const CentredPicture centred = CentredWithBlackAround(wide, 2, 1);
    ASSERT_TRUE(centred.fault.empty()) << centred.fault;
    EXPECT_EQ(centred.inside.pixels, (std::vector<uint8_t>{10, 0, 0, 0, 0, 20}));
    at(4, 2)[1] = 1;
    EXPECT_NE(CentredWithBlackAround(wide, 2, 1).fault.find("4,2"), std::string::npos);
    EXPECT_FALSE(CentredWithBlackAround(wide, 6, 1).fault.empty()) << "larger than the frame";
}

TEST(ReadMp4Layout, TopLevelBoxesAndEditListsInTracks) {
    // box(type, body): a box of 8 + body bytes.
    const auto box = [](const char* type, std::vector<uint8_t> body) {
        const uint32_t size = uint32_t(8 + body.size());
        std::vector<uint8_t> b = {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    const auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const auto track = [&](bool edited) {
        return box("trak", join({box("tkhd", {0, 0}), edited ? box("edts", box("elst", {0, 0, 0, 0})) : box("mdia", {})}));
    };
    const std::vector<uint8_t> faststart =
        join({box("ftyp", {1, 2, 3, 4}), box("moov", join({track(false), track(false)})), box("mdat", {9, 9})});
    Mp4Layout layout = ReadMp4Layout(faststart);
    EXPECT_EQ(layout.top, (std::vector<std::string>{"ftyp", "moov", "mdat"}));
    EXPECT_EQ(layout.editLists, 0);
    EXPECT_TRUE(layout.fault.empty()) << layout.fault;

    // The index last, one track with an edit list; an "elst" in the data is no box.
    const std::vector<uint8_t> edited = join({box("ftyp", {}), box("mdat", {'e', 'l', 's', 't'}),
                                              box("moov", join({track(true), track(false)}))});
    layout = ReadMp4Layout(edited);
    EXPECT_EQ(layout.top, (std::vector<std::string>{"ftyp", "mdat", "moov"}));
    EXPECT_EQ(layout.editLists, 1);

    std::vector<uint8_t> cut = faststart;
    cut.resize(cut.size() - 1);
    EXPECT_NE(ReadMp4Layout(cut).fault.find("'mdat'"), std::string::npos) << "a box past the end";
}

}  // namespace
