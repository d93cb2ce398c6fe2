// The piece, section by section, in D minor at 100 beats a minute, cut to the show:
//   opening    a held chord, a bell on each cell of the growing bar, the sub with the
//              terrain, an arpeggio once the picture turns away, a build into the drop;
//   main       the drop on the white flash, a kick on every strobe, the arrangement
//              changing at the bar nearest each restart of the tunnel; half time with a
//              new progression while the gem swings;
//   white      a breakdown: pads, and a bell for each caption, then a riser;
//   galaxy     the second drop on its flash, the fullest section, thinning at its end;
//   outro      a calm coda on the tonic that rings past the show's fade.
#include "tools/score/arrangement.h"

#include <algorithm>

namespace {

constexpr double beatSeconds = static_cast<double>(beatSamples) / sampleRate;

// The drive's four chords; the drop lands on the D minor, so the cycle counts from there
// (the opening's arpeggio, 14 bars earlier, starts on the F).
const Progression mainChords = {&chordDm, &chordBb, &chordF, &chordC};
const Progression gemChords = {&chordGm, &chordBb, &chordF, &chordA};
const Progression galaxyChords = {&chordBb, &chordF, &chordC, &chordDm,
                                  &chordBb, &chordF, &chordC, &chordD};

// Softer colours for the calm passages, without lead lines.
const Chord openDm{38, {50, 57, 62, 65, 69}};
const Chord dm9{38, {53, 57, 60, 64}};
const Chord bbMaj7{34, {53, 57, 62, 65}};
const Chord fAdd9{41, {55, 60, 65, 69}};
const Chord cSus4{36, {55, 60, 65, 67}};
const Chord openD{38, {50, 57, 62, 64, 69}};
// The white phase's seven bars, on the galaxy's grid from bar -7.
const Progression breakdownChords = {&dm9, &dm9, &bbMaj7, &bbMaj7, &fAdd9, &cSus4, &chordC};

Curve Constant(double value) {
    return [value](int64_t) { return value; };
}

void Sub(ScoreBuses& buses, int64_t start, int64_t end, double pitch, double velocity) {
    SubBass(buses.bass, {.start = start, .gate = TrackSeconds(end - start), .pitch = pitch,
                         .velocity = velocity});
}

// One sub note a bar on the chord's root.
void SubRoots(ScoreBuses& buses, const Span& span, const Progression& chords, double velocity) {
    for (int bar = span.from; bar < span.to; ++bar) {
        Sub(buses, span.grid.Bar(bar), std::min(span.cut, span.grid.Bar(bar + 1)),
            ChordOf(chords, bar).root, velocity);
    }
}

void Opening(ScoreBuses& buses, const ScoreCues& cues, const Grid& grid) {
    const int64_t arpStart = grid.Bar(-14);  // the bar on which the picture turns away
    // A held chord from the first sample, opening up as the overlays come and the
    // picture turns.
    Pad(buses.pads, {.pitches = openDm.voicing, .start = 0, .gate = TrackSeconds(arpStart) + 0.3,
                     .tone = {.velocity = 0.55, .attack = 2.5, .release = 0.9,
                              .cutoff = Sweep(cues.overlays, cues.turn, 380.0, 2200.0)},
                     .seed = 11});
    // A bell on each cell of the growing bar, climbing the minor pentatonic.
    constexpr std::array<double, 11> cellNotes = {62, 65, 67, 69, 72, 74, 77, 79, 81, 84, 86};
    for (size_t j = 0; j < cellNotes.size(); ++j) {
        Bell(buses.bells, {.start = cues.cells[j], .pitch = cellNotes[j],
                           .velocity = 0.2 + 0.02 * j, .pan = -0.5 + 0.1 * j}, 1.8);
    }
    ReverseSwell(buses.fx, cues.overlays - SecondsToSamples(1.2), cues.overlays, 0.22, 21);
    Impact(buses.fx, cues.overlays, 0.22, 22);
    Sub(buses, cues.terrain, arpStart, chordDm.root, 0.2);

    // From the turn: a chord a bar, the arpeggio, off-beat hats and the sub on each root.
    const auto opening = Sweep(arpStart, grid.Bar(0), 900.0, 6500.0);
    const auto brighter = Sweep(arpStart, grid.Bar(0), 0.15, 0.9);
    const Span turn{grid, -14, -8};
    Chords(buses, turn, mainChords,
           {.velocity = 0.4, .attack = 0.4, .release = 0.3, .cutoff = opening});
    Arpeggio(buses, turn, mainChords, 1, 0.26, brighter);
    Hats(buses, turn, {.velocity = 0.1});
    SubRoots(buses, Span{grid, -14, -4}, mainChords, 0.2);

    // The build, from the reflective mesh's entrance: a snare roll that doubles each bar, a
    // rising noise, and two beats of nothing but a reversed swell before the drop. It
    // peaks well below the drop's level, so that the drop lands as the loudest moment.
    const int64_t hush = grid.At(-2);
    const Span build{grid, -8, 0, hush};
    Chords(buses, build, mainChords,
           {.velocity = 0.4, .attack = 0.2, .release = 0.3, .cutoff = opening});
    Arpeggio(buses, build, mainChords, 1, 0.28, brighter);
    Hats(buses, Span{grid, -8, -4}, {.velocity = 0.12});
    Hats(buses, Span{grid, -4, 0, hush}, {.sixteenths = true, .velocity = 0.14});
    Backbeat(buses, Span{grid, -8, -4}, {3}, 0.35);
    OffbeatBass(buses, Span{grid, -4, 0, hush}, mainChords, 0.4);
    SnareRoll(buses, grid, {.fromBeat = -16, .toBeat = -12, .hitsPerBeat = 1,
                            .fromVelocity = 0.1, .toVelocity = 0.14});
    SnareRoll(buses, grid, {.fromBeat = -12, .toBeat = -8, .hitsPerBeat = 2,
                            .fromVelocity = 0.14, .toVelocity = 0.19});
    SnareRoll(buses, grid, {.fromBeat = -8, .toBeat = -4, .hitsPerBeat = 4,
                            .fromVelocity = 0.19, .toVelocity = 0.24});
    SnareRoll(buses, grid, {.fromBeat = -4, .toBeat = -2, .hitsPerBeat = 8,
                            .fromVelocity = 0.24, .toVelocity = 0.3});
    Riser(buses.fx, grid.Bar(-4), hush, 0.2, 31);
    ReverseSwell(buses.fx, hush, grid.At(0), 0.32, 32);
}

void MainSequence(ScoreBuses& buses, const ScoreCues& cues, const Grid& grid) {
    const int64_t cut = cues.white;
    Impact(buses.fx, cues.main, 0.5, 41);
    Crash(buses.drums, cues.main, 0.4, 42);
    // A crash as each tunnel window restarts, and as the gem takes over; on the beat when
    // the picture changes within a frame or two of one.
    const int64_t flam = SecondsToSamples(0.03);
    for (int64_t edge : cues.tunnelEdges) {
        Crash(buses.drums, SnapToBeat(grid, edge, flam), 0.3, static_cast<uint32_t>(edge));
    }
    Crash(buses.drums, SnapToBeat(grid, cues.swing, flam), 0.35, 43);
    // Air that rises with the tubes' approach in each window and falls when it restarts.
    for (size_t i = 0; i <= cues.tunnelEdges.size(); ++i) {
        const int64_t start = i == 0 ? cues.main : cues.tunnelEdges[i - 1];
        const int64_t end = i < cues.tunnelEdges.size() ? cues.tunnelEdges[i] : cues.swing;
        Whoosh(buses.fx, start, end, 0.05, Sweep(start, end, 160.0, 7000.0), 44 + static_cast<uint32_t>(i));
    }
    // The kick on every centre of the strobe, to the white phase.
    Kicks(buses, grid, 0, cues.strobeBeats);

    // The drive: the tunnel's restarts fall on bars 4.6, 9.25, 13.9 and 18.5, and the
    // sections change on bars 5, 9, 14 and 18. The lead plays above the pads, which stay
    // dark under it, and the arpeggio runs an octave above the lead.
    const Span drive{grid, 0, 23};
    Backbeat(buses, drive, {1, 3}, 0.65);
    Hats(buses, Span{grid, 0, 9}, {.velocity = 0.16});
    Hats(buses, Span{grid, 9, 14}, {.sixteenths = true, .velocity = 0.16});
    Hats(buses, Span{grid, 14, 23}, {.sixteenths = true, .open = true, .velocity = 0.13});
    RollingBass(buses, drive, mainChords, 0.5);
    Chords(buses, drive, mainChords,
           {.velocity = 0.36, .attack = 0.03, .release = 0.2, .cutoff = Constant(1800.0)});
    Motif(buses, Span{grid, 0, 5}, mainChords, {.velocity = 0.8});
    Motif(buses, Span{grid, 5, 9}, mainChords, {.answer = true, .velocity = 0.8});
    Arpeggio(buses, Span{grid, 9, 23}, mainChords, 2, 0.2, Constant(0.7));
    Motif(buses, Span{grid, 14, 18}, mainChords, {.harmony = true, .velocity = 0.75});
    Motif(buses, Span{grid, 18, 23}, mainChords,
          {.answer = true, .harmony = true, .velocity = 0.75});

    // The gem: half time over a new progression, a slow line in place of the motif.
    const Grid gem{grid.Bar(23)};
    const Span swing{gem, 0, 11, cut};
    Backbeat(buses, swing, {2}, 0.7);
    Hats(buses, swing, {.sixteenths = true, .velocity = 0.12});
    OffbeatBass(buses, swing, gemChords, 0.5);
    Chords(buses, swing, gemChords,
           {.velocity = 0.4, .attack = 0.15, .release = 0.3, .cutoff = Constant(2400.0)});
    Arpeggio(buses, swing, gemChords, 1, 0.18, Constant(0.45));
    struct Step {
        double beat, beats, pitch;
    };
    // Four bars: Gm, B flat, F, A; the A major's C sharp leads back to the D.
    constexpr std::array<Step, 11> line = {{{0, 2, 74}, {2, 1, 70}, {3, 1, 72},
                                            {4, 2, 74}, {6, 2, 77},
                                            {8, 1, 72}, {9, 1, 77}, {10, 2, 81},
                                            {12, 2, 79}, {14, 1, 76}, {15, 1, 73}}};
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (const Step& step : line) {
            const int64_t at = gem.At(16.0 * cycle + step.beat);
            if (at >= cut) continue;
            const double gate = std::min(step.beats * beatSeconds * 0.9, TrackSeconds(cut - at));
            Lead(buses.lead, {.start = at, .gate = gate, .pitch = step.pitch, .velocity = 0.7},
                 0.45);
            Bell(buses.bells, {.start = at, .pitch = step.pitch + 12.0, .velocity = 0.1,
                               .pan = 0.3}, 1.5);
        }
    }
}

