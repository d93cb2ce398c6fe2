// The score's building blocks above single notes: the harmony in D minor, a beat grid,
// and the parts that play along it (drums, bass, chords, lead, arpeggio) bar by bar. The
// arrangement decides which part plays where; these decide how.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/score/cues.h"
#include "tools/score/dsp.h"
#include "tools/score/voices.h"

// Where each group of instruments is written; the mix gives each its sends and its duck.
struct ScoreBuses {
    explicit ScoreBuses(int64_t frames)
        : kick(frames), drums(frames), bass(frames), pads(frames), keys(frames), lead(frames),
          bells(frames), fx(frames) {}
    Bus kick, drums, bass, pads, keys, lead, bells, fx;
    std::vector<int64_t> kicks;  // every kick's first sample, for the duck
};

// A beat grid: beat 0 at `origin`, 600 ms a beat, four beats a bar.
struct Grid {
    int64_t origin;
    int64_t At(double beat) const { return origin + ScoreCues::Scaled(beat); }
    int64_t Bar(double bar) const { return At(4.0 * bar); }
};

// The lead's two motifs over a chord (six notes each, on the 3 + 3 + 2 sixteenths of each
// half bar) and the pitch classes of the scale that its second voice moves in.
struct LeadLines {
    std::array<double, 6> theme;
    std::array<double, 6> answer;
    std::array<int, 7> scale;
};

// A chord: the bass's root, the pads' voicing, and the lead's lines over it, if the lead
// plays over it at all.
struct Chord {
    double root;
    std::vector<double> voicing;
    const LeadLines* lead = nullptr;
};
using Progression = std::vector<const Chord*>;

extern const Chord chordDm, chordBb, chordF, chordC, chordGm, chordA, chordD;

// The chord of bar `bar` in a progression that starts on bar 0 and repeats.
const Chord& ChordOf(const Progression& progression, int bar);

// Where a part plays: bars [from, to) of a grid. Its notes start before `cut` (a scene
// change), if one is given, and its held notes end there.
struct Span {
    Grid grid;
    int from, to;
    int64_t cut = INT64_MAX;
};

void Kicks(ScoreBuses& buses, const Grid& grid, int fromBeat, int toBeat);
// Clap and snare on the given beats of each bar (0..3).
void Backbeat(ScoreBuses& buses, const Span& span, std::vector<int> beats, double velocity);
// Closed hats on the off-beats, with sixteenths between and open hats on the off-beats
// when asked.
struct HatPattern {
    bool sixteenths = false;
    bool open = false;
    double velocity = 1.0;
};
void Hats(ScoreBuses& buses, const Span& span, const HatPattern& pattern);
// Three sixteenths after each beat on the chord's root, the last an octave up every
// other beat.
void RollingBass(ScoreBuses& buses, const Span& span, const Progression& chords,
                 double velocity);
// One note on each off-beat eighth.
void OffbeatBass(ScoreBuses& buses, const Span& span, const Progression& chords,
                 double velocity);
// One chord a bar on the pads, held just into the next.
void Chords(ScoreBuses& buses, const Span& span, const Progression& chords, const PadTone& tone);
// The lead's motif over each bar's chord; it rests over chords without lead lines.
struct MotifPhrase {
    bool answer = false;   // the answer in place of the theme
    bool harmony = false;  // a second voice below
    double velocity = 1.0;
};
void Motif(ScoreBuses& buses, const Span& span, const Progression& chords,
           const MotifPhrase& phrase);
// A sixteenth-note arpeggio up and down the chord, `octaves` above the pads' voicing,
// `brightness` following the form.
void Arpeggio(ScoreBuses& buses, const Span& span, const Progression& chords, int octaves,
              double velocity, const Curve& brightness);
// A snare roll of `hitsPerBeat` hits a beat from beat `fromBeat` to `toBeat` of a grid,
// growing louder from `fromVelocity` to `toVelocity`.
struct Roll {
    double fromBeat = 0.0, toBeat = 0.0;
    int hitsPerBeat = 1;
    double fromVelocity = 1.0, toVelocity = 1.0;
};
void SnareRoll(ScoreBuses& buses, const Grid& grid, const Roll& roll);

// A value that moves exponentially from `a` at `start` to `b` at `end` and holds outside.
Curve Sweep(int64_t start, int64_t end, double a, double b);

// `at` moved onto the grid's nearest beat when it is within `reach` samples of it: a hit
// cut to the picture that would otherwise flam against the beat.
int64_t SnapToBeat(const Grid& grid, int64_t at, int64_t reach);
