// The instruments, one routine each: oscillators and noise through filters and envelopes.
#include "tools/score/voices.h"

#include <algorithm>
#include <array>

namespace {

// Renders each note or hit sample by sample into the caller's bus. A routine works out its length,
// sets up its own oscillators, noise, filters and envelope, then loops over the samples, shaping
// the sound and scaling it with EdgeFade before adding it at start + n. Phases are counted in
// cycles, not radians, and advance by frequency over sample rate. Filters that move are retuned
// once per control block, including at n = 0, so they are tuned before their first sample. Nothing
// but the bus outlives a call.
constexpr int controlBlock = 32;  // samples between retunings of a moving filter

double Seconds(int64_t n) { return static_cast<double>(n) / sampleRate; }

// Writes a mono signal at a pan position.
void AddPanned(Bus& bus, int64_t at, double x, const Pan& pan) {
    bus.Add(at, x * pan.left, x * pan.right);
}

// The inharmonic square partials of an analogue cymbal, in Hz.
constexpr std::array<double, 6> metalPartials = {410.6, 608.8, 739.2, 1045.4, 1080.0, 1600.0};

// Advances six square waves by one sample and returns their mean, between -1 and 1: four high and
// two low give (4 - 2) / 6 = 0.33. The caller keeps the phases, so the waves run on from call to
// call. One subtraction is enough to wrap a phase because even 1600 Hz moves it by far less than a
// cycle per sample.
double Metal(std::array<double, 6>& phases) {
    double sum = 0.0;
    for (size_t i = 0; i < phases.size(); ++i) {
        phases[i] += metalPartials[i] / sampleRate;
        if (phases[i] >= 1.0) phases[i] -= 1.0;
        sum += phases[i] < 0.5 ? 1.0 : -1.0;
    }
    return sum / static_cast<double>(phases.size());
}

}  // namespace

void Kick(Bus& bus, int64_t at, double velocity) {
    // A sine that drops from about 150 Hz to F1, the key's sixth, within 40 ms, held briefly
    // and then let go, lightly saturated; a few milliseconds of band-passed noise give it
    // its click.
    const int64_t length = SecondsToSamples(0.6);
    // Seeded from the position, so a kick at a given sample gets the same click on each render.
    Noise noise(static_cast<uint32_t>(at));
    Svf click;
    click.Tune(3200.0, 0.8);
    double phase = 0.0;
    // Dividing by tanh(1.6), about 0.92, brings the saturated sine's peak back to 1.
    const double drive = std::tanh(1.6);
    for (int64_t n = 0; n < length; ++n) {
        const double t = Seconds(n);
        // The moving frequency is summed into the phase; multiplying it by t instead would bend
        // the pitch wrongly. It starts near 43.7 + 106 = 149.7 Hz, and after 40 ms the added part
        // is down to about 5 Hz.
        phase += (NoteHz(29) + 106.0 * std::exp(-t / 0.013)) / sampleRate;
        // Full level for 25 ms, then a 90 ms time constant. The envelope sits inside the tanh, so
        // the saturation eases as the kick fades.
        const double amp = t < 0.025 ? 1.0 : std::exp(-(t - 0.025) / 0.09);
        const double body = std::tanh(1.6 * amp * std::sin(twoPi * phase)) / drive;
        const double tick = 0.5 * click.Tick(noise.Next()).band * std::exp(-t / 0.004);
        const double x = velocity * (body + tick) * EdgeFade(n, length);
        bus.Add(at + n, x, x);
    }
}

void Snare(Bus& bus, int64_t at, double velocity, uint32_t seed) {
    // A pitched body near 180 Hz under band-passed noise around 1.8 kHz and a bright tail.
    const int64_t length = SecondsToSamples(0.6);
    Noise noise(seed);
    Svf band, air;
    band.Tune(1800.0, 0.8);
    air.Tune(5500.0, 0.7);
    double phase = 0.0;
    for (int64_t n = 0; n < length; ++n) {
        const double t = Seconds(n);
        // The body falls from 235 Hz towards 175 Hz with a 10 ms time constant.
        phase += (175.0 + 60.0 * std::exp(-t / 0.01)) / sampleRate;
        const double body = 0.55 * std::sin(twoPi * phase) * std::exp(-t / 0.055);
        // One draw feeds both filters, so rattle and sizzle are two bands of the same noise.
        const double white = noise.Next();
        const double rattle = 1.4 * band.Tick(white).band * std::exp(-t / 0.11);
        const double sizzle = 0.35 * air.Tick(white).high * std::exp(-t / 0.07);
        const double x = velocity * (body + rattle + sizzle) * EdgeFade(n, length);
        bus.Add(at + n, x, x);
    }
}

