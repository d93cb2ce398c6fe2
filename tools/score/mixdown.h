// The score's mix: the kick's duck on the bass and the pads, the sends to the shared
// reverb and delay, and the balance of the groups.
#pragma once

#include "tools/score/layers.h"

// Consumes the buses (each is freed once mixed) and returns the stereo mix.
Bus MixDown(ScoreBuses& buses);
