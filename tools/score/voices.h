// The score's instruments. Each one writes a single note or hit into a bus at a sample,
// from our own oscillators, noise and filters; nothing is sampled. A hit at sample n
// starts sounding exactly at n: the beat grid depends on it. Levels are about 1 at full
// velocity; the arrangement sets the balance.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/score/dsp.h"

// A pitched note: MIDI pitch (fractions allowed), its held length and its placing.
struct Note {
    int64_t start = 0;
    double gate = 0.25;  // seconds held before the release
    double pitch = 60.0;
    double velocity = 1.0;
    double pan = 0.0;
};

// A value (a cutoff in Hz, a brightness) as a function of the track sample, for sounds
// that follow the form of the piece.
using Curve = std::function<double(int64_t)>;

// Drums.
void Kick(Bus& bus, int64_t at, double velocity);
void Snare(Bus& bus, int64_t at, double velocity, uint32_t seed);
void Clap(Bus& bus, int64_t at, double velocity, uint32_t seed);
// A hat: closed, or open and ringing on.
struct HatHit {
    int64_t at = 0;
    double velocity = 1.0;
    bool open = false;
    double pan = 0.0;
    uint32_t seed = 0;
};
void Hat(Bus& bus, const HatHit& hit);
void Crash(Bus& bus, int64_t at, double velocity, uint32_t seed);

// Pitched voices.
void Bass(Bus& bus, const Note& note, double brightness);  // brightness 0..1
void SubBass(Bus& bus, const Note& note);
// How a pad sounds, whatever it plays: attack and release are time constants in seconds,
// the low-pass cutoff is in Hz. Unset, it is a plain chord at full velocity.
struct PadTone {
    double velocity = 1.0;
    double attack = 0.03;
    double release = 0.2;
    Curve cutoff = [](int64_t) { return 1800.0; };
};
// A chord held from `start` for `gate` seconds.
struct PadChord {
    std::vector<double> pitches;
    int64_t start = 0;
    double gate = 1.0;
    PadTone tone;
    uint32_t seed = 0;
};
// A chord of detuned saws ("supersaw") through its tone's low-pass.
void Pad(Bus& bus, const PadChord& chord);
void Pluck(Bus& bus, const Note& note, double brightness);
void Lead(Bus& bus, const Note& note, double brightness);
// An FM bell: `decay` seconds to fall by about 60 dB.
void Bell(Bus& bus, const Note& note, double decay);

// Transitions.
// Noise swept up in pitch and level over [start, end): a build into a drop.
void Riser(Bus& bus, int64_t start, int64_t end, double velocity, uint32_t seed);
// A cymbal played backwards: it swells up to `end` and stops there.
void ReverseSwell(Bus& bus, int64_t start, int64_t end, double velocity, uint32_t seed);
// A deep falling boom with a burst of noise: the hit of a cut.
void Impact(Bus& bus, int64_t at, double velocity, uint32_t seed);
// Band-passed noise whose centre follows `centre` over [start, end): air moving with the
// picture.
void Whoosh(Bus& bus, int64_t start, int64_t end, double velocity, const Curve& centre,
            uint32_t seed);
