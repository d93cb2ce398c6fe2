// The flash counter's judgement: field means, turning points and windows. Sums are kept in
// double precision; a frame's bytes are read once.
#include "tools/flash_count.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A grid step's pixels along one side of the picture: an equal share, at least one pixel.
int StepStart(int step, int side) { return static_cast<int>(int64_t(step) * side / flashGrid); }
// On a side shorter than 48 pixels neighbouring steps share a pixel rather than being empty: with
// 24 pixels, steps 0 and 1 both run from 0 to 1.
int StepEnd(int step, int side) {
    return std::min(side, std::max(StepStart(step + 1, side), StepStart(step, side) + 1));
}

// sRGB bytes to linear values, IEC 61966-2-1's curve.
const std::array<double, 256>& LinearOfByte() {
    // A function's static is filled once, on the first call, so later frames only look values up.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

// What makes a change a step: "10 % or more" for luminance, "more than 20" for red.
struct StepRule {
    double step;
    // Decides the exact tie: a luminance change of just 0.1 counts, a red one of just 20 does not.
    bool strictly;
};
constexpr StepRule luminanceRule{luminanceStep, false};
constexpr StepRule redRule{redStep, true};

// The change is signed towards the direction being tested; as both steps are positive, a move the
// other way never reaches one.
bool Reaches(double change, StepRule rule) {
    return rule.strictly ? change > rule.step : change >= rule.step;
}

// Takes the measure of one more frame; true, with the rise or fall just ended, when `now`
// confirms a turning point.
bool Follow(Zigzag& z, const TurnPoint& now, StepRule rule, TurnPoint& from, TurnPoint& to) {
    if (!z.started) {
        z.started = true;
        z.anchor = z.extreme = z.low = z.high = now;
        return false;
    }
    // No direction yet: the least and the most so far are both kept, since either may prove to be
    // the first turning point. For 0.50, 0.45, 0.56 the low is 0.45, and the rise of 0.11 from it
    // sets direction 1 with the anchor on the second frame.
    if (z.direction == 0) {
        if (now.value < z.low.value) z.low = now;
        if (now.value > z.high.value) z.high = now;
        if (Reaches(now.value - z.low.value, rule)) {
            z.direction = 1;
            z.anchor = z.low;
            z.extreme = now;
        } else if (Reaches(z.high.value - now.value, rule)) {
            z.direction = -1;
            z.anchor = z.high;
            z.extreme = now;
        }
        // The first swing has only begun; it is reported when a later turn, or FinishTracking,
        // ends it.
        return false;
    }
    // Multiplying by the direction lets one test serve rises and falls. The comparison is strict,
    // so on a plateau the extreme stays at the plateau's first frame.
    if ((now.value - z.extreme.value) * z.direction > 0) {
        z.extreme = now;
        return false;
    }
    // A retreat short of a step leaves the extreme standing. Rising from 0.30 to 0.60, a dip to
    // 0.55 changes nothing, while 0.48 confirms 0.60 as the turn.
    if (!Reaches((z.extreme.value - now.value) * z.direction, rule)) return false;
    // Copied out before the anchor moves. The swing is at least a step long, because the direction
    // was set only after such a move and the extreme has only gone farther since; the Note
    // functions therefore need not test its size.
    from = z.anchor;
    to = z.extreme;
    z.anchor = z.extreme;
    z.direction = -z.direction;
    // The new swing starts at the old extreme and has already come as far as this frame.
    z.extreme = now;
    return true;
}

// The end is the turning point's own frame, not the later one that confirmed it.
Transition Between(const TurnPoint& from, const TurnPoint& to) {
    return {to.frame, to.value > from.value ? 1 : -1, std::abs(to.value - from.value)};
}

void NoteGeneral(FieldTrack& field, const TurnPoint& from, const TurnPoint& to) {
    if (std::min(from.value, to.value) < darkerBelow) field.general.push_back(Between(from, to));
}

// The red measure holds saturated red alone: every change of more than a step counts.
void NoteRed(FieldTrack& field, const TurnPoint& from, const TurnPoint& to) {
    field.redTransitions.push_back(Between(from, to));
}

// Every window's count of one kind of transition.
std::vector<WindowCount> CountKind(const FlashTracker& tracker, uint32_t windowFrames,
                                   std::vector<Transition> FieldTrack::*kind) {
    // With 100 frames and windows of 60, the first frames run from 0 to 40, which is 41 windows.
    const uint32_t windows = tracker.frames > windowFrames ? tracker.frames - windowFrames + 1 : 1;
    std::vector<WindowCount> result(windows);
    std::vector<size_t> next(tracker.fields.size(), 0);  // each field's first transition not yet behind
    for (uint32_t first = 0; first < windows; ++first) {
        WindowCount& count = result[first];
        count.first = first;
        double strongest = 0;
        for (size_t f = 0; f < tracker.fields.size(); ++f) {
            const std::vector<Transition>& list = tracker.fields[f].*kind;
            while (next[f] < list.size() && list[next[f]].end < first) ++next[f];
            // A flash needs two transitions, so a field with fewer ending in this window is passed
            // over without a search.
            if (next[f] + 1 >= list.size() || list[next[f] + 1].end >= first + windowFrames) continue;
            const Flashes flashes = FlashesWithin(list, first, first + windowFrames);
            // On equal flashes and equal change the earlier field stays.
            if (flashes.count > count.flashes || (flashes.count == count.flashes && flashes.change > strongest)) {
                count.flashes = flashes.count;
                // Undoes the row by row order of MeasureFields: field 70 is at x 4, y 2.
                count.fieldX = static_cast<int>(f % fieldPlaces);
                count.fieldY = static_cast<int>(f / fieldPlaces);
                strongest = flashes.change;
            }
        }
        if (count.flashes == 0) count.fieldX = count.fieldY = 0;
    }
    return result;
}

}  // namespace