void Clap(Bus& bus, int64_t at, double velocity, uint32_t seed) {
    // Three quick bursts, as of several hands, then a short room.
    const int64_t length = SecondsToSamples(0.35);
    Noise noise(seed);
    Svf band;
    band.Tune(1250.0, 1.1);
    for (int64_t n = 0; n < length; ++n) {
        const double t = Seconds(n);
        double env = 0.0;
        for (int burst = 0; burst < 3; ++burst) {
            // The bursts start at 0, 9 and 18 ms. By the second, the first has fallen to exp(-2),
            // about 0.14, which keeps them distinct.
            const double since = t - 0.009 * burst;
            // Taking the maximum instead of a sum keeps the envelope at 1 or below where bursts
            // overlap.
            if (since >= 0.0) env = std::max(env, std::exp(-since / 0.0045));
        }
        // The room starts at 27 ms, where a fourth burst would fall, at 0.6 and with a decay
        // twenty times slower than a burst's.
        if (t >= 0.027) env = std::max(env, 0.6 * std::exp(-(t - 0.027) / 0.09));
        const double x = velocity * 1.8 * band.Tick(noise.Next()).band * env * EdgeFade(n, length);
        bus.Add(at + n, x, x);
    }
}

void Hat(Bus& bus, const HatHit& hit) {
    const double decay = hit.open ? 0.22 : 0.03;
    // The length leaves room for the decay: an open hat is down to exp(-1.2 / 0.22), about 0.4%,
    // at its end, and a closed one to about 0.1%.
    const int64_t length = SecondsToSamples(hit.open ? 1.2 : 0.2);
    Noise noise(hit.seed);
    Svf high;
    high.Tune(7500.0, 0.7);
    std::array<double, 6> phases{};
    const Pan place(hit.pan);
    for (int64_t n = 0; n < length; ++n) {
        const double t = Seconds(n);
        const double source = 0.75 * noise.Next() + 0.5 * Metal(phases);
        const double x = hit.velocity * high.Tick(source).high * std::exp(-t / decay);
        AddPanned(bus, hit.at + n, x * EdgeFade(n, length), place);
    }
}

void Crash(Bus& bus, int64_t at, double velocity, uint32_t seed) {
    // Noise and metal partials, high-passed, a bright strike fading over a few seconds;
    // the two channels take different noise for width.
    const int64_t length = SecondsToSamples(3.5);
    // The right channel takes the next seed, so hits given consecutive seeds would share a noise
    // sequence between one's right and the other's left.
    Noise left(seed), right(seed + 1);
    Svf highLeft, highRight;
    highLeft.Tune(4200.0, 0.6);
    highRight.Tune(4200.0, 0.6);
    std::array<double, 6> phases{};
    for (int64_t n = 0; n < length; ++n) {
        const double t = Seconds(n);
        // The two parts add up to the full velocity at the strike: 40% is gone within a fraction
        // of a second, and 60% rings with a 0.9 s time constant.
        const double env = velocity * (0.6 * std::exp(-t / 0.9) + 0.4 * std::exp(-t / 0.08));
        // Called once per sample and shared by both channels; a second call would advance the
        // phases twice and double the pitch.
        const double metal = 0.4 * Metal(phases);
        // The ring is still near 2% of its level 0.3 s before the end, so it gets a longer edge
        // than the default.
        const double fade = EdgeFade(n, length, SecondsToSamples(0.3));
        bus.Add(at + n, highLeft.Tick(left.Next() + metal).high * env * fade,
                highRight.Tick(right.Next() + metal).high * env * fade);
    }
}

