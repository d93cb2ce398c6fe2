// The harmony and the parts that play it. Pitches are MIDI numbers (62 is D4).
#include "tools/score/layers.h"

#include <algorithm>

namespace {

// Turns chords and rhythm patterns into timed notes and writes them to the score's buses. The
// tables build on one another: scales go into lead lines, and chords point to those lines. A part
// given a span walks its bars, looks up the bar's chord with ChordOf if it is pitched, converts
// beats to samples through the grid and skips what would start at or after the cut. Pitched notes
// also have their gates shortened to the cut. The kicks and the snare roll take a bare grid and
// know no cut; the kicks also record their positions for the duck.
constexpr std::array<int, 7> dMinor = {0, 2, 4, 5, 7, 9, 10};
constexpr std::array<int, 7> dHarmonicMinor = {1, 2, 4, 5, 7, 9, 10};  // C sharp, for A
constexpr std::array<int, 7> dMajor = {1, 2, 4, 6, 7, 9, 11};

constexpr double sixteenth = 0.25;  // in beats
constexpr double beatSeconds = static_cast<double>(beatSamples) / sampleRate;
constexpr double sixteenthSeconds = sixteenth * beatSeconds;

// The motif's rhythm: 3 + 3 + 2 sixteenths, twice a bar.
constexpr std::array<int, 6> motifSteps = {0, 3, 6, 8, 11, 14};
// Each length reaches exactly to the next step, and the last to the bar's end: 14 + 2 = 16.
constexpr std::array<int, 6> motifLengths = {3, 3, 2, 3, 3, 2};

// The lead's second voice under `pitch`: the nearest tone of the chord a third to a fifth
// below, so that the two voices agree with the pads; where there is none, a third below
// in the chord's scale.
double HarmonyBelow(double pitch, const Chord& chord) {
    // Reads `chord.lead` in the fallback, so the chord must have lead lines; Motif skips those
    // without.
    const int note = static_cast<int>(pitch);
    const auto pitchClass = [](int p) { return ((p % 12) + 12) % 12; };
    // Tries three to seven semitones down, nearest first. For 81 over D minor, 78 is no chord tone
    // but 77 (F) is, so 77 is returned. The triads below have no gap wider than five semitones, so
    // they always match here; a sparser voicing can reach the scale.
    for (int below = note - 3; below >= note - 7; --below) {
        for (double tone : chord.voicing) {
            if (pitchClass(static_cast<int>(tone)) == pitchClass(below)) return below;
        }
    }
    const std::array<int, 7>& scale = chord.lead->scale;
    const auto found = std::find(scale.begin(), scale.end(), pitchClass(note));
    if (found == scale.end()) return pitch - 3.0;
    const int index = static_cast<int>(found - scale.begin());
    // Two scale steps down is five up, modulo 7. From the first two degrees that wraps to the top
    // of the scale, so an octave comes off: 74 in D minor has index 1, takes pitch class 10 and
    // gives 74 - 2 + 10 - 12 = 70. This relies on the scales being in ascending order.
    const int octaveDown = index < 2 ? 12 : 0;
    const int third = scale[static_cast<size_t>((index + 5) % 7)];
    return static_cast<double>(note - pitchClass(note) + third - octaveDown);
}

// Holds a note's gate to the span's cut, so that a scene change ends it.
double GateUntil(const Span& span, int64_t start, double gate) {
    // INT64_MAX stands for no cut. Callers drop notes starting at or after the cut first, so the
    // remaining time is positive.
    if (span.cut == INT64_MAX) return gate;
    return std::min(gate, static_cast<double>(span.cut - start) / sampleRate);
}

// Depends only on position and voice number, so a render repeats exactly, while different voices
// on the same sample get different seeds. The product may wrap, which is well defined for unsigned
// values.
uint32_t Seed(int64_t at, uint32_t voice) { return static_cast<uint32_t>(at) * 31u + voice; }

// Theme, answer and scale; the notes pair by index with motifSteps and motifLengths.
const LeadLines linesDm{{81, 77, 74, 81, 79, 77}, {74, 77, 81, 86, 84, 81}, dMinor};
const LeadLines linesBb{{77, 74, 70, 79, 77, 74}, {74, 77, 82, 86, 84, 82}, dMinor};
const LeadLines linesF{{84, 81, 77, 81, 79, 77}, {72, 77, 81, 84, 81, 77}, dMinor};
const LeadLines linesC{{79, 76, 72, 76, 77, 76}, {72, 76, 79, 84, 82, 79}, dMinor};
const LeadLines linesD{{81, 78, 74, 81, 79, 78}, {74, 78, 81, 86, 85, 81}, dMajor};

}  // namespace

