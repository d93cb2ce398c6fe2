// The end-to-end tests' judges (judge.h): each rule as the tests have always held it.
#include "tests/support/judge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace {

std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// How far the show clock has gone past the sink clock at sink time t, interpolated between
// readings.
double Parted(const std::vector<ClockReading>& clocks, double t) {
    const auto part = [&](size_t i) { return clocks[i].show - clocks[i].sink; };
    if (t <= clocks.front().sink) return part(0);
    for (size_t i = 1; i < clocks.size(); ++i) {
        if (t <= clocks[i].sink) {
            return part(i - 1) + (part(i) - part(i - 1)) * (t - clocks[i - 1].sink) /
                                     (clocks[i].sink - clocks[i - 1].sink);
        }
    }
    return part(clocks.size() - 1);
}

// The median of the envelope's steps in [from, to): a step holding a mark counts for nothing.
std::optional<double> Median(const std::vector<Level>& envelope, double from, double to) {
    std::vector<double> values;
    for (const Level& l : envelope) {
        if (l.ms >= from && l.ms < to) values.push_back(l.rms);
    }
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[(values.size() + 1) / 2 - 1];
}

double Thousandths(double x) { return std::round(x * 1000.0) / 1000.0; }

}  // namespace

MarkVerdict JudgeMarks(const std::vector<Mark>& marks, const MarkRule& rule) {
    MarkVerdict verdict;
    const auto fault = [&](std::string text) {
        if (verdict.fault.empty()) verdict.fault = std::move(text);
    };
    const auto place = [&](const Mark& m) {  // the mark's place against its second, in s
        double p = m.at - m.second;
        if (!rule.clocks.empty()) p += Parted(rule.clocks, rule.clocks.front().sink + m.at);
        return p;
    };
    if (!rule.clocks.empty()) {
        verdict.partedMs = (Parted(rule.clocks, INFINITY) - Parted(rule.clocks, -INFINITY)) * 1000.0;
    }

    double base = 0.0;
    int before = 0;
    if (rule.zero == MarkZero::MeanBefore) {
        double sum = 0.0;
        for (const Mark& m : marks) {
            if (m.second >= rule.meanFrom && m.second < rule.meanTo) sum += place(m), ++before;
        }
        if (before > 0) base = sum / before;
    }
    std::optional<double> first;
    for (const Mark& m : marks) {
        if (m.second < rule.from || m.second > rule.to) continue;
        double ms = 0.0;
        if (rule.zero == MarkZero::ShowClock) {
            ms = m.at * 1000.0 + rule.shiftMs - (rule.startMs + 1000.0 * m.second);
        } else {
            if (rule.zero == MarkZero::FirstMark && !first) first = place(m);
            ms = (place(m) - (rule.zero == MarkZero::FirstMark ? *first : base)) * 1000.0;
        }
        verdict.offsets.push_back({m.second, ms});
    }
    if (rule.settled && !verdict.offsets.empty()) {
        const double from = verdict.offsets.front().ms;
        for (MarkOffset& o : verdict.offsets) o.ms -= from;
    }

    const int judged = static_cast<int>(verdict.offsets.size());
    if (rule.zero == MarkZero::MeanBefore && before < 3) {
        fault(Format("too few marks: %d before, %d after", before, judged));
    }
    if (judged < rule.atLeast) fault(Format("%d marks, fewer than %d", judged, rule.atLeast));
    if (rule.through > 0) {
        if (verdict.offsets.empty()) fault("no marks");
        else if (verdict.offsets.front().second != rule.from)
            fault(Format("the first mark is second %d", verdict.offsets.front().second));
        for (size_t i = 1; i < verdict.offsets.size(); ++i) {
            if (verdict.offsets[i].second != verdict.offsets[i - 1].second + 1) {
                fault(Format("second %d follows %d", verdict.offsets[i].second, verdict.offsets[i - 1].second));
            }
        }
        if (!verdict.offsets.empty() && verdict.offsets.back().second < rule.through)
            fault(Format("the marks end at second %d", verdict.offsets.back().second));
    }

    // Beyond the bound: a fault, or with a stall rule a mark in a stall being mended, which
    // must stay within the stall's bound, alone, and be answered by a move.
    bool out = false;
    int excursions = 0;
    for (const MarkOffset& o : verdict.offsets) {
        const double size = std::fabs(o.ms);
        verdict.lastMs = o.ms;
        if (rule.boundMs > 0 && size > rule.boundMs && rule.stallMs > 0) {
            if (out || size > rule.stallMs)
                fault(Format("second %d is %.1f ms off, beyond a stall's mending", o.second, o.ms));
            verdict.stalls.push_back(o);
            out = true;
            ++excursions;
            continue;
        }
        if (rule.boundMs > 0 && size > rule.boundMs) fault(Format("second %d is %.1f ms off", o.second, o.ms));
        out = false;
        verdict.worstMs = std::max(verdict.worstMs, size);
    }
    if (out) fault("the last mark is still in a stall");
    if (excursions > rule.moves)
        fault(Format("%d marks in stalls, but %d moves of the music", excursions, rule.moves));
    return verdict;
}

