// The end-to-end tests' judges: whether the marks heard in a recording keep to a clock, and
// whether a fade is heard where it is seen. Pure functions of what was measured; e2e_judge.cpp
// reads the tests' files and prints, and judge_test.cpp holds each rule's cases.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/position_track.h"

// Both monotonic clocks read at one moment (clock_pair.cpp), in seconds: the sink's
// (CLOCK_MONOTONIC) and the show's (CLOCK_MONOTONIC_RAW).
struct ClockReading {
    double sink, show;
};

// Where a mark's offset is counted from.
enum class MarkZero {
    FirstMark,   // the first judged mark's place: the music keeps in step with itself
    MeanBefore,  // the marks' mean place over seconds [meanFrom, meanTo), before a dropout
    ShowClock,   // second k due at startMs + 1000 k on the show clock; recording + shiftMs = show
};

struct MarkRule {
    int from = 1, to = INT_MAX;  // the track seconds judged
    MarkZero zero = MarkZero::FirstMark;
    int meanFrom = 0, meanTo = 0;
    double startMs = 0, shiftMs = 0;
    bool settled = false;              // each offset taken again from the first judged one's
    std::vector<ClockReading> clocks;  // when given, the clocks' parting is taken back
    double boundMs = 0;                // 0: measured, not judged against a bound
    double stallMs = 0;                // when set, one mark at a time may be out up to this far
    int moves = 0;                     // the moves the show reported: one a stall at the most
    int atLeast = 0;                   // marks judged, at the least
    int through = 0;                   // when set, marks from `from` through this, no gap
};

struct MarkOffset {
    int second;
    double ms;
};

struct MarkVerdict {
    std::vector<MarkOffset> offsets;  // each judged mark's
    std::vector<MarkOffset> stalls;   // those beyond the bound while a stall was mended
    double worstMs = 0;               // the largest offset outside the stalls
    double lastMs = 0;
    double partedMs = 0;              // how far the clocks parted over the run
    std::string fault;                // the first rule broken; empty when none is
};

MarkVerdict JudgeMarks(const std::vector<Mark>& marks, const MarkRule& rule);

// A recording placed on the show's clock from two watches kept on the wall clock (µs): the
// recording's length (bytes of 16-bit stereo at 44100 Hz) and the title's show time (ms).
// A recording is never longer than the time since it began, nor is a title read before its
// show time: each line bounds a start from above, and the smallest bound is nearest.
struct WallReading {
    double wallUs, value;
};
struct Placing {
    double recordingStartMs = 0, showZeroMs = 0;  // on the wall clock
    bool found = false;
    double ShiftMs() const { return recordingStartMs - showZeroMs; }  // recording + shift = show
};
Placing Place(const std::vector<WallReading>& lengths, const std::vector<WallReading>& titles);
// The recording's start on the wall clock (ms) from its lengths alone; none without one.
std::optional<double> RecordingStart(const std::vector<WallReading>& lengths);

// The left channel's RMS in steps of `step` frames of interleaved 16-bit stereo; each step
// at its start, stepMs apart from shiftMs on. A last, partial step is left out.
struct Level {
    double ms, rms;
};
std::vector<Level> Envelope(const std::vector<int16_t>& frames, int step, double stepMs, double shiftMs);

// The music's start, from the start of the show: the set-up ends with the first title past
// 100 ms, and the opening's clock reaches 4 s with the first title 4 s past that; the music
// is heard from there (within the sound's delay) and nothing above a thousandth before.
struct MusicStart {
    double setupMs = 0, startedMs = 0, onsetMs = -1, loudestBefore = 0;
    std::string fault;
};
MusicStart JudgeMusicStart(const std::vector<double>& titles, const std::vector<Level>& envelope,
                           double delayMs);

// The music's offset in a recording placed on the show's clock (recording time + shiftMs is
// show time): the median of its marks' offsets from their seconds' places, second k at
// startMs + 1000 k; none without a mark.
std::optional<double> MusicOffset(const std::vector<Mark>& marks, double startMs, double shiftMs);

// The outro's fade as heard against the music, from --from 200. The recording is placed on
// the show's clock and then by the music's own offset there (its marks), so that what is
// judged is where the fade is heard against the music it belongs to, whatever the sound's
// path delays both by. Each frame sets the volume 255 - (o - 18000) / 2000 * 255 of 255 (o:
// the outro's own time, the show time less 184033.3 ms after the seek's replay), truncated.
// The offset at which the levels heard best follow the frames' volumes must be within
// `withinMs`; at that offset each frame's level must be within 0.05 of its volume against
// the level at 201 s; and the music falls silent with the frame that takes the volume to 0.
// Steps within 10 ms of a mark (`marksMs`, placed likewise) are left out.
struct FadeStep {
    double frameMs, volume, heard;
};
struct HeardFade {
    double musicOffsetMs = 0;  // the music's against the show clock, where the recording tells
    double full = 0, offsetMs = 0, silentMs = 0, endFirstMs = -1, endLastMs = -1;
    std::vector<FadeStep> steps;
    std::string fault;
};
HeardFade JudgeHeardFade(const std::vector<double>& titles, const std::vector<Level>& envelope,
                         const std::vector<double>& marksMs, double withinMs);