void WhitePhase(ScoreBuses& buses, const ScoreCues& cues, const Grid& galaxy) {
    Impact(buses.fx, cues.white, 0.7, 51);
    Crash(buses.drums, cues.white, 0.3, 52);
    const int64_t hush = galaxy.At(-2);
    const Span calm{galaxy, -7, 0, hush};
    Chords(buses, calm, breakdownChords,
           {.velocity = 0.45, .attack = 1.2, .release = 0.6, .cutoff = Constant(1600.0)});
    SubRoots(buses, calm, breakdownChords, 0.18);
    // A bell for each caption: five words falling, then "Despite ..." rising to the top.
    constexpr std::array<double, 10> captionNotes = {81, 77, 74, 72, 70, 74, 77, 81, 84, 86};
    for (size_t j = 0; j < captionNotes.size(); ++j) {
        const double pan = j % 2 == 0 ? -0.25 : 0.25;
        Bell(buses.bells, {.start = cues.captions[j], .pitch = captionNotes[j], .velocity = 0.4,
                           .pan = pan}, 3.5);
    }
    // The last two bars rise into the galaxy.
    SnareRoll(buses, galaxy, {.fromBeat = -8, .toBeat = -4, .hitsPerBeat = 2,
                              .fromVelocity = 0.08, .toVelocity = 0.16});
    SnareRoll(buses, galaxy, {.fromBeat = -4, .toBeat = -2, .hitsPerBeat = 4,
                              .fromVelocity = 0.16, .toVelocity = 0.28});
    Riser(buses.fx, galaxy.Bar(-2), hush, 0.2, 53);
    ReverseSwell(buses.fx, hush, galaxy.At(0), 0.35, 54);
}

