// Every instrument of the score starts from silence and dies away to it, so that no note
// clicks at its edges, and a hit sounds from the very sample it is placed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/score/voices.h"

namespace {

constexpr int64_t at = 44100;  // every note starts 1 s in

struct Voice {
    const char* name;
    std::function<void(Bus&)> play;
    bool diesAway;  // false for the sounds that stop dead into a drop, on purpose
};

const Voice voices[] = {
    {"kick", [](Bus& b) { Kick(b, at, 1.0); }, true},
    {"snare", [](Bus& b) { Snare(b, at, 1.0, 7); }, true},
    {"clap", [](Bus& b) { Clap(b, at, 1.0, 7); }, true},
    {"closed hat", [](Bus& b) { Hat(b, {.at = at, .pan = 0.3, .seed = 7}); }, true},
    {"open hat", [](Bus& b) { Hat(b, {.at = at, .open = true, .pan = -0.3, .seed = 7}); }, true},
    {"crash", [](Bus& b) { Crash(b, at, 1.0, 7); }, true},
    {"bass", [](Bus& b) { Bass(b, {at, 0.3, 38, 1.0, 0.0}, 1.0); }, true},
    {"sub", [](Bus& b) { SubBass(b, {at, 1.0, 38, 1.0, 0.0}); }, true},
    {"pad", [](Bus& b) {
         Pad(b, {.pitches = {57, 62, 65, 69}, .start = at, .gate = 1.0,
                 .tone = {.velocity = 1.0, .attack = 0.3, .release = 0.5,
                          .cutoff = [](int64_t) { return 3000.0; }},
                 .seed = 7});
     }, true},
    {"pluck", [](Bus& b) { Pluck(b, {at, 0.15, 74, 1.0, 0.5}, 1.0); }, true},
    {"lead", [](Bus& b) { Lead(b, {at, 0.5, 81, 1.0, 0.0}, 1.0); }, true},
    {"bell", [](Bus& b) { Bell(b, {at, 0.0, 86, 1.0, -0.5}, 2.0); }, true},
    {"impact", [](Bus& b) { Impact(b, at, 1.0, 7); }, true},
    {"whoosh", [](Bus& b) { Whoosh(b, at, 3 * at, 1.0, [](int64_t) { return 2000.0; }, 7); }, true},
    {"riser", [](Bus& b) { Riser(b, at, 3 * at, 1.0, 7); }, false},
    {"reverse swell", [](Bus& b) { ReverseSwell(b, at, 2 * at, 1.0, 7); }, false},
};

double Magnitude(const Bus& bus, int64_t n) {
    return std::max(std::abs(bus.left[n]), std::abs(bus.right[n]));
}

TEST(Voices, StartFromSilenceAndDieAwayToIt) {
    for (const Voice& voice : voices) {
        SCOPED_TRACE(voice.name);
        Bus bus(8 * at);
        voice.play(bus);
        double peak = 0.0;
        int64_t last = 0;
        for (int64_t n = 0; n < bus.Frames(); ++n) {
            peak = std::max(peak, Magnitude(bus, n));
            if (Magnitude(bus, n) > 0.0) last = n;
        }
        ASSERT_GT(peak, 0.01);
        EXPECT_EQ(Magnitude(bus, at - 1), 0.0);
        EXPECT_LE(Magnitude(bus, at), 0.02 * peak) << "starts with a step";
        ASSERT_LT(last, bus.Frames() - 1) << "still sounding at the end of the test's bus";
        // The last millisecond before silence is 50 dB below the peak, or for the sounds
        // that stop into a drop, the end of a 10 ms ramp.
        double tail = 0.0;
        for (int64_t n = last - 44; n <= last; ++n) tail = std::max(tail, Magnitude(bus, n));
        EXPECT_LE(tail, (voice.diesAway ? 0.003 : 0.15) * peak) << "ends with a step";
    }
}

TEST(Voices, AKickSoundsFromItsSample) {
    // Half its peak within 2 ms: the onset that the beat grid is measured by.
    Bus bus(2 * at);
    Kick(bus, at, 1.0);
    double peak = 0.0;
    for (int64_t n = at; n < bus.Frames(); ++n) peak = std::max(peak, Magnitude(bus, n));
    int64_t half = at;
    while (Magnitude(bus, half) < 0.5 * peak) ++half;
    EXPECT_LE(half - at, 88);
    EXPECT_GT(Magnitude(bus, at + 1), 0.0);
}

}  // namespace