// The same from the recording itself (16-bit stereo frames of the position track, whose
// second 0 belongs at trackStartMs), placed on the show's clock by shiftMs: its marks
// give the music's offset, its 20 ms steps the levels.
HeardFade JudgeRecordedFade(const std::vector<int16_t>& frames, double shiftMs, double trackStartMs,
                            const std::vector<double>& titles, double withinMs);

// The running show moved by its keys, heard in one recording of the position track (whose
// second 0 belongs at trackStartMs after a move, as after --from), the recording's length
// and the title's show time watched on the wall clock, and each key's press (wall ms) with
// the step it asks for (ms). For each move: the title's show time jumps by the step at
// once (against the show clock before it, at the moment of the title that first shows the
// move: within 100 ms); the marks after it, placed by the titles that follow it, keep to
// their places within boundMs (two at the least); and around it the music neither stops
// (no 10 ms stretch below a quarter of the tone's level) nor clicks (no step between
// frames beyond twice the fastest the tone moves plus a crossover's share, the marks'
// bursts smoothed away).
struct KeyPress {
    double wallMs, stepMs;
};
struct HeardMove {
    double keyToTitleMs = 0;  // from the key to the first title that shows the move
    double jumpMs = 0;        // the title's jump against the show clock before it
    double worstMarkMs = 0;
    int marks = 0;
    double largestStep = 0;   // frames' largest step around the move, of full scale
    double quietest = 1;      // the lowest 10 ms level around it, against the tone's
};
struct HeardMoves {
    std::vector<HeardMove> moves;
    std::string fault;
};
HeardMoves JudgeHeardMoves(const std::vector<int16_t>& frames, const std::vector<WallReading>& lengths,
                           const std::vector<WallReading>& titles, const std::vector<KeyPress>& keys,
                           double trackStartMs, double boundMs);

// The editor's beep against the moment it was asked for, as its value was committed and
// the editor shows it: the first sound of a recording made while the show is paused, placed
// on the wall clock (ms), heard within `withinMs` of it.
struct HeardBeep {
    double onsetMs = 0, offsetMs = 0;
    std::string fault;
};
HeardBeep JudgeHeardBeep(double onsetMs, double askedMs, double withinMs);
// The first frame of a recording whose left channel rises above 1 % of full scale; none
// when nothing does.
std::optional<double> SoundOnsetMs(const std::vector<int16_t>& frames);

// Two RGB pictures of one size, 8 bits a channel, rows alike: how far apart they are. The
// pictures of one moment from two pipelines must keep to a PSNR and a share of pixels
// within a tolerance: a few that differ much and many that differ little both show.
struct PictureDifference {
    double psnrDb = 0;       // over every channel; infinite for the same pictures
    double withinShare = 0;  // per cent of pixels whose every channel is within the tolerance
    int largest = 0;         // the largest difference of a channel
    std::string fault;       // when the sizes differ
};
PictureDifference ComparePictures(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                  int tolerance);

// An MP4 (ISO base media) file's layout: its top-level boxes in order, and the edit lists
// ("elst") in its tracks. A box that runs past the end is a fault.
struct Mp4Layout {
    std::vector<std::string> top;
    int editLists = 0;
    std::string fault;
};
Mp4Layout ReadMp4Layout(const std::vector<uint8_t>& bytes);

// An RGB picture, 8 bits a channel, rows alike.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
// The picture box-averaged `factor` x `factor` down (rounded to the nearest step): a picture
// drawn at a multiple of another's size, set against it. Empty when the sides are not
// multiples of the factor.
RgbPicture Shrink(const RgbPicture& picture, int factor);
// The picture that a frame of `wide`'s size holds: a `width` x `height` rectangle, centred as
// the tools place it (the left and top margins the smaller halves), every pixel around it
// black. The rectangle alone, or a fault saying what is wrong.
struct CentredPicture {
    RgbPicture inside;
    std::string fault;
};
CentredPicture CentredWithBlackAround(const RgbPicture& wide, int width, int height);

// Picture and sound fading out together, frame by frame: the first frame at half the first
// five frames' mean, and at a hundredth of it ("gone"), within five and two frames.
struct FadeTogether {
    int halfPicture = -1, halfSound = -1, gonePicture = -1, goneSound = -1;
    std::string fault;
};
int FirstBelow(const std::vector<double>& values, double fraction);
FadeTogether JudgeFadeTogether(const std::vector<double>& picture, const std::vector<double>& sound);
