// Sample-rate conversion for the decoded track: interleaved stereo 16-bit frames from any
// MP3 rate to the mixer's 44100 Hz, with a windowed-sinc interpolator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends to `out` the frames of `in` (interleaved stereo, `frames` of them, at `rate` Hz)
// converted to `outRate` Hz: frames * outRate / rate of them, rounded down.
void ResampleStereo(const int16_t* in, size_t frames, uint32_t rate, uint32_t outRate,
                    std::vector<int16_t>& out);