void Bass(Bus& bus, const Note& note, double brightness) {
    // A saw over a sine at the same pitch, through a four-pole low-pass that opens on each
    // note and closes again; a touch of saturation rounds it.
    const Envelope env{0.003, 0.3, 0.75, 0.04};
    const int64_t length = env.Length(note.gate);
    EnvelopeLevel level(env, note.gate);
    const double increment = NoteHz(note.pitch) / sampleRate;
    Saw saw;
    double sine = 0.0;
    Svf first, second;
    for (int64_t n = 0; n < length; ++n) {
        const double t = Seconds(n);
        if (n % controlBlock == 0) {
            // At brightness 1 the cutoff starts at 1770 Hz and is near 820 Hz after 0.12 s; at
            // brightness 0 it stays at 270 Hz.
            const double cutoff = 270.0 + brightness * 1500.0 * std::exp(-t / 0.12);
            first.Tune(cutoff, 0.9);
            second.Tune(cutoff, 0.6);
        }
        sine += increment;
        const double source = 0.6 * saw.Tick(increment) + 0.7 * std::sin(twoPi * sine);
        // Two low-passes in series make the four poles. They share a cutoff but not a resonance
        // setting.
        const double filtered = second.Tick(first.Tick(source).low).low;
        // Velocity and envelope come after the tanh, so soft or fading notes keep the same tone.
        const double x = note.velocity * std::tanh(1.3 * filtered) * level.Tick();
        bus.Add(note.start + n, x * EdgeFade(n, length), x * EdgeFade(n, length));
    }
}

// A bare sine, equal in both channels: the note's pan is not used. The slow attack and release
// keep the low tone from clicking.
void SubBass(Bus& bus, const Note& note) {
    const Envelope env{0.06, 1.0, 1.0, 0.08};
    const int64_t length = env.Length(note.gate);
    EnvelopeLevel level(env, note.gate);
    const double increment = NoteHz(note.pitch) / sampleRate;
    double phase = 0.0;
    for (int64_t n = 0; n < length; ++n) {
        phase += increment;
        const double x = note.velocity * std::sin(twoPi * phase) * level.Tick() * EdgeFade(n, length);
        bus.Add(note.start + n, x, x);
    }
}

void Pad(Bus& bus, const PadChord& chord) {
    // Seven saws a note, spread over ±18 cents and across the stereo field, each starting
    // at its own phase so that chords do not all start on the same edge.
    constexpr std::array<double, 7> detune = {-18.0, -11.0, -5.0, 0.0, 5.0, 11.0, 18.0};
    // Paired with the detuning by index. The left gets -18, -5 and +11 cents and the right -11, +5
    // and +18, so each side holds both flat and sharp saws.
    constexpr std::array<double, 7> spread = {-0.9, 0.6, -0.3, 0.0, 0.3, -0.6, 0.9};
    const Envelope env{chord.tone.attack, 1.0, 1.0, chord.tone.release};
    const int64_t length = env.Length(chord.gate);
    EnvelopeLevel level(env, chord.gate);
    Noise noise(chord.seed);
    struct Voice {
        Saw saw;
        double increment;
        Pan pan;
    };
    std::vector<Voice> voices;
    for (double pitch : chord.pitches) {
        for (size_t i = 0; i < detune.size(); ++i) {
            // Cents become fractions of a semitone: -18 cents on pitch 60 gives 59.82.
            Voice voice{{}, NoteHz(pitch + detune[i] / 100.0) / sampleRate, Pan(spread[i])};
            voice.saw.phase = noise.Unit();
            voices.push_back(voice);
        }
    }
    // Saws with unrelated phases add up roughly as the square root of their number, so this keeps
    // chords of different sizes about equally loud. Four pitches make 28 voices and a divisor of
    // about 5.3.
    const double scale = chord.tone.velocity / std::sqrt(static_cast<double>(voices.size()));
    Svf left, right;
    for (int64_t n = 0; n < length; ++n) {
        if (n % controlBlock == 0) {
            // The curve is given the track sample, not the sample within the chord, so a sweep
            // carries on across successive chords.
            const double hz = chord.tone.cutoff(chord.start + n);
            left.Tune(hz, 0.8);
            right.Tune(hz, 0.8);
        }
        double l = 0.0, r = 0.0;
        for (Voice& voice : voices) {
            const double x = voice.saw.Tick(voice.increment);
            l += x * voice.pan.left;
            r += x * voice.pan.right;
        }
        const double gain = scale * level.Tick() * EdgeFade(n, length);
        // The voices are summed before filtering, so one filter per side serves the whole chord.
        bus.Add(chord.start + n, left.Tick(l).low * gain, right.Tick(r).low * gain);
    }
}