void MeasureFields(const uint8_t* rgba, const FlashPicture& picture, std::vector<MeanColour>& fields) {
    // Each grid cell's sums and pixels, then each field's from a table of running sums.
    const std::array<double, 256>& linear = LinearOfByte();
    // One extra row and column of zeros at the top and left, so that the sums below need no
    // special case at the edges.
    constexpr int side = flashGrid + 1;
    std::vector<MeanColour> sums(side * side);
    std::vector<double> pixels(side * side, 0.0);
    for (int cy = 0; cy < flashGrid; ++cy) {
        const int top = StepStart(cy, picture.height), bottom = StepEnd(cy, picture.height);
        for (int cx = 0; cx < flashGrid; ++cx) {
            MeanColour cell;
            const int left = StepStart(cx, picture.width), right = StepEnd(cx, picture.width);
            for (int py = top; py < bottom; ++py) {
                const int row = picture.frameHeight - 1 - (picture.y + py);  // GL's rows go up
                // Widened before multiplying, so that a large frame's offset does not overflow an
                // int.
                const uint8_t* p = rgba + (int64_t(row) * picture.frameWidth + picture.x + left) * 4;
                for (int px = left; px < right; ++px, p += 4) {
                    const double r = linear[p[0]], g = linear[p[1]], b = linear[p[2]];
                    cell.r += r;
                    cell.g += g;
                    cell.b += b;
                    // The share is tested as a product, so a black pixel causes no division by
                    // zero. Linear 0.5, 0.05, 0.05 has a share of 0.83 and adds 0.4 x 320 = 128.
                    if (r > 0.0 && r >= saturatedRed * (r + g + b)) cell.red += (r - g - b) * 320.0;
                }
            }
            // Each entry totals all cells above and to the left, its own included. The corner lies
            // in both neighbours' totals and is taken off once; the row by row order has all three
            // ready.
            const int at = (cy + 1) * side + cx + 1, left1 = at - 1, up = at - side, corner = up - 1;
            sums[at] = {cell.r + sums[left1].r + sums[up].r - sums[corner].r,
                        cell.g + sums[left1].g + sums[up].g - sums[corner].g,
                        cell.b + sums[left1].b + sums[up].b - sums[corner].b,
                        cell.red + sums[left1].red + sums[up].red - sums[corner].red};
            // Counted as the colours are, shared pixels twice too, so that the means stay true
            // where cells differ in size or overlap.
            pixels[at] = double(bottom - top) * (right - left) + pixels[left1] + pixels[up] - pixels[corner];
        }
    }
    fields.resize(fieldPlaces * fieldPlaces);
    for (int fy = 0; fy < fieldPlaces; ++fy) {
        for (int fx = 0; fx < fieldPlaces; ++fx) {
            // The four corners of a field of 16 x 16 cells: its total is d - b - c + a, whatever
            // its size. The last place, 32, reaches entry 48, the table's edge.
            const int a = fy * side + fx, b = a + fieldCells, c = a + fieldCells * side, d = c + fieldCells;
            const double n = pixels[d] - pixels[b] - pixels[c] + pixels[a];
            fields[fy * fieldPlaces + fx] = {(sums[d].r - sums[b].r - sums[c].r + sums[a].r) / n,
                                             (sums[d].g - sums[b].g - sums[c].g + sums[a].g) / n,
                                             (sums[d].b - sums[b].b - sums[c].b + sums[a].b) / n,
                                             (sums[d].red - sums[b].red - sums[c].red + sums[a].red) / n};
        }
    }
}

