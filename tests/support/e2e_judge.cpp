// e2e-judge: what the end-to-end shell tests measure with, and judge by. The shell runs the
// programs and gathers files; every rule on marks and fades lives here (judge.h) with its
// own unit test. What a script reads back goes to stdout; reports and faults go to stderr,
// and a broken rule ends with status 1.
//
//   e2e-judge describe
//       The show's caption, its track's path and "WIDTH HEIGHT", a line each.
//   e2e-judge make-track OUT.wav SECONDS
//       The position track (position_track.h).
//   e2e-judge read-marks IN.raw
//       A line for each mark in a recording: its time in the recording (s), its second.
//   e2e-judge marks NAME MARKS [--from S] [--to S] [--through S] [--at-least N]
//                  [--zero first | mean:A:B | show:START-MS:SHIFT-MS] [--settled]
//                  [--clocks FILE] [--bound MS [--stall MS --moves N]]
//       Judges the marks (from read-marks) against their zero (judge.h, MarkRule).
//   e2e-judge place LENGTHS TITLES
//       "SHIFT ZERO" (ms): recording time + SHIFT is show time; the show clock's zero on
//       the wall clock. LENGTHS: "wall-µs bytes" lines; TITLES: "wall-µs show-ms" lines.
//   e2e-judge music-start IN.raw SHIFT TITLES DELAY   (prints where the track's start belongs)
//       The show time whose frame started the music, judged by what was heard.
//   e2e-judge heard-fade IN.raw SHIFT TITLES TRACK-START WITHIN
//       The outro's fade, frame by frame, against the music heard with it.
//   e2e-judge heard-beep IN.raw LENGTHS ASKED WITHIN
//       The editor's beep against when it was asked for (wall clock, µs), the recording
//       placed on the wall clock by its lengths.
//   e2e-judge heard-moves IN.raw LENGTHS TITLES KEYS TRACK-START BOUND
//       The running show moved by its keys (KEYS: "wall-µs step-ms" a press): each move's
//       title, its music in step after it and no gap or click around it (JudgeHeardMoves).
//   e2e-judge fade-together LUMA IN.raw
//       A capture at 30 frames a second: its frames' mean luma (video range, 16 black), a
//       line each, and its sound fade out together.
//   e2e-judge pictures A.png B.png [--psnr DB] [--within N] [--share PERCENT] [--shrink F]
//       How far two pictures are apart (judge.h, ComparePictures): the PSNR, the share of
//       pixels within N/255 (default 4) and the largest difference, on stdout; below DB or
//       PERCENT, a fault. With --shrink, A is first box-averaged F x F down (Shrink).
//   e2e-judge onset IN.raw
//       Where the sound first rises above 1 % of full scale, in ms (SoundOnsetMs).
//   e2e-judge mp4-layout FILE
//       The file's top-level boxes in order on a line, then "edit lists N" (ReadMp4Layout).
//   e2e-judge centred WIDE.png PICTURE.png
//       WIDE holds PICTURE byte for byte at its centre, and black around it.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "show/description.h"
#include "tests/support/judge.h"
#include "tests/support/position_track.h"