std::optional<double> RecordingStart(const std::vector<WallReading>& lengths) {
    const Placing p = Place(lengths, {{0, 0}});
    if (!p.found) return std::nullopt;
    return p.recordingStartMs;
}

Placing Place(const std::vector<WallReading>& lengths, const std::vector<WallReading>& titles) {
    Placing placing;
    bool recording = false, show = false;
    for (const WallReading& r : lengths) {
        if (r.value <= 0) continue;
        const double start = r.wallUs / 1000.0 - r.value / 4.0 / 44.1;
        if (!recording || start < placing.recordingStartMs) placing.recordingStartMs = start;
        recording = true;
    }
    for (const WallReading& r : titles) {
        const double zero = r.wallUs / 1000.0 - r.value;
        if (!show || zero < placing.showZeroMs) placing.showZeroMs = zero;
        show = true;
    }
    placing.found = recording && show;
    return placing;
}

std::vector<Level> Envelope(const std::vector<int16_t>& frames, int step, double stepMs, double shiftMs) {
    std::vector<Level> levels;
    const size_t count = frames.size() / 2;
    for (size_t i = 0; (i + 1) * step <= count; ++i) {
        double sum = 0.0;
        for (size_t n = i * step; n < (i + 1) * step; ++n) {
            const double x = frames[2 * n] / 32768.0;
            sum += x * x;
        }
        levels.push_back({static_cast<double>(i) * stepMs + shiftMs, std::sqrt(sum / step)});
    }
    return levels;
}

MusicStart JudgeMusicStart(const std::vector<double>& titles, const std::vector<Level>& envelope,
                           double delayMs) {
    MusicStart start;
    bool setUp = false, started = false;
    for (double t : titles) {
        if (!setUp && t > 100) start.setupMs = t, setUp = true;
        if (setUp && t - start.setupMs > 4000) {
            start.startedMs = t;
            started = true;
            break;
        }
    }
    if (!started) {
        start.fault = "the title did not pass 4 s on the opening's clock";
        return start;
    }
    for (const Level& l : envelope) {
        const double ms = std::round(l.ms);
        if (l.rms > 0.01 && start.onsetMs < 0) start.onsetMs = ms;
        if (ms < start.startedMs - 50) start.loudestBefore = std::max(start.loudestBefore, l.rms);
    }
    if (start.onsetMs < 0 || start.onsetMs < start.startedMs - 50 ||
        start.onsetMs > start.startedMs + delayMs + 150) {
        start.fault = Format("the music began at show time %.0f ms, not with the frame at %.0f ms",
                             start.onsetMs, start.startedMs);
    } else if (start.loudestBefore >= 0.001) {
        start.fault = Format("sound before the music: RMS %.5f", start.loudestBefore);
    }
    return start;
}

