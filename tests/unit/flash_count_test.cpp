// The flash counter's judgement on synthetic pictures: a patch of the picture changing frame
// by frame, each case's count worked out from the thresholds' own terms (a square wave of f
// cycles a second is f flashes in every second; a field's mean changes by the patch's share
// of it times the patch's change).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/flash_count.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The sRGB grey whose linear value is nearest `luminance`.
Rgb GreyOf(double luminance) {
    const double c = luminance <= 0.0031308 ? luminance * 12.92 : 1.055 * std::pow(luminance, 1 / 2.4) - 0.055;
    const auto v = static_cast<uint8_t>(std::lround(c * 255.0));
    return {v, v, v};
}

constexpr int fps = 60;
// A square wave of `perSecond` cycles a second (dividing 60): dark for the first half.
bool Lit(int frame, int perSecond) { return frame % (fps / perSecond) >= fps / perSecond / 2; }
Rgb BlackWhite(int frame, int perSecond) { return Lit(frame, perSecond) ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; }

// A picture of 4 x 3 pixels a grid step; a field is 16 x 16 steps.
constexpr int stepWidth = 4, stepHeight = 3;
constexpr int pictureWidth = flashGrid * stepWidth, pictureHeight = flashGrid * stepHeight;
const FlashPicture plain{pictureWidth, pictureHeight, 0, 0, pictureWidth, pictureHeight};