// Particles: sparse, high bell notes from the chord, scattered over the stereo field.
void Sparkles(ScoreBuses& buses, const Span& span, const Progression& chords) {
    Noise chance(61);
    for (int bar = span.from; bar < span.to; ++bar) {
        const std::vector<double>& voicing = ChordOf(chords, bar).voicing;
        for (int step = 0; step < 16; ++step) {
            const double roll = chance.Unit(), pick = chance.Unit(), pan = chance.Next();
            const double velocity = 0.05 + 0.08 * chance.Unit();
            if (roll > 0.3) continue;
            const auto index = static_cast<size_t>(pick * static_cast<double>(voicing.size()));
            const int64_t at = span.grid.At(4.0 * bar + 0.25 * step);
            Bell(buses.bells, {.start = at, .pitch = voicing[index] + 24.0,
                               .velocity = velocity, .pan = 0.8 * pan}, 1.0);
        }
    }
}

void Galaxy(ScoreBuses& buses, const ScoreCues& cues, const Grid& grid) {
    const int64_t cut = cues.outro;
    Impact(buses.fx, cues.galaxy, 0.6, 61);
    Crash(buses.drums, cues.galaxy, 0.45, 62);
    Kicks(buses, grid, 0, 4 * 14);
    const Span peak{grid, 0, 12};
    Backbeat(buses, peak, {1, 3}, 0.65);
    Hats(buses, peak, {.sixteenths = true, .open = true, .velocity = 0.15});
    RollingBass(buses, Span{grid, 0, 14}, galaxyChords, 0.5);
    Chords(buses, Span{grid, 0, 16, cut}, galaxyChords,
           {.velocity = 0.42, .attack = 0.03, .release = 0.2,
            .cutoff = Sweep(grid.Bar(12), grid.Bar(15), 2200.0, 1200.0)});
    Motif(buses, Span{grid, 0, 8}, galaxyChords, {.harmony = true, .velocity = 0.75});
    Motif(buses, Span{grid, 8, 12}, galaxyChords,
          {.answer = true, .harmony = true, .velocity = 0.75});
    Arpeggio(buses, Span{grid, 0, 16, cut}, galaxyChords, 2, 0.2,
             Sweep(grid.Bar(11), grid.Bar(15), 0.9, 0.25));
    Sparkles(buses, Span{grid, 0, 14}, galaxyChords);
    ReverseSwell(buses.fx, cut - SecondsToSamples(1.5), cut, 0.3, 63);
}