std::optional<double> MusicOffset(const std::vector<Mark>& marks, double startMs, double shiftMs) {
    std::vector<double> offsets;
    for (const Mark& m : marks) offsets.push_back(m.at * 1000.0 + shiftMs - (startMs + 1000.0 * m.second));
    if (offsets.empty()) return std::nullopt;
    std::sort(offsets.begin(), offsets.end());
    return offsets[offsets.size() / 2];
}

namespace {

constexpr double outroStartMs = 184033.3, fadeFromMs = 18000, fadeMs = 2000;

// The volume a frame at show time `frame` sets, of 1: full before the fade.
double FrameVolume(double frame) {
    const double o = frame - outroStartMs;
    if (o <= fadeFromMs) return 1.0;
    return std::clamp(static_cast<int>(255 - (o - fadeFromMs) / fadeMs * 255), 0, 255) / 255.0;
}

// The frames' volumes as a staircase over show time, from the titles: the RMS it gives a
// steady tone over [from, to), of the tone's own.
struct Staircase {
    const std::vector<double>& titles;
    double Rms(double from, double to) const {
        const auto first = std::upper_bound(titles.begin(), titles.end(), from);
        double sum = 0.0, at = from;
        double volume = first == titles.begin() ? 1.0 : FrameVolume(*(first - 1));
        for (auto next = first; at < to; ++next) {
            const double end = next == titles.end() ? to : std::min(to, *next);
            sum += volume * volume * (end - at);
            at = end;
            if (next == titles.end()) break;
            volume = FrameVolume(*next);
        }
        return std::sqrt(sum / (to - from));
    }
};

}  // namespace