// Every voicing needs four notes in rising order, since Arpeggio indexes the first four and climbs
// through them. A chord without lead lines makes Motif rest for its bar.
const Chord chordDm{38, {57, 62, 65, 69}, &linesDm};
const Chord chordBb{34, {58, 62, 65, 70}, &linesBb};
const Chord chordF{41, {57, 60, 65, 69}, &linesF};
const Chord chordC{36, {55, 60, 64, 67}, &linesC};
const Chord chordGm{43, {55, 58, 62, 67}};
const Chord chordA{33, {57, 61, 64, 69}};  // major: its C sharp leads back to D
const Chord chordD{38, {57, 62, 66, 69}, &linesD};

// The second modulo brings negative bars into range: with four chords, bar -1 gives index 3. The
// progression must not be empty, or this divides by zero.
const Chord& ChordOf(const Progression& progression, int bar) {
    const int size = static_cast<int>(progression.size());
    return *progression[static_cast<size_t>(((bar % size) + size) % size)];
}

// `toBeat` is excluded. Each position is recorded along with the sound, because a duck built from
// `buses.kicks` can only dip for kicks listed there.
void Kicks(ScoreBuses& buses, const Grid& grid, int fromBeat, int toBeat) {
    for (int beat = fromBeat; beat < toBeat; ++beat) {
        const int64_t at = grid.At(beat);
        Kick(buses.kick, at, 1.0);
        buses.kicks.push_back(at);
    }
}

void Backbeat(ScoreBuses& buses, const Span& span, std::vector<int> beats, double velocity) {
    for (int bar = span.from; bar < span.to; ++bar) {
        for (int beat : beats) {
            const int64_t at = span.grid.At(4.0 * bar + beat);
            if (at >= span.cut) continue;
            Clap(buses.drums, at, velocity, Seed(at, 1));
            Snare(buses.drums, at, 0.6 * velocity, Seed(at, 2));
        }
    }
}

void Hats(ScoreBuses& buses, const Span& span, const HatPattern& pattern) {
    for (int bar = span.from; bar < span.to; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const double b = 4.0 * bar + beat;
            const int64_t offbeat = span.grid.At(b + 0.5);
            if (offbeat < span.cut) {
                // The off-beat hat has its own seed number, apart from the sixteenths', and is the
                // only one that takes the pattern's `open`.
                Hat(buses.drums, {.at = offbeat, .velocity = pattern.velocity, .open = pattern.open,
                                  .pan = 0.1, .seed = Seed(offbeat, 3)});
            }
            if (!pattern.sixteenths) continue;
            for (double step : {sixteenth, 3.0 * sixteenth}) {
                const int64_t at = span.grid.At(b + step);
                const double pan = step < 0.5 ? -0.3 : 0.3;
                if (at >= span.cut) continue;
                Hat(buses.drums, {.at = at, .velocity = 0.45 * pattern.velocity, .pan = pan,
                                  .seed = Seed(at, 4)});
            }
        }
    }
}

void RollingBass(ScoreBuses& buses, const Span& span, const Progression& chords,
                 double velocity) {
    for (int bar = span.from; bar < span.to; ++bar) {
        const double root = ChordOf(chords, bar).root;
        for (int beat = 0; beat < 4; ++beat) {
            for (int step = 1; step <= 3; ++step) {
                const int64_t at = span.grid.At(4.0 * bar + beat + step * sixteenth);
                if (at >= span.cut) continue;
                // Only the last sixteenth of the second and fourth beats jumps up. Steps start at
                // 1, so the beat itself stays empty.
                const double pitch = root + (step == 3 && beat % 2 == 1 ? 12.0 : 0.0);
                Bass(buses.bass, {at, GateUntil(span, at, 0.11), pitch, velocity, 0.0}, 0.55);
            }
        }
    }
}

void OffbeatBass(ScoreBuses& buses, const Span& span, const Progression& chords,
                 double velocity) {
    for (int bar = span.from; bar < span.to; ++bar) {
        const double root = ChordOf(chords, bar).root;
        for (int beat = 0; beat < 4; ++beat) {
            const int64_t at = span.grid.At(4.0 * bar + beat + 0.5);
            if (at < span.cut) Bass(buses.bass, {at, GateUntil(span, at, 0.24), root, velocity, 0.0}, 0.35);
        }
    }
}