void Coda(ScoreBuses& buses, const ScoreCues& cues) {
    const Grid grid{cues.outro};
    Pad(buses.pads, {.pitches = dm9.voicing, .start = cues.outro, .gate = 18 * beatSeconds,
                     .tone = {.velocity = 0.45, .attack = 2.0, .release = 0.9,
                              .cutoff = Constant(1400.0)},
                     .seed = 71});
    Pad(buses.pads, {.pitches = openD.voicing, .start = grid.At(18), .gate = 5.0,
                     .tone = {.velocity = 0.4, .attack = 1.5, .release = 1.2,
                              .cutoff = Sweep(grid.At(18), grid.At(30), 1400.0, 600.0)},
                     .seed = 72});
    Sub(buses, cues.outro, grid.At(26), chordDm.root, 0.22);
    // The captions' answer once more, softly.
    constexpr std::array<double, 5> motif = {74, 77, 81, 84, 86};
    for (size_t i = 0; i < motif.size(); ++i) {
        Bell(buses.bells, {.start = grid.At(4.0 + 2.0 * i), .pitch = motif[i],
                           .velocity = 0.3 - 0.03 * i}, 3.5);
    }
    // A slow arpeggio that fades away.
    for (int step = 0; step < 48; ++step) {
        const double velocity = 0.22 * (1.0 - step / 48.0);
        const double pitch = dm9.voicing[static_cast<size_t>(step % 4)] + 12.0;
        Pluck(buses.keys, {.start = grid.At(0.5 * step), .gate = 0.25, .pitch = pitch,
                           .velocity = velocity, .pan = step % 2 ? 0.3 : -0.3}, 0.3);
    }
}

}  // namespace

void Arrange(ScoreBuses& buses, const ScoreCues& cues) {
    const Grid main{cues.main}, galaxy{cues.galaxy};
    Opening(buses, cues, main);
    MainSequence(buses, cues, main);
    WhitePhase(buses, cues, galaxy);
    Galaxy(buses, cues, galaxy);
    Coda(buses, cues);
}