HeardFade JudgeHeardFade(const std::vector<double>& titles, const std::vector<Level>& envelope,
                         const std::vector<double>& marksMs, double withinMs) {
    constexpr double stepMs = 20, fitFrom = 201700, fitTo = 204400, searchMs = 400;
    HeardFade fade;
    const auto full = Median(envelope, 200500, 201500);
    if (!full) {
        fade.fault = "nothing recorded at 201 s";
        return fade;
    }
    fade.full = *full;
    const auto nearMark = [&](double ms) {
        return std::any_of(marksMs.begin(), marksMs.end(),
                           [&](double m) { return m > ms - 10 && m < ms + stepMs + 10; });
    };
    std::vector<Level> steps;  // those the fit and the frames' levels are taken from
    for (const Level& l : envelope) {
        if (l.ms >= fitFrom - searchMs && l.ms + stepMs <= fitTo + searchMs && !nearMark(l.ms)) {
            steps.push_back({l.ms, l.rms / fade.full});
        }
    }
    // The offset at which the levels heard follow the frames' staircase best, step by step:
    // by how the level changes from one step to the next, so that a level heard a little
    // off throughout (which the 0.05 allows) does not pass for a shift along the slope. The
    // steps heard are the same at every offset: a window that moved with the offset could
    // leave out a step that fits badly, which frames most of a second long make likely. A
    // dropout of the output (a browser's audio thread held up) takes the level to nothing and
    // back, as no frame can: a pair of steps counts no more than a change of 0.1 missed.
    const Staircase staircase{titles};
    double best = INFINITY;
    for (double d = -searchMs; d <= searchMs; d += 1) {
        double error = 0;
        int count = 0;
        for (size_t i = 1; i < steps.size(); ++i) {
            const Level &a = steps[i - 1], &b = steps[i];
            if (b.ms != a.ms + stepMs || a.ms < fitFrom || b.ms + stepMs > fitTo) continue;
            const double heard = b.rms - a.rms;
            const double set = staircase.Rms(b.ms - d, b.ms - d + stepMs) - staircase.Rms(a.ms - d, a.ms - d + stepMs);
            const double miss = std::min(std::fabs(heard - set), 0.1);
            error += miss * miss, ++count;
        }
        if (count > 0 && error / count < best) best = error / count, fade.offsetMs = d;
    }
    if (std::fabs(fade.offsetMs) > withinMs + 1e-9) {
        fade.fault = Format("the fade is heard %.0f ms from its frames, beyond %.0f ms", fade.offsetMs, withinMs);
    }
    // At that offset, each frame of the fade long enough to hold a step: its level.
    int inside = 0;
    for (size_t i = 1; i < titles.size(); ++i) {
        const double frame = titles[i - 1], next = titles[i];
        if (frame < 201500 || frame >= 204100) continue;
        std::vector<double> heard;
        for (const Level& l : steps) {
            if (l.ms >= frame + fade.offsetMs && l.ms + stepMs <= next + fade.offsetMs) heard.push_back(l.rms);
        }
        if (heard.empty()) continue;
        std::sort(heard.begin(), heard.end());
        const FadeStep step{frame, Thousandths(FrameVolume(frame)), Thousandths(heard[(heard.size() - 1) / 2])};
        fade.steps.push_back(step);
        if (std::fabs(step.heard - step.volume) > 0.05 + 1e-9 && fade.fault.empty())
            fade.fault = Format("at %.0f ms the volume is %.3f and %.3f is heard", frame, step.volume, step.heard);
        if (step.volume > 0.05 && step.volume < 0.95) ++inside;
    }
    if (fade.fault.empty() && inside == 0) fade.fault = "no frame heard within the fade";
    // After the fade's end, nothing above a thousandth of the track's level.
    for (const Level& l : envelope) {
        if (l.ms > 200000 && l.rms > fade.full / 1000) fade.silentMs = std::round(l.ms);
    }
    fade.silentMs += stepMs;
    // The volume reaches 0 at about 204025 ms: a frame within a replayed frame of that may or
    // may not be the one that silences the music.
    for (double t : titles) {
        if (t >= 204000 && fade.endFirstMs < 0) fade.endFirstMs = t;
        if (t >= 204050) {
            fade.endLastMs = t;
            break;
        }
    }
    if (fade.fault.empty() && (fade.endLastMs < 0 || fade.silentMs < fade.endFirstMs - 30 ||
                               fade.silentMs > fade.endLastMs + withinMs + 2 * stepMs)) {
        fade.fault = Format("the music fell silent at show time %.0f ms, not with the frame at %.0f ms",
                            fade.silentMs, fade.endFirstMs);
    }
    return fade;
}

HeardFade JudgeRecordedFade(const std::vector<int16_t>& frames, double shiftMs, double trackStartMs,
                            const std::vector<double>& titles, double withinMs) {
    const std::vector<Mark> marks = FindMarks(frames);
    const std::optional<double> music = MusicOffset(marks, trackStartMs, shiftMs);
    if (!music) {
        HeardFade none;
        none.fault = "no mark of the music in the recording";
        return none;
    }
    const double placed = shiftMs - *music;  // recording time + placed: the music's time
    std::vector<double> marksMs;
    for (const Mark& m : marks) marksMs.push_back(m.at * 1000.0 + placed);
    HeardFade fade = JudgeHeardFade(titles, Envelope(frames, 882, 20.0, placed), marksMs, withinMs);
    fade.musicOffsetMs = *music;
    return fade;
}

std::optional<double> SoundOnsetMs(const std::vector<int16_t>& frames) {
    for (size_t i = 0; i < frames.size(); i += 2) {
        if (std::abs(frames[i]) > 327) return static_cast<double>(i / 2) / 44.1;
    }
    return std::nullopt;
}

HeardBeep JudgeHeardBeep(double onsetMs, double askedMs, double withinMs) {
    HeardBeep beep;
    beep.onsetMs = onsetMs;
    beep.offsetMs = onsetMs - askedMs;
    if (std::fabs(beep.offsetMs) > withinMs + 1e-9) {
        beep.fault = Format("the beep is heard %.1f ms from the commit that asked for it, beyond %.0f ms",
                            beep.offsetMs, withinMs);
    }
    return beep;
}