void Pluck(Bus& bus, const Note& note, double brightness) {
    // A saw and a narrow pulse through a low-pass that snaps shut: a plucked string's
    // bright attack and soft body.
    const Envelope env{0.002, 0.35, 0.0, 0.12};
    const int64_t length = env.Length(note.gate);
    EnvelopeLevel level(env, note.gate);
    const double increment = NoteHz(note.pitch) / sampleRate;
    Saw saw;
    Pulse pulse;
    Svf filter;
    const Pan place(note.pan);
    for (int64_t n = 0; n < length; ++n) {
        const double t = Seconds(n);
        if (n % controlBlock == 0) {
            // At brightness 1 the cutoff falls from 5450 Hz to about 2160 Hz in 90 ms, heading for
            // 250 Hz.
            filter.Tune(250.0 + brightness * 5200.0 * std::exp(-t / 0.09), 1.2);
        }
        const double source = 0.6 * saw.Tick(increment) + 0.3 * pulse.Tick(increment, 0.3);
        const double x = note.velocity * filter.Tick(source).low * level.Tick();
        AddPanned(bus, note.start + n, x * EdgeFade(n, length), place);
    }
}

void Lead(Bus& bus, const Note& note, double brightness) {
    // Two saws a few cents apart, one to each side, over a centred pulse, with a vibrato
    // that comes in once the note has settled.
    const Envelope env{0.008, 0.4, 0.75, 0.18};
    const int64_t length = env.Length(note.gate);
    EnvelopeLevel level(env, note.gate);
    const double hz = NoteHz(note.pitch);
    Saw left, right;
    Pulse middle;
    Svf filterLeft, filterRight;
    const Pan place(note.pan);
    for (int64_t n = 0; n < length; ++n) {
        const double t = Seconds(n);
        if (n % controlBlock == 0) {
            // The cutoff settles instead of closing: at brightness 1 it goes from 4900 Hz down to
            // 2590 Hz.
            const double cutoff = 700.0 + brightness * 4200.0 * (0.45 + 0.55 * std::exp(-t / 0.25));
            filterLeft.Tune(cutoff, 1.0);
            filterRight.Tune(cutoff, 1.0);
        }
        // Vibrato depth in semitones: none until 0.2 s, 0.06 at 0.35 s, and the full 0.12 from 0.5
        // s on.
        const double depth = 0.12 * std::clamp((t - 0.2) / 0.3, 0.0, 1.0);
        // Turns semitones into a frequency ratio; the full depth is 2^0.01, about 0.7% either way.
        const double bend = std::exp2(depth * std::sin(twoPi * 5.5 * t) / 12.0);
        const double increment = hz * bend / sampleRate;
        // Ticked once and fed to both sides, which is what keeps the pulse in the centre.
        const double centre = 0.35 * middle.Tick(increment, 0.35);
        // The factors 0.9965 and 1.0035 are about 6 cents down and up, so the saws beat slowly
        // against each other.
        const double l = filterLeft.Tick(left.Tick(increment * 0.9965) + centre).low;
        const double r = filterRight.Tick(right.Tick(increment * 1.0035) + centre).low;
        const double gain = 0.5 * note.velocity * level.Tick() * EdgeFade(n, length);
        bus.Add(note.start + n, l * gain * place.left, r * gain * place.right);
    }
}

void Bell(Bus& bus, const Note& note, double decay) {
    // Frequency modulation at an inharmonic ratio gives the bell its metal; the modulation
    // fades faster than the tone, so the strike is bright and the ring pure.
    const int64_t length = SecondsToSamples(decay + 0.05);
    const double hz = NoteHz(note.pitch);
    const Pan place(note.pan);
    // The factor per sample that multiplies up to exp(-t / seconds), which saves calling exp for
    // each envelope in the loop.
    const auto step = [](double seconds) { return std::exp(-1.0 / (seconds * sampleRate)); };
    // These time constants scale with `decay`. The ring's is decay / 6.9 because exp(-6.9) is
    // about 0.001, or -60 dB, after `decay` seconds.
    const double indexStep = step(0.12 * decay), shimmerStep = step(0.06 * decay),
                 ringStep = step(decay / 6.9);
    // Velocity sets only the ring's level; the modulation index starts at 2.2 however hard the
    // strike.
    double index = 2.2, shimmer = 0.2, ring = note.velocity;
    double carrier = 0.0, modulator = 0.0, partial = 0.0;
    for (int64_t n = 0; n < length; ++n) {
        const double tone = std::sin(twoPi * carrier + index * std::sin(twoPi * modulator));
        const double x = (tone + shimmer * std::sin(twoPi * partial)) * ring;
        AddPanned(bus, note.start + n, x * EdgeFade(n, length, 441), place);
        // The pairs hold pointers so that the loop advances the phases declared above. The ratios
        // are multiples of the note's frequency.
        for (auto [phase, ratio] : {std::pair{&carrier, 1.0}, {&modulator, 3.5}, {&partial, 2.756}}) {
            *phase += ratio * hz / sampleRate;
            if (*phase >= 1.0) *phase -= 1.0;
        }
        index *= indexStep;
        shimmer *= shimmerStep;
        ring *= ringStep;
    }
}