namespace {

int Usage() {
    std::fputs("usage: e2e-judge describe | make-track OUT.wav SECONDS | second-hz K |\n"
               "       read-marks IN.raw | marks NAME MARKS [RULE...] | place LENGTHS TITLES |\n"
               "       music-start IN.raw SHIFT TITLES DELAY |\n"
               "       heard-fade IN.raw SHIFT TITLES TRACK-START WITHIN |\n"
               "       heard-beep IN.raw LENGTHS ASKED WITHIN |\n"
               "       heard-moves IN.raw LENGTHS TITLES KEYS TRACK-START BOUND |\n"
               "       fade-together LUMA IN.raw |\n"
               "       pictures A.png B.png [--psnr DB] [--within N] [--share PERCENT] [--shrink F] |\n"
               "       centred WIDE.png PICTURE.png | mp4-layout FILE | onset IN.raw\n",
               stderr);
    return 2;
}

// The file's lines as rows of numbers.
std::vector<std::vector<double>> Rows(const char* path) {
    std::ifstream in(path);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<double> row;
        for (double x; words >> x;) row.push_back(x);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

std::vector<WallReading> Readings(const char* path) {
    std::vector<WallReading> readings;
    for (const auto& row : Rows(path)) {
        if (row.size() >= 2) readings.push_back({row[0], row[1]});
    }
    return readings;
}

std::vector<double> Column(const char* path, size_t column) {
    std::vector<double> values;
    for (const auto& row : Rows(path)) {
        if (row.size() > column) values.push_back(row[column]);
    }
    return values;
}

std::vector<Level> EnvelopeOf(const char* raw, double shiftMs) {
    return Envelope(ReadRawFrames(raw), 882, 20.0, shiftMs);  // 20 ms steps
}

int Verdict(const std::string& fault) {
    if (fault.empty()) return 0;
    std::fprintf(stderr, "fault: %s\n", fault.c_str());
    return 1;
}

int Describe() {
    std::string caption;
    for (const wchar_t* c = showCaption; *c; ++c) {
        if (*c > 126) return std::fputs("e2e-judge: the caption is not ASCII\n", stderr), 1;
        caption += static_cast<char>(*c);
    }
    std::printf("%s\n%s\n%d %d\n", caption.c_str(), showTrackPath, showWidth, showHeight);
    return 0;
}

int ReadMarks(const char* raw) {
    for (const Mark& m : FindMarks(ReadRawFrames(raw))) std::printf("%.5f %d\n", m.at, m.second);
    return 0;
}

// " 1 0.0 2 1.3 …", each mark's second and offset between BEFORE and AFTER.
std::string List(const std::vector<MarkOffset>& offsets, const char* before, const char* after) {
    std::string list;
    for (const MarkOffset& o : offsets) {
        char text[64];
        std::snprintf(text, sizeof text, " %s%d %.1f%s", before, o.second, o.ms, after);
        list += text;
    }
    return list;
}

int Marks(int argc, char** argv) {
    const char* name = argv[0];
    std::vector<Mark> marks;
    for (const auto& row : Rows(argv[1])) {
        if (row.size() >= 2) marks.push_back({row[0], static_cast<int>(row[1])});
    }
    MarkRule rule;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--settled") {
            rule.settled = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (option == "--from") rule.from = std::atoi(value);
        else if (option == "--to") rule.to = std::atoi(value);
        else if (option == "--through") rule.through = std::atoi(value);
        else if (option == "--at-least") rule.atLeast = std::atoi(value);
        else if (option == "--bound") rule.boundMs = std::atof(value);
        else if (option == "--stall") rule.stallMs = std::atof(value);
        else if (option == "--moves") rule.moves = std::atoi(value);
        else if (option == "--clocks") {
            for (const auto& row : Rows(value)) {
                if (row.size() >= 2) rule.clocks.push_back({row[0], row[1]});
            }
            if (rule.clocks.empty()) return std::fprintf(stderr, "e2e-judge: no clock readings in %s\n", value), 1;
        } else if (option == "--zero") {
            if (!std::strcmp(value, "first")) {
                rule.zero = MarkZero::FirstMark;
            } else if (std::sscanf(value, "mean:%d:%d", &rule.meanFrom, &rule.meanTo) == 2) {
                rule.zero = MarkZero::MeanBefore;
            } else if (std::sscanf(value, "show:%lf:%lf", &rule.startMs, &rule.shiftMs) == 2) {
                rule.zero = MarkZero::ShowClock;
            } else {
                return Usage();
            }
        } else {
            return Usage();
        }
    }
    const MarkVerdict v = JudgeMarks(marks, rule);
    std::fprintf(stderr, "%s, offset (ms) by track second:%s\n", name, List(v.offsets, "", "").c_str());
    if (!rule.clocks.empty()) std::fprintf(stderr, "%s: the clocks parted by %.1f ms over the run\n", name, v.partedMs);
    std::fprintf(stderr, "%s: %zu marks from track second %d on, the largest offset %.1f ms%s, the last %.1f ms%s\n",
                 name, v.offsets.size(), rule.from, v.worstMs, rule.stallMs > 0 ? " outside a stall being mended" : "",
                 v.lastMs, rule.settled ? ", from the first" : "");
    if (!v.stalls.empty()) {
        std::fprintf(stderr, "%s: marks in a stall being mended:%s\n", name, List(v.stalls, "second ", " ms;").c_str());
    }
    return Verdict(v.fault);
}

int PlaceCommand(const char* lengths, const char* titles) {
    const Placing p = Place(Readings(lengths), Readings(titles));
    if (!p.found) return std::fputs("fault: no recording or no show time in the title\n", stderr), 1;
    std::printf("%.1f %.1f\n", p.ShiftMs(), p.showZeroMs);
    return 0;
}

int MusicStartCommand(char** argv) {
    const MusicStart s = JudgeMusicStart(Column(argv[2], 1), EnvelopeOf(argv[0], std::atof(argv[1])), std::atof(argv[3]));
    std::fprintf(stderr,
                 "from the start: the set-up took %.0f ms; the music started with the frame at show time %.0f ms "
                 "and is heard from %.0f ms; before that, the RMS is at most %.5f\n",
                 s.setupMs, s.startedMs, s.onsetMs, s.loudestBefore);
    // The show time at which the track's start belongs: the opening's clock at 4 s.
    if (s.fault.empty()) std::printf("%.0f\n", s.setupMs + 4000);
    return Verdict(s.fault);
}

int HeardFadeCommand(char** argv) {
    const HeardFade f = JudgeRecordedFade(ReadRawFrames(argv[0]), std::atof(argv[1]), std::atof(argv[3]),
                                          Column(argv[2], 1), std::atof(argv[4]));
    std::string steps;
    for (const FadeStep& s : f.steps) {
        char text[64];
        std::snprintf(text, sizeof text, " %.0f %.3f %.3f;", s.frameMs, s.volume, s.heard);
        steps += text;
    }
    std::fprintf(stderr, "the fade, by frame (show ms, volume set, level heard):%s\n", steps.c_str());
    std::fprintf(stderr,
                 "the music %.1f ms off the show clock; the fade heard %.0f ms from its frames against it; "
                 "RMS %.4f at 201 s; silent from show time %.0f ms, the frames at the fade's end at %.0f and %.0f ms\n",
                 f.musicOffsetMs, f.offsetMs, f.full, f.silentMs, f.endFirstMs, f.endLastMs);
    return Verdict(f.fault);
}

// RAW LENGTHS TITLES KEYS TRACK-START BOUND, KEYS a line "wall-µs step-ms" a key.
int HeardMovesCommand(char** argv) {
    std::vector<KeyPress> keys;
    for (const WallReading& r : Readings(argv[3])) keys.push_back({r.wallUs / 1000.0, r.value});
    const HeardMoves v = JudgeHeardMoves(ReadRawFrames(argv[0]), Readings(argv[1]), Readings(argv[2]), keys,
                                         std::atof(argv[4]), std::atof(argv[5]));
    for (size_t k = 0; k < v.moves.size(); ++k) {
        const HeardMove& m = v.moves[k];
        std::fprintf(stderr,
                     "move %zu: the title %.0f ms after the key, jumped %.0f ms; %d marks after it, the "
                     "largest %.1f ms off; around it the largest step %.4f, the lowest 10 ms level %.2f\n",
                     k + 1, m.keyToTitleMs, m.jumpMs, m.marks, m.worstMarkMs, m.largestStep, m.quietest);
    }
    return Verdict(v.fault);
}

int HeardBeepCommand(char** argv) {
    const auto start = RecordingStart(Readings(argv[1]));
    const auto onset = SoundOnsetMs(ReadRawFrames(argv[0]));
    if (!start || !onset) return Verdict(start ? "nothing heard in the recording" : "no recording length");
    // The recording placed on the wall clock by its own length, as the marks' placing does:
    // the title watch, which places the music, has nothing to do with the beep.
    const HeardBeep b = JudgeHeardBeep(*start + *onset, std::atof(argv[2]) / 1000.0, std::atof(argv[3]));
    std::fprintf(stderr, "the beep heard %.1f ms from the commit that asked for it\n", b.offsetMs);
    return Verdict(b.fault);
}

int FadeTogetherCommand(const char* luma, const char* raw) {
    std::vector<double> picture = Column(luma, 0), sound;
    for (double& y : picture) y -= 16;  // black in the video's range
    for (const Level& l : Envelope(ReadRawFrames(raw), 1470, 1000.0 / 30, 0)) sound.push_back(l.rms);
    const FadeTogether f = JudgeFadeTogether(picture, sound);
    std::fprintf(stderr, "half at frame %d (picture) and %d (sound); gone at %d and %d\n", f.halfPicture,
                 f.halfSound, f.gonePicture, f.goneSound);
    return Verdict(f.fault);
}

// A PNG file's pixels as RGB; empty when it cannot be read.
RgbPicture ReadPng(const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return {};
    image.format = PNG_FORMAT_RGB;
    RgbPicture picture{int(image.width), int(image.height),
                       std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) return {};
    return picture;
}

int PicturesCommand(int count, char** argv) {
    double psnr = 0, share = 0;
    int within = 4, shrink = 1;
    for (int i = 2; i < count; i += 2) {
        if (i + 1 >= count) return Usage();
        const std::string option = argv[i];
        if (option == "--psnr") {
            psnr = std::atof(argv[i + 1]);
        } else if (option == "--within") {
            within = std::atoi(argv[i + 1]);
        } else if (option == "--share") {
            share = std::atof(argv[i + 1]);
        } else if (option == "--shrink") {
            shrink = std::atoi(argv[i + 1]);
        } else {
            return Usage();
        }
    }
    RgbPicture a = ReadPng(argv[0]);
    const RgbPicture b = ReadPng(argv[1]);
    if (a.pixels.empty() || b.pixels.empty()) {
        return Verdict(std::string("cannot read ") + (a.pixels.empty() ? argv[0] : argv[1]));
    }
    if (shrink != 1) a = Shrink(a, shrink);
    const PictureDifference d = ComparePictures(a.pixels, b.pixels, within);
    if (!d.fault.empty()) return Verdict(d.fault);
    std::printf("PSNR %.1f dB, %.3f %% of pixels within %d/255, the largest difference %d/255\n",
                d.psnrDb, d.withinShare, within, d.largest);
    std::string fault;
    if (d.psnrDb < psnr) fault = "the PSNR is below the bound";
    if (d.withinShare < share) fault = "too few pixels within the tolerance";
    return Verdict(fault);
}

int CentredCommand(char** argv) {
    const RgbPicture wide = ReadPng(argv[0]), picture = ReadPng(argv[1]);
    if (wide.pixels.empty() || picture.pixels.empty()) {
        return Verdict(std::string("cannot read ") + (wide.pixels.empty() ? argv[0] : argv[1]));
    }
    const CentredPicture centred = CentredWithBlackAround(wide, picture.width, picture.height);
    if (!centred.fault.empty()) return Verdict(centred.fault);
    if (centred.inside.pixels != picture.pixels) return Verdict("the centre is not the picture");
    std::printf("the %d x %d picture at the centre of %d x %d, black around it\n", picture.width,
                picture.height, wide.width, wide.height);
    return 0;
}

int Mp4LayoutCommand(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return Verdict(std::string("cannot read ") + path);
    const Mp4Layout layout = ReadMp4Layout(bytes);
    if (!layout.fault.empty()) return Verdict(layout.fault);
    for (size_t i = 0; i < layout.top.size(); ++i) std::printf("%s%s", i ? " " : "", layout.top[i].c_str());
    std::printf("\nedit lists %d\n", layout.editLists);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const int rest = argc - 2;
    if (command == "describe" && rest == 0) return Describe();
    if (command == "make-track" && rest == 2) return MakePositionTrack(argv[2], std::atoi(argv[3])) ? 0 : 1;
    if (command == "second-hz" && rest == 1) return std::printf("%g\n", SecondHz(std::atoi(argv[2]))), 0;
    if (command == "read-marks" && rest == 1) return ReadMarks(argv[2]);
    if (command == "marks" && rest >= 2) return Marks(rest, argv + 2);
    if (command == "place" && rest == 2) return PlaceCommand(argv[2], argv[3]);
    if (command == "music-start" && rest == 4) return MusicStartCommand(argv + 2);
    if (command == "heard-fade" && rest == 5) return HeardFadeCommand(argv + 2);
    if (command == "heard-beep" && rest == 4) return HeardBeepCommand(argv + 2);
    if (command == "heard-moves" && rest == 6) return HeardMovesCommand(argv + 2);
    if (command == "fade-together" && rest == 2) return FadeTogetherCommand(argv[2], argv[3]);
    if (command == "pictures" && rest >= 2) return PicturesCommand(rest, argv + 2);
    if (command == "centred" && rest == 2) return CentredCommand(argv + 2);
    if (command == "mp4-layout" && rest == 1) return Mp4LayoutCommand(argv[2]);
    if (command == "onset" && rest == 1) {
        const auto onset = SoundOnsetMs(ReadRawFrames(argv[2]));
        if (!onset) return Verdict("no sound rises above 1 % of full scale");
        std::printf("%.3f\n", *onset);
        return 0;
    }
    return Usage();
}
