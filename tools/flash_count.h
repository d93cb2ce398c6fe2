// The flash counter's judgement, free of GL: each frame's mean colour over every 10° field,
// each field's changes of relative luminance and of saturated red followed from frame to
// frame, and the flashes of every one-second window, by WCAG 2.x's general and red flash
// thresholds. tools/flash_report.cpp draws the frames and prints the verdict.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 10° field at the usual distance is a third of the picture each way (WCAG's 341 x 256 of
// 1024 x 768); fields lie at every step of a 48 x 48 grid over the picture, 33 x 33 of them.
// A field's flash is a swing of its mean: a change over the whole field, or over a part of
// it as large again as the change is short of the step (a quarter of it changing by 0.4).
constexpr int flashGrid = 48;
constexpr int fieldCells = flashGrid / 3;
constexpr int fieldPlaces = flashGrid - fieldCells + 1;
constexpr double luminanceStep = 0.1;  // a general transition: 10 % of the maximum or more
constexpr double darkerBelow = 0.8;    // ...while the darker of its two states is below this
constexpr double redStep = 20.0;       // a red transition: (R-G-B) x 320 changes by more
constexpr double saturatedRed = 0.8;   // ...in the pixels whose R / (R+G+B) is at least this
constexpr int flashLimit = 3;          // more flashes than this in one second fail

// Where the 4:3 picture lies in the frame, in pixels from the frame's top left.
struct FlashPicture {
    int frameWidth = 0, frameHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// A field's means over its pixels: linear R, G and B from 0 to 1, as relative luminance takes
// them, and the red of its saturated red pixels, (R-G-B) x 320 where R/(R+G+B) >= 0.8 and 0
// elsewhere, so that red counts by the share of the field that is saturated red.
struct MeanColour {
    double r = 0, g = 0, b = 0;
    double red = 0;
};

// Every field's means, for a frame of RGBA rows of sRGB bytes, bottom row first (as GL reads
// them); fields row by row from the picture's top left. A grid step is an equal share of the
// picture's pixels, at least one.
void MeasureFields(const uint8_t* rgba, const FlashPicture& picture, std::vector<MeanColour>& fields);
double RelativeLuminance(const MeanColour& c);

// A transition that counts: the frame on which it reaches its end, which way it went, and
// by how much.
struct Transition {
    uint32_t end = 0;
    int direction = 0;  // +1 up, -1 down
    double change = 0;
};

// One measure of one field followed through the frames, cut at its turning points: a frame
// is one where the measure is the highest (lowest) since the last turning point, the first
// frame at that value, and from which it then falls (rises) by a whole step before it goes
// higher (lower). Changes smaller than a step within a rise or a fall are not turns.
struct TurnPoint {
    double value = 0;
    uint32_t frame = 0;
};
struct Zigzag {
    int direction = 0;     // 0 until the measure has moved by a step
    TurnPoint anchor;      // the last turning point
    TurnPoint extreme;     // the farthest since it, in `direction`
    TurnPoint low, high;   // while the direction is unknown: the least and the most
    bool started = false;
};

struct FieldTrack {
    Zigzag luminance, red;
    std::vector<Transition> general, redTransitions;
};

struct FlashTracker {
    std::vector<FieldTrack> fields;
    uint32_t frames = 0;
};

// Follows one more frame's fields.
void TrackFrame(FlashTracker& tracker, const std::vector<MeanColour>& fields);
// Ends every field's last rise or fall at the last frame: it counts if it reached a step.
void FinishTracking(FlashTracker& tracker);

// The flashes within frames [first, end) of one field: its transitions ending there, taken
// in order, each two opposing ones one flash; and the sum of their changes.
struct Flashes {
    int count = 0;
    double change = 0;
};
Flashes FlashesWithin(const std::vector<Transition>& transitions, uint32_t first, uint32_t end);

// A window's count: its field with the most flashes (of those, the one that changed most).
struct WindowCount {
    uint32_t first = 0;  // the window's first frame
    int flashes = 0;
    int fieldX = 0, fieldY = 0;  // the field's place on the grid
};
// One count for every window of `windowFrames` frames (one window when there are fewer).
struct FlashCounts {
    std::vector<WindowCount> general, red;
};
FlashCounts CountWindows(const FlashTracker& tracker, uint32_t windowFrames);

// Consecutive windows with one count, as a report names them: the first and last window's
// first frames, the count, and the first window's field.
struct WindowRun {
    uint32_t first = 0, last = 0;
    WindowCount count;
};
// The `most` runs of the highest counts above 0, highest first, then earliest.
std::vector<WindowRun> WorstRuns(const std::vector<WindowCount>& windows, size_t most);

// The field at grid place (fieldX, fieldY), in the frame's pixels: "WxH+X+Y".
std::string FieldGeometry(const FlashPicture& picture, int fieldX, int fieldY);
