// The score's shared effects, run over whole buses after the voices are written: one
// algorithmic reverb and one stereo delay that every voice reaches through its sends, and
// the side-chain duck that makes room for the kick.
#pragma once

#include <vector>

#include "tools/score/dsp.h"

// A Schroeder-Moorer reverb in the Freeverb arrangement: eight damped feedback combs and
// four all-passes a channel, the right channel's delays a little longer for width. The
// input is high-passed first, so the tail does not muddy the bass.
struct ReverbSettings {
    double room = 0.8;  // 0..1: the combs' feedback
    double damp = 0.4;  // 0..1: how fast the highs die
    double preDelaySeconds = 0.02;
    double lowCutHz = 220.0;
};
Bus Reverb(const Bus& send, const ReverbSettings& settings);

// A ping-pong delay: the echo alternates between the channels, each repeat darker.
Bus PingPongDelay(const Bus& send, int64_t delaySamples, double feedback, double toneHz);

// A gain for every frame that dips by `depthDb` at each kick and comes back over
// `recoverySeconds`, easing in over a few milliseconds before the kick so the dip itself
// does not click.
std::vector<float> DuckAround(const std::vector<int64_t>& kicks, int64_t frames,
                              double depthDb, double recoverySeconds);
