// The reverb, the delay and the duck.
#include "tools/score/effects.h"

#include <algorithm>
#include <array>
#include <numbers>

namespace {

// Jezar's tunings at 44100 Hz; the right channel adds the spread.
constexpr std::array<int, 8> combTunings = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> allpassTunings = {556, 441, 341, 225};
constexpr int stereoSpread = 23;
constexpr double inputGain = 0.015;  // keeps the eight summed combs near unity

// A delay line whose length is the delay: the slot is read before it is overwritten, so an input
// returns buffer.size() ticks later. The feedback passes through a one-pole low-pass in `store`,
// whose gain at DC is 1, so the loop gain there is `feedback` and must stay below 1 for the tail
// to die.
struct Comb {
    std::vector<double> buffer;
    size_t index = 0;
    double store = 0.0;
    double Tick(double x, double feedback, double damp) {
        const double out = buffer[index];
        store = out * (1.0 - damp) + store * damp;
        buffer[index] = x + store * feedback;
        index = index + 1 == buffer.size() ? 0 : index + 1;
        return out;
    }
};

// The delayed value goes out with the new input subtracted, and half of it is fed back. A single 1
// comes out as -1 at once, then as 1, 0.5, 0.25 and so on, one buffer length apart.
struct Allpass {
    std::vector<double> buffer;
    size_t index = 0;
    double Tick(double x) {
        const double delayed = buffer[index];
        buffer[index] = x + delayed * 0.5;
        index = index + 1 == buffer.size() ? 0 : index + 1;
        return delayed - x;
    }
};

// The combs all hear the same input and are summed; the all-passes then run in series on that sum.
// The buffers must be sized here, since Tick reads a slot before writing one.
struct ReverbChannel {
    std::array<Comb, 8> combs;
    std::array<Allpass, 4> allpasses;
    explicit ReverbChannel(int spread) {
        for (size_t i = 0; i < combs.size(); ++i) combs[i].buffer.assign(combTunings[i] + spread, 0.0);
        for (size_t i = 0; i < allpasses.size(); ++i) {
            allpasses[i].buffer.assign(allpassTunings[i] + spread, 0.0);
        }
    }
    double Tick(double x, double feedback, double damp) {
        double sum = 0.0;
        for (Comb& comb : combs) sum += comb.Tick(x, feedback, damp);
        for (Allpass& allpass : allpasses) sum = allpass.Tick(sum);
        return sum;
    }
};

}  // namespace

// Returns only the wet signal, as long as the send, so a tail running past the end is cut. Both
// channels get the same mono input; the spread alone makes them differ.
Bus Reverb(const Bus& send, const ReverbSettings& settings) {
    Bus out(send.Frames());
    ReverbChannel left(0), right(stereoSpread);
    // Room 0.8 gives 0.924, and room 1 gives 0.98, still below 1.
    const double feedback = settings.room * 0.28 + 0.7;
    const double damp = settings.damp * 0.4;
    const int64_t preDelay = SecondsToSamples(settings.preDelaySeconds);
    Svf lowCut;
    lowCut.Tune(settings.lowCutHz, 0.7071);
    for (int64_t n = 0; n < send.Frames(); ++n) {
        // The defaults put this 882 samples back (0.02 s); until then the input is silence.
        const int64_t from = n - preDelay;
        const double dry = from >= 0 ? static_cast<double>(send.left[from]) + send.right[from] : 0.0;
        const double x = lowCut.Tick(dry).high * inputGain;
        out.left[n] = static_cast<float>(left.Tick(x, feedback, damp));
        out.right[n] = static_cast<float>(right.Tick(x, feedback, damp));
    }
    return out;
}

// `delaySamples` must be at least 1, as the lines are indexed from the first frame. An input x is
// first heard on the left after one delay, on the right after two at x times `feedback`, then on
// the left again after three.
Bus PingPongDelay(const Bus& send, int64_t delaySamples, double feedback, double toneHz) {
    Bus out(send.Frames());
    std::vector<double> left(static_cast<size_t>(delaySamples)), right(left.size());
    OnePole toneLeft, toneRight;
    toneLeft.Tune(toneHz);
    toneRight.Tune(toneHz);
    size_t index = 0;
    for (int64_t n = 0; n < send.Frames(); ++n) {
        // Both echoes are read before either line is written, because each write uses the other
        // side's echo.
        const double echoLeft = left[index], echoRight = right[index];
        // The input enters on the left; each side's echo feeds the other side.
        const double x = 0.5 * (static_cast<double>(send.left[n]) + send.right[n]);
        left[index] = x + toneLeft.Tick(echoRight) * feedback;
        right[index] = toneRight.Tick(echoLeft) * feedback;
        out.left[n] = static_cast<float>(echoLeft);
        out.right[n] = static_cast<float>(echoRight);
        index = index + 1 == left.size() ? 0 : index + 1;
    }
    return out;
}

std::vector<float> DuckAround(const std::vector<int64_t>& kicks, int64_t frames,
                              double depthDb, double recoverySeconds) {
    std::vector<float> gain(static_cast<size_t>(frames), 1.0f);
    const double floor = DbGain(-depthDb);
    const int64_t ease = SecondsToSamples(0.004);
    const int64_t recovery = SecondsToSamples(recoverySeconds);
    for (int64_t kick : kicks) {
        for (int64_t n = kick - ease; n < kick + recovery; ++n) {
            if (n < 0 || n >= frames) continue;
            // Down along a half cosine before the kick, back up along one after it.
            const double x = n < kick ? static_cast<double>(kick - n) / ease
                                      : static_cast<double>(n - kick) / recovery;
            const double shape = 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(x, 1.0));
            const double g = 1.0 - (1.0 - floor) * shape;
            // Where dips overlap the deeper gain wins, so close kicks do not multiply and their
            // order does not matter. With a 6 dB depth the gain is about 0.5 on the kick and 0.75
            // halfway through the recovery.
            gain[n] = std::min(gain[n], static_cast<float>(g));
        }
    }
    return gain;
}