void Chords(ScoreBuses& buses, const Span& span, const Progression& chords, const PadTone& tone) {
    for (int bar = span.from; bar < span.to; ++bar) {
        const int64_t at = span.grid.Bar(bar);
        if (at >= span.cut) continue;
        // Held a moment into the next bar, so that the chords join.
        const double gate = GateUntil(span, at, 4.0 * beatSeconds + 0.05);
        Pad(buses.pads, {.pitches = ChordOf(chords, bar).voicing, .start = at, .gate = gate,
                         .tone = tone, .seed = Seed(at, 5)});
    }
}

void Motif(ScoreBuses& buses, const Span& span, const Progression& chords,
           const MotifPhrase& phrase) {
    for (int bar = span.from; bar < span.to; ++bar) {
        const Chord& chord = ChordOf(chords, bar);
        if (!chord.lead) continue;
        const auto& line = phrase.answer ? chord.lead->answer : chord.lead->theme;
        for (size_t i = 0; i < line.size(); ++i) {
            const int64_t at = span.grid.At(4.0 * bar + motifSteps[i] * sixteenth);
            if (at >= span.cut) continue;
            // Sounding for 85% of its slot leaves a short gap before the next note.
            const double gate = GateUntil(span, at, motifLengths[i] * sixteenthSeconds * 0.85);
            Lead(buses.lead, {at, gate, line[i], phrase.velocity, 0.0}, 0.8);
            if (phrase.harmony) {
                const double below = HarmonyBelow(line[i], chord);
                Lead(buses.lead, {at, gate, below, 0.6 * phrase.velocity, 0.0}, 0.6);
            }
        }
    }
}

void Arpeggio(ScoreBuses& buses, const Span& span, const Progression& chords, int octaves,
              double velocity, const Curve& brightness) {
    // Up through the chord and the octave above its second note, and back down: eight
    // sixteenths a turn.
    constexpr std::array<int, 8> order = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int bar = span.from; bar < span.to; ++bar) {
        const std::vector<double>& voicing = ChordOf(chords, bar).voicing;
        for (int step = 0; step < 16; ++step) {
            const int64_t at = span.grid.At(4.0 * bar + step * sixteenth);
            if (at >= span.cut) continue;
            const int index = order[static_cast<size_t>(step % 8)];
            // Index 4 is the second note an octave up. D minor with `octaves` 1 runs 69, 74, 77,
            // 81, 86, 81, 77, 74.
            const double pitch = 12.0 * octaves + (index < 4 ? voicing[static_cast<size_t>(index)]
                                                             : voicing[1] + 12.0);
            const double pan = step % 2 == 0 ? -0.35 : 0.35;
            // The curve is read at the note's sample position in the track, not relative to the
            // span.
            Pluck(buses.keys, {at, GateUntil(span, at, 0.13), pitch, velocity, pan},
                  brightness(at));
        }
    }
}

void SnareRoll(ScoreBuses& buses, const Grid& grid, const Roll& roll) {
    // The cast drops a fractional last hit. An empty range gives no hits, so the division by
    // `hits` is not reached.
    const int hits = static_cast<int>((roll.toBeat - roll.fromBeat) * roll.hitsPerBeat);
    for (int i = 0; i < hits; ++i) {
        // x stops short of 1: with 16 hits the last is at 15/16, so `toVelocity` is approached but
        // not reached, and no hit falls on `toBeat`.
        const double x = static_cast<double>(i) / hits;
        const int64_t at = grid.At(roll.fromBeat + static_cast<double>(i) / roll.hitsPerBeat);
        const double velocity = roll.fromVelocity + (roll.toVelocity - roll.fromVelocity) * x;
        Snare(buses.drums, at, velocity, Seed(at, 6));
    }
}

Curve Sweep(int64_t start, int64_t end, double a, double b) {
    // An empty or reversed range becomes a jump at `end`, avoiding a division by zero below.
    if (end <= start) return [=](int64_t n) { return n < end ? a : b; };
    return [=](int64_t n) {
        const double x = std::clamp(static_cast<double>(n - start) / static_cast<double>(end - start),
                                    0.0, 1.0);
        // Equal times give equal ratios: 200 to 3200 passes 800 at the midpoint. `a` must not be
        // zero, and both ends need the same sign.
        return a * std::pow(b / a, x);
    };
}

// The nearest beat may lie before or after `at`, and a distance of exactly `reach` still snaps. A
// hit 100 samples after a beat moves with a reach of 200 and stays put with 50.
int64_t SnapToBeat(const Grid& grid, int64_t at, int64_t reach) {
    const double beats = static_cast<double>(at - grid.origin) / static_cast<double>(beatSamples);
    const int64_t beat = grid.At(std::round(beats));
    return std::abs(beat - at) <= reach ? beat : at;
}