int FirstBelow(const std::vector<double>& values, double fraction) {
    if (values.size() <= 5) return -1;
    double start = 0.0;
    for (size_t i = 0; i < 5; ++i) start += values[i] / 5;
    const double limit = fraction > 0 ? fraction * start : start / 100;
    for (size_t i = 5; i < values.size(); ++i) {
        if (values[i] <= limit) return static_cast<int>(i);
    }
    return -1;
}

FadeTogether JudgeFadeTogether(const std::vector<double>& picture, const std::vector<double>& sound) {
    FadeTogether fade{FirstBelow(picture, 0.5), FirstBelow(sound, 0.5), FirstBelow(picture, 0),
                      FirstBelow(sound, 0), {}};
    const struct {
        int a, b, within;
    } checks[] = {{fade.halfPicture, fade.halfSound, 5}, {fade.gonePicture, fade.goneSound, 2}};
    for (const auto& c : checks) {
        if (c.a < 0 || c.b < 0) {
            fade.fault = "picture or sound does not fade out";
        } else if (std::abs(c.a - c.b) > c.within) {
            fade.fault = Format("picture and sound fade apart: frames %d and %d", c.a, c.b);
        }
        if (!fade.fault.empty()) break;
    }
    return fade;
}

PictureDifference ComparePictures(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                  int tolerance) {
    PictureDifference d;
    if (a.size() != b.size() || a.empty() || a.size() % 3 != 0) {
        d.fault = "the pictures are not of one size";
        return d;
    }
    double squares = 0;
    size_t within = 0;
    for (size_t pixel = 0; pixel < a.size(); pixel += 3) {
        int worst = 0;
        for (size_t c = pixel; c < pixel + 3; ++c) {
            const int difference = std::abs(int{a[c]} - int{b[c]});
            squares += static_cast<double>(difference) * difference;
            worst = std::max(worst, difference);
        }
        d.largest = std::max(d.largest, worst);
        if (worst <= tolerance) ++within;
    }
    const double meanSquare = squares / static_cast<double>(a.size());
    d.psnrDb = meanSquare == 0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / meanSquare);
    d.withinShare = 100.0 * static_cast<double>(within) / static_cast<double>(a.size() / 3);
    return d;
}

RgbPicture Shrink(const RgbPicture& picture, int factor) {
    RgbPicture small;
    if (factor < 1 || picture.width % factor || picture.height % factor) return small;
    small.width = picture.width / factor;
    small.height = picture.height / factor;
    small.pixels.resize(size_t(small.width) * small.height * 3);
    const int count = factor * factor;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    for (int dx = 0; dx < factor; ++dx) {
                        const size_t at = (size_t(y * factor + dy) * picture.width + x * factor + dx) * 3;
                        sum += picture.pixels[at + c];
                    }
                }
                small.pixels[(size_t(y) * small.width + x) * 3 + c] =
                    static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return small;
}

CentredPicture CentredWithBlackAround(const RgbPicture& wide, int width, int height) {
    CentredPicture result;
    if (width > wide.width || height > wide.height) {
        result.fault = "the frame is smaller than the picture";
        return result;
    }
    const int left = (wide.width - width) / 2, top = (wide.height - height) / 2;
    result.inside.width = width;
    result.inside.height = height;
    result.inside.pixels.reserve(size_t(width) * height * 3);
    for (int y = 0; y < wide.height; ++y) {
        for (int x = 0; x < wide.width; ++x) {
            const uint8_t* pixel = &wide.pixels[(size_t(y) * wide.width + x) * 3];
            const bool in = x >= left && x < left + width && y >= top && y < top + height;
            if (in) {
                result.inside.pixels.insert(result.inside.pixels.end(), pixel, pixel + 3);
            } else if (pixel[0] || pixel[1] || pixel[2]) {
                result.fault = "the pixel at " + std::to_string(x) + "," + std::to_string(y) +
                               ", outside the picture, is not black";
                return result;
            }
        }
    }
    return result;
}

