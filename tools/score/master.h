// The score's master stage: measuring loudness and true peak, and bringing the mix to a
// loudness under a peak ceiling without audible pumping.
#pragma once

#include "tools/score/dsp.h"

// Integrated loudness in LUFS, as ITU-R BS.1770-4 defines it: K-weighted power over
// 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU below the gated mean.
double IntegratedLoudness(const Bus& bus);

// The highest peak between or on the samples, from 4x oversampling, in dBTP.
double TruePeakDb(const Bus& bus);

struct MasterReport {
    double loudness;  // LUFS after mastering
    double truePeak;  // dBTP after mastering
    double gainDb;    // the gain that reached the loudness
};

// Removes DC and subsonic rumble, then finds the gain that brings the mix to `targetLufs`
// with a look-ahead limiter holding every true peak under `ceilingDbtp`.
MasterReport Master(Bus& mix, double targetLufs, double ceilingDbtp);