double RelativeLuminance(const MeanColour& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// Call once for each frame, in order and with the same number of fields: the frame number comes
// from the tracker's own count.
void TrackFrame(FlashTracker& tracker, const std::vector<MeanColour>& fields) {
    tracker.fields.resize(fields.size());
    const uint32_t frame = tracker.frames++;
    TurnPoint from, to;
    for (size_t f = 0; f < fields.size(); ++f) {
        FieldTrack& track = tracker.fields[f];
        if (Follow(track.luminance, {RelativeLuminance(fields[f]), frame}, luminanceRule, from, to)) {
            NoteGeneral(track, from, to);
        }
        if (Follow(track.red, {fields[f].red, frame}, redRule, from, to)) NoteRed(track, from, to);
    }
}

// Follow holds back a swing until the next turn, so the last one is still open here. Call this
// after the last frame and before CountWindows.
void FinishTracking(FlashTracker& tracker) {
    for (FieldTrack& track : tracker.fields) {
        if (track.luminance.direction != 0) NoteGeneral(track, track.luminance.anchor, track.luminance.extreme);
        if (track.red.direction != 0) NoteRed(track, track.red.anchor, track.red.extreme);
        // With no direction left, a second call adds nothing.
        track.luminance.direction = track.red.direction = 0;
    }
}

Flashes FlashesWithin(const std::vector<Transition>& transitions, uint32_t first, uint32_t end) {
    // The binary search relies on the transitions being in order of their ends, as TrackFrame and
    // FinishTracking append them.
    auto t = std::lower_bound(transitions.begin(), transitions.end(), first,
                              [](const Transition& a, uint32_t frame) { return a.end < frame; });
    Flashes flashes;
    int pending = 0;
    for (; t != transitions.end() && t->end < end; ++t) {
        // Unpaired transitions add their change too.
        flashes.change += t->change;
        if (pending == -t->direction) {
            ++flashes.count;
            // Each transition serves one flash only: up, down, up is one flash with an up left
            // over, and a further down makes two.
            pending = 0;
        } else {
            pending = t->direction;
        }
    }
    return flashes;
}

FlashCounts CountWindows(const FlashTracker& tracker, uint32_t windowFrames) {
    return {CountKind(tracker, windowFrames, &FieldTrack::general),
            CountKind(tracker, windowFrames, &FieldTrack::redTransitions)};
}

std::vector<WindowRun> WorstRuns(const std::vector<WindowCount>& windows, size_t most) {
    std::vector<WindowRun> runs;
    for (const WindowCount& w : windows) {
        if (w.flashes == 0) continue;
        // Windows without flashes were skipped, so the check for adjoining first frames also ends
        // a run at such a gap.
        if (!runs.empty() && runs.back().last + 1 == w.first && runs.back().count.flashes == w.flashes) {
            runs.back().last = w.first;
        } else {
            runs.push_back({w.first, w.first, w});
        }
    }
    // The stable sort keeps runs of equal count in time order. Counts 0, 2, 2, 3, 2 give window 3,
    // then windows 1 to 2, then window 4.
    std::stable_sort(runs.begin(), runs.end(), [](const WindowRun& a, const WindowRun& b) {
        return a.count.flashes > b.count.flashes;
    });
    if (runs.size() > most) runs.resize(most);
    return runs;
}

std::string FieldGeometry(const FlashPicture& picture, int fieldX, int fieldY) {
    // A field spans 16 steps, so its far edge is the end of step fieldX + 15. In a 1024 x 768
    // picture at the frame's corner, place (0, 0) gives 341x256+0+0.
    const int left = StepStart(fieldX, picture.width), right = StepEnd(fieldX + fieldCells - 1, picture.width);
    const int top = StepStart(fieldY, picture.height), bottom = StepEnd(fieldY + fieldCells - 1, picture.height);
    return std::to_string(right - left) + "x" + std::to_string(bottom - top) + "+" +
           std::to_string(picture.x + left) + "+" + std::to_string(picture.y + top);
}