namespace {

// The boxes from `at` to `end`, their types appended to `types` when given; edit lists
// counted in the containers that can hold one.
void WalkBoxes(const std::vector<uint8_t>& bytes, size_t at, size_t end, Mp4Layout& layout,
               std::vector<std::string>* types) {
    const auto read32 = [&](size_t i) {
        return uint64_t(bytes[i]) << 24 | uint64_t(bytes[i + 1]) << 16 | uint64_t(bytes[i + 2]) << 8 | bytes[i + 3];
    };
    while (at + 8 <= end && layout.fault.empty()) {
        uint64_t size = read32(at), header = 8;
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (size == 1 && at + 16 <= end) {
            size = read32(at + 8) << 32 | read32(at + 12);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        if (size < header || size > end - at) {
            layout.fault = "the box '" + type + "' at byte " + std::to_string(at) + " runs past its end";
            return;
        }
        if (types) types->push_back(type);
        if (type == "elst") ++layout.editLists;
        static const char* const containers[] = {"moov", "trak", "edts", "mdia", "minf", "stbl", "mvex", "moof", "traf"};
        for (const char* container : containers) {
            if (type == container) WalkBoxes(bytes, at + header, at + size, layout, nullptr);
        }
        at += size;
    }
}

}  // namespace

Mp4Layout ReadMp4Layout(const std::vector<uint8_t>& bytes) {
    Mp4Layout layout;
    WalkBoxes(bytes, 0, bytes.size(), layout, &layout.top);
    return layout;
}

namespace {

// The first title that shows a move: the first after the key whose show time is off the
// clock that the titles before the key keep by more than a second. Its index; none.
std::optional<size_t> FirstTitleOfMove(const std::vector<WallReading>& titles, double keyWallMs,
                                       double zeroMs) {
    for (size_t i = 0; i < titles.size(); ++i) {
        const double wallMs = titles[i].wallUs / 1000.0;
        if (wallMs > keyWallMs && std::fabs(titles[i].value - (wallMs - zeroMs)) > 1000.0) return i;
    }
    return std::nullopt;
}

// The show clock's zero on the wall clock by the titles from `first` to `end`, as Place
// finds it: no title is read before its show time, so the smallest bound is nearest.
double ZeroOf(const std::vector<WallReading>& titles, size_t first, size_t end) {
    double zero = INFINITY;
    for (size_t i = first; i < end && i < titles.size(); ++i) zero = std::min(zero, titles[i].wallUs / 1000.0 - titles[i].value);
    return zero;
}

}  // namespace

HeardMoves JudgeHeardMoves(const std::vector<int16_t>& frames, const std::vector<WallReading>& lengths,
                           const std::vector<WallReading>& titles, const std::vector<KeyPress>& keys,
                           double trackStartMs, double boundMs) {
    HeardMoves verdict;
    const auto fault = [&](std::string text) {
        if (verdict.fault.empty()) verdict.fault = std::move(text);
    };
    const std::optional<double> recordingStart = RecordingStart(lengths);
    if (!recordingStart || titles.empty()) {
        fault("no recording or no titles");
        return verdict;
    }
    const auto recordingMs = [&](double wallMs) { return wallMs - *recordingStart; };
    const std::vector<Mark> marks = FindMarks(frames);
    int highest = 0;
    for (const Mark& m : marks) highest = std::max(highest, m.second);
    // How fast the loudest tone heard moves between frames, and what a 10 ms crossover
    // between two of them adds, as frames' steps of full scale; and the tone's 10 ms level.
    const double toneStep = 2.0 * std::numbers::pi * SecondHz(highest) * positionToneLevel / 44100.0;
    const double stepBound = 2.0 * toneStep + 2.0 * positionToneLevel / 441.0;
    const double toneLevel = positionToneLevel / std::sqrt(2.0);
    // The frames smoothed over 5 (a null at 8820 Hz, where the marks' bursts are), left channel.
    std::vector<double> smooth(frames.size() / 2, 0.0);
    for (size_t n = 4; n < smooth.size(); ++n) {
        double sum = 0.0;
        for (size_t k = 0; k < 5; ++k) sum += frames[2 * (n - k)] / 32768.0;
        smooth[n] = sum / 5.0;
    }

    size_t segment = 0;  // the titles the clock before the move is taken from
    double zero = ZeroOf(titles, 0, titles.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        HeardMove move;
        // The clock before the key, from the titles of the segment it stands in.
        size_t before = segment;
        while (before < titles.size() && titles[before].wallUs / 1000.0 <= keys[k].wallMs) ++before;
        zero = ZeroOf(titles, segment, std::max(before, segment + 1));
        const std::optional<size_t> first = FirstTitleOfMove(titles, keys[k].wallMs, zero);
        if (!first) {
            fault(Format("no title shows move %zu", k + 1));
            break;
        }
        const double titleWallMs = titles[*first].wallUs / 1000.0;
        move.keyToTitleMs = titleWallMs - keys[k].wallMs;
        move.jumpMs = titles[*first].value - (titleWallMs - zero);
        if (std::fabs(move.jumpMs - keys[k].stepMs) > 100.0) {
            fault(Format("move %zu: the title jumped %.0f ms for a key of %.0f", k + 1, move.jumpMs, keys[k].stepMs));
        }
        // The titles after the move, up to the next move's, place its marks.
        const double nextKeyMs = k + 1 < keys.size() ? keys[k + 1].wallMs : INFINITY;
        size_t end = *first;
        while (end < titles.size() && titles[end].wallUs / 1000.0 <= nextKeyMs) ++end;
        const double newZero = ZeroOf(titles, *first, end);
        const double shiftMs = *recordingStart - newZero;  // recording + shift = show
        const double fromMs = recordingMs(titleWallMs) + 200.0;
        const double toMs = std::min(recordingMs(nextKeyMs), frames.size() / 2 / 44.1) - 1000.0;
        for (const Mark& m : marks) {
            if (m.at * 1000.0 < fromMs || m.at * 1000.0 > toMs) continue;
            const double off = m.at * 1000.0 + shiftMs - (trackStartMs + 1000.0 * m.second);
            move.worstMarkMs = std::max(move.worstMarkMs, std::fabs(off));
            ++move.marks;
        }
        if (move.marks < 2) fault(Format("move %zu: %d marks after it, fewer than 2", k + 1, move.marks));
        if (move.worstMarkMs > boundMs) {
            fault(Format("move %zu: a mark %.1f ms off after it", k + 1, move.worstMarkMs));
        }
        // Around the move: from the key to 300 ms after the title showed it.
        const auto from = static_cast<size_t>(std::max(0.0, recordingMs(keys[k].wallMs)) * 44.1);
        const auto to = std::min(smooth.size(), static_cast<size_t>((recordingMs(titleWallMs) + 300.0) * 44.1));
        for (size_t n = std::max<size_t>(from, 5); n < to; ++n) {
            move.largestStep = std::max(move.largestStep, std::fabs(smooth[n] - smooth[n - 1]));
        }
        for (size_t n = from; n + 441 <= to; n += 441) {
            double sum = 0.0;
            for (size_t i = n; i < n + 441; ++i) sum += (frames[2 * i] / 32768.0) * (frames[2 * i] / 32768.0);
            move.quietest = std::min(move.quietest, std::sqrt(sum / 441.0) / toneLevel);
        }
        if (move.largestStep > stepBound) {
            fault(Format("move %zu clicks: a step of %.4f, beyond %.4f", k + 1, move.largestStep, stepBound));
        }
        if (move.quietest < 0.25) fault(Format("move %zu: the music stops (a 10 ms level of %.2f)", k + 1, move.quietest));
        verdict.moves.push_back(move);
        segment = *first;
    }
    return verdict;
}