// Steps x0..x0+w-1, y0..y0+h-1 (from the picture's top) in `patch`, the rest of the picture
// black; the frame around it black too.
std::vector<uint8_t> Frame(const FlashPicture& picture, int x0, int y0, int w, int h, Rgb patch) {
    std::vector<uint8_t> rgba(static_cast<size_t>(picture.frameWidth) * picture.frameHeight * 4, 0);
    for (int y = 0; y < picture.height; ++y) {
        const int row = picture.frameHeight - 1 - (picture.y + y);  // bottom row first
        for (int x = 0; x < picture.width; ++x) {
            const int sx = x / stepWidth, sy = y / stepHeight;
            const bool in = sx >= x0 && sx < x0 + w && sy >= y0 && sy < y0 + h;
            const Rgb c = in ? patch : Rgb{0, 0, 0};
            uint8_t* p = &rgba[(static_cast<size_t>(row) * picture.frameWidth + picture.x + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    }
    return rgba;
}

struct Sequence {
    const char* what;
    int x0, y0, w, h;          // the changing patch, in grid steps
    Rgb (*colour)(int frame);  // its colour on each frame
    int frames;
    int general, red;          // the most flashes in any second
};

FlashCounts Count(const Sequence& s, const FlashPicture& picture) {
    FlashTracker tracker;
    std::vector<MeanColour> fields;
    for (int k = 0; k < s.frames; ++k) {
        const std::vector<uint8_t> rgba = Frame(picture, s.x0, s.y0, s.w, s.h, s.colour(k));
        MeasureFields(rgba.data(), picture, fields);
        TrackFrame(tracker, fields);
    }
    FinishTracking(tracker);
    return CountWindows(tracker, fps);
}

int Most(const std::vector<WindowCount>& windows) {
    int most = 0;
    for (const WindowCount& w : windows) most = std::max(most, w.flashes);
    return most;
}

TEST(FlashCount, SequencesAgainstTheThresholds) {
    const Sequence cases[] = {
        {"black and white, 3 a second: at the limit", 0, 0, 48, 48, [](int k) { return BlackWhite(k, 3); }, 120, 3, 0},
        {"black and white, 4 a second: over it", 0, 0, 48, 48, [](int k) { return BlackWhite(k, 4); }, 120, 4, 0},
        {"a field's worth between 0.30 and 0.42, 10 a second", 20, 10, 16, 16,
         [](int k) { return GreyOf(Lit(k, 10) ? 0.42 : 0.30); }, 120, 10, 0},
        {"half a field's worth between 0.30 and 0.42: 0.06 of any field", 20, 10, 8, 16,
         [](int k) { return GreyOf(Lit(k, 10) ? 0.42 : 0.30); }, 120, 0, 0},
        {"25 steps of a field's 256 at full contrast: 0.098", 20, 10, 5, 5,
         [](int k) { return BlackWhite(k, 10); }, 120, 0, 0},
        {"26 steps of a field's 256 at full contrast: 0.102", 20, 10, 2, 13,
         [](int k) { return BlackWhite(k, 10); }, 120, 10, 0},
        {"saturated red on black, 4 a second: red, and bright enough for general", 0, 0, 48, 48,
         [](int k) { return Lit(k, 4) ? Rgb{255, 0, 0} : Rgb{0, 0, 0}; }, 120, 4, 4},
        {"a dark saturated red: a red flash, its 0.065 of luminance no general one", 0, 0, 48, 48,
         [](int k) { return Lit(k, 4) ? Rgb{150, 0, 0} : Rgb{0, 0, 0}; }, 120, 0, 4},
        {"orange, R/(R+G+B) = 0.74: general only", 0, 0, 48, 48,
         [](int k) { return Lit(k, 4) ? Rgb{255, 160, 0} : Rgb{0, 0, 0}; }, 120, 4, 0},
        {"a fade to white over a second and back, twice: a change a second, no flash", 0, 0, 48, 48,
         [](int k) { return GreyOf(1.0 - std::abs(k % 120 - 60) / 60.0); }, 241, 0, 0},
        {"a flicker of 0.06 on a fade from 0.2 to 0.6: no turn, no flash", 0, 0, 48, 48,
         [](int k) { return GreyOf(0.2 + 0.4 * k / 240.0 + (Lit(k, 10) ? 0.06 : 0.0)); }, 240, 0, 0},
        {"0.85 to 1.0, 10 a second: the darker state is not below 0.8", 0, 0, 48, 48,
         [](int k) { return GreyOf(Lit(k, 10) ? 1.0 : 0.85); }, 120, 0, 0},
        {"0.75 to 1.0, 10 a second", 0, 0, 48, 48, [](int k) { return GreyOf(Lit(k, 10) ? 1.0 : 0.75); }, 120, 10, 0},
    };
    // The same picture alone and in a 16:9 frame with its pillars.
    const FlashPicture pillared{pictureWidth * 4 / 3, pictureHeight, pictureWidth / 6, 0, pictureWidth,
                                pictureHeight};
    for (const FlashPicture& picture : {plain, pillared}) {
        for (const Sequence& s : cases) {
            SCOPED_TRACE(std::string(s.what) + ", frame " + std::to_string(picture.frameWidth) + " wide");
            const FlashCounts counts = Count(s, picture);
            ASSERT_EQ(counts.general.size(), static_cast<size_t>(s.frames - fps + 1)) << "a window a frame";
            EXPECT_EQ(Most(counts.general), s.general);
            EXPECT_EQ(Most(counts.red), s.red);
        }
    }
}

TEST(FlashCount, WorstSecondsAndTheirField) {
    // The field that holds the whole patch changes most. The first change ends on frame 3,
    // so the first second holds 19 (9 flashes), and every second from frame 1 on holds 20:
    // two runs, the worse first.
    const Sequence patch{"", 20, 10, 16, 16, [](int k) { return GreyOf(Lit(k, 10) ? 0.42 : 0.30); }, 120, 0, 0};
    const std::vector<WindowRun> runs = WorstRuns(Count(patch, plain).general, 5);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].count.flashes, 10);
    EXPECT_EQ(runs[0].first, 1u);
    EXPECT_EQ(runs[0].last, static_cast<uint32_t>(patch.frames - fps));
    EXPECT_EQ(runs[0].count.fieldX, 20);
    EXPECT_EQ(runs[0].count.fieldY, 10);
    EXPECT_EQ(runs[1].count.flashes, 9);
    EXPECT_EQ(runs[1].first, 0u);
    EXPECT_EQ(runs[1].last, 0u);
    // At 1024 x 768 a field is WCAG's 341 x 256; beside pillars it keeps to the picture.
    EXPECT_EQ(FieldGeometry({1024, 768, 0, 0, 1024, 768}, 0, 0), "341x256+0+0");
    EXPECT_EQ(FieldGeometry({1920, 1080, 240, 0, 1440, 1080}, 0, 16), "480x360+240+360");
}

TEST(FlashCount, TransitionsPairInOrder) {
    // Up, up (a rise whose fall came before the window), down, up, down, up.
    const std::vector<Transition> t{{5, 1, 0.2}, {10, 1, 0.2}, {20, -1, 0.2}, {30, 1, 0.2}, {40, -1, 0.2}, {70, 1, 0.2}};
    EXPECT_EQ(FlashesWithin(t, 0, 60).count, 2);
    EXPECT_EQ(FlashesWithin(t, 11, 71).count, 2) << "a fall then a rise is a flash too";
    EXPECT_EQ(FlashesWithin(t, 21, 71).count, 1) << "the rise at 70 waits for its fall";
    EXPECT_EQ(FlashesWithin(t, 41, 101).count, 0);
}

TEST(FlashCount, FieldsReadThePictureFromItsTop) {
    // The picture's top third white and white pillars beside it: the fields of the top third
    // are white, those below black, those between in proportion, whatever lies outside.
    const FlashPicture pillared{pictureWidth + 20, pictureHeight, 10, 0, pictureWidth, pictureHeight};
    std::vector<uint8_t> rgba = Frame(pillared, 0, 0, 48, 16, {255, 255, 255});
    for (int row = 0; row < pillared.frameHeight; ++row) {
        for (int x : {0, 9, pillared.frameWidth - 10, pillared.frameWidth - 1}) {
            std::fill_n(&rgba[(static_cast<size_t>(row) * pillared.frameWidth + x) * 4], 4, 255);
        }
    }
    std::vector<MeanColour> fields;
    MeasureFields(rgba.data(), pillared, fields);
    ASSERT_EQ(fields.size(), static_cast<size_t>(fieldPlaces * fieldPlaces));
    for (int fy : {0, 4, 8, 16, 32}) {
        const double expected = std::max(0, fieldCells - fy) / double(fieldCells);
        for (int fx : {0, fieldPlaces - 1}) {
            EXPECT_NEAR(RelativeLuminance(fields[fy * fieldPlaces + fx]), expected, 1e-12) << fx << "," << fy;
        }
    }
}

}  // namespace