void Riser(Bus& bus, int64_t start, int64_t end, double velocity, uint32_t seed) {
    const int64_t length = end - start;
    Noise left(seed), right(seed + 1);
    Svf bandLeft, bandRight;
    for (int64_t n = 0; n < length; ++n) {
        const double x = static_cast<double>(n) / static_cast<double>(length);
        if (n % controlBlock == 0) {
            // An exponential sweep covers equal musical intervals in equal times: halfway it is at
            // 250 * 6 = 1500 Hz.
            const double centre = 250.0 * std::pow(36.0, x);  // 250 Hz up to 9 kHz
            bandLeft.Tune(centre, 1.6);
            bandRight.Tune(centre, 1.6);
        }
        // The square holds the build back: halfway through, the gain is only a quarter of its
        // final value.
        const double gain = velocity * 1.6 * x * x * EdgeFade(n, length, 441);
        bus.Add(start + n, bandLeft.Tick(left.Next()).band * gain,
                bandRight.Tick(right.Next()).band * gain);
    }
}

void ReverseSwell(Bus& bus, int64_t start, int64_t end, double velocity, uint32_t seed) {
    // Rises 40 dB over its length, the mirror of a crash's decay.
    const int64_t length = end - start;
    // With 4.6 time constants in the length, the envelope starts at exp(-4.6), about 0.01.
    const double tau = static_cast<double>(length) / 4.6;
    Noise left(seed), right(seed + 1);
    Svf highLeft, highRight;
    highLeft.Tune(3000.0, 0.6);
    highRight.Tune(3000.0, 0.6);
    std::array<double, 6> phases{};
    for (int64_t n = 0; n < length; ++n) {
        // The exponent is negative until `end`, so the level climbs towards the full velocity
        // without passing it.
        const double env = velocity * std::exp(static_cast<double>(n - length) / tau);
        const double metal = 0.4 * Metal(phases);
        const double fade = EdgeFade(n, length, 441);
        bus.Add(start + n, highLeft.Tick(left.Next() + metal).high * env * fade,
                highRight.Tick(right.Next() + metal).high * env * fade);
    }
}

void Impact(Bus& bus, int64_t at, double velocity, uint32_t seed) {
    const int64_t length = SecondsToSamples(3.0);
    Noise noise(seed);
    Svf low;
    low.Tune(900.0, 0.7);
    double phase = 0.0;
    for (int64_t n = 0; n < length; ++n) {
        const double t = Seconds(n);
        // The boom slides from 98 Hz towards 28 Hz, passing about 54 Hz at 0.35 s.
        phase += (28.0 + 70.0 * std::exp(-t / 0.35)) / sampleRate;
        const double boom = std::sin(twoPi * phase) * std::exp(-t / 0.8);
        const double burst = 0.8 * low.Tick(noise.Next()).low * std::exp(-t / 0.22);
        // The boom still has about 3% of its level 0.2 s before the end, hence the long edge.
        const double x = velocity * (boom + burst) * EdgeFade(n, length, SecondsToSamples(0.2));
        bus.Add(at + n, x, x);
    }
}

void Whoosh(Bus& bus, int64_t start, int64_t end, double velocity, const Curve& centre,
            uint32_t seed) {
    const int64_t length = end - start;
    const int64_t edge = SecondsToSamples(0.25);
    Noise left(seed), right(seed + 1);
    Svf bandLeft, bandRight;
    for (int64_t n = 0; n < length; ++n) {
        if (n % controlBlock == 0) {
            // As in Pad, the curve is read at the track sample, which keeps the noise in step with
            // the picture.
            const double hz = centre(start + n);
            bandLeft.Tune(hz, 1.4);
            bandRight.Tune(hz, 1.4);
        }
        // A linear rise over the first 0.25 s. A shorter whoosh never gets to full level: one of
        // 0.1 s stops at 0.4 of it, even before the edge fade.
        const double rise = std::min(1.0, static_cast<double>(n) / static_cast<double>(edge));
        const double gain = velocity * rise * EdgeFade(n, length, edge);
        bus.Add(start + n, bandLeft.Tick(left.Next()).band * gain,
                bandRight.Tick(right.Next()).band * gain);
    }
}
