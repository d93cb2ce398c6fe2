// Sends and levels, balanced against the kick by measured loudness per section: the bass
// ducks deepest so that every beat is heard first as the kick; the pads, the arpeggio and
// the reverb duck a little so the beat breathes.
#include "tools/score/mixdown.h"

#include "tools/score/effects.h"

namespace {

struct Group {
    Bus* bus;
    double level, reverb, delay;
    const std::vector<float>* duck;
};

constexpr int64_t dottedEighth = 3 * beatSamples / 4;

void Release(Bus& bus) {
    bus.left = {};
    bus.right = {};
}

}  // namespace

Bus MixDown(ScoreBuses& buses) {
    const int64_t frames = buses.kick.Frames();
    const std::vector<float> deep = DuckAround(buses.kicks, frames, 9.0, 0.17);
    const std::vector<float> light = DuckAround(buses.kicks, frames, 4.0, 0.2);
    const Group groups[] = {
        {&buses.kick, 0.8, 0.0, 0.0, nullptr},    {&buses.drums, 1.4, 0.1, 0.0, nullptr},
        {&buses.bass, 1.2, 0.0, 0.0, &deep},      {&buses.pads, 0.55, 0.35, 0.0, &light},
        {&buses.keys, 0.55, 0.25, 0.25, &light},  {&buses.lead, 0.63, 0.2, 0.25, nullptr},
        {&buses.bells, 0.6, 0.55, 0.3, nullptr},  {&buses.fx, 0.6, 0.3, 0.0, nullptr},
    };
    Bus mix(frames), reverbSend(frames), delaySend(frames);
    for (const Group& group : groups) {
        if (group.duck) group.bus->Multiply(*group.duck);
        mix.Mix(*group.bus, group.level);
        if (group.reverb > 0.0) reverbSend.Mix(*group.bus, group.reverb);
        if (group.delay > 0.0) delaySend.Mix(*group.bus, group.delay);
        Release(*group.bus);
    }
    Bus echoes = PingPongDelay(delaySend, dottedEighth, 0.38, 3500.0);
    Release(delaySend);
    mix.Mix(echoes, 0.7);
    reverbSend.Mix(echoes, 0.3);
    Release(echoes);
    Bus room = Reverb(reverbSend, ReverbSettings{});
    room.Multiply(light);
    mix.Mix(room, 0.45);
    return mix;
}
