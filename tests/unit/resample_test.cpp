// The track's rate conversion against the signal it must give: a tone at any MPEG rate
// comes out as the same tone at 44100 Hz, sample for sample within a few steps away from
// the ends; a constant stays exactly constant; the length follows the rates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "host/resample.h"

namespace {

TEST(Resample, ToneKeepsItsShapeAtEveryMpegRate) {
    for (uint32_t rate : {8000u, 11025u, 16000u, 22050u, 24000u, 32000u, 48000u}) {
        SCOPED_TRACE("from " + std::to_string(rate) + " Hz");
        const double hz = 440, amplitude = 12000;
        const size_t frames = rate / 2;  // half a second
        std::vector<int16_t> in(2 * frames);
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            in[2 * i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * t)));
            in[2 * i + 1] = static_cast<int16_t>(std::lround(amplitude * std::cos(2 * std::numbers::pi * hz * t)));
        }
        std::vector<int16_t> out;
        ResampleStereo(in.data(), frames, rate, 44100, out);
        ASSERT_EQ(out.size(), 2 * (frames * 44100 / rate));
        double worst = 0;
        // Away from the ends, where the filter reaches past the signal.
        for (size_t n = 2000; n + 2000 < out.size() / 2; ++n) {
            const double t = static_cast<double>(n) / 44100;
            worst = std::max(worst, std::fabs(out[2 * n] - amplitude * std::sin(2 * std::numbers::pi * hz * t)));
            worst = std::max(worst, std::fabs(out[2 * n + 1] - amplitude * std::cos(2 * std::numbers::pi * hz * t)));
        }
        EXPECT_LT(worst, 3) << "of " << amplitude;  // the input's own rounding, and -72 dB
    }
}

TEST(Resample, ConstantStaysConstantAndEqualRatesCopy) {
    std::vector<int16_t> in(2 * 4800, 1234);
    std::vector<int16_t> out;
    ResampleStereo(in.data(), 4800, 48000, 44100, out);
    ASSERT_EQ(out.size(), 2u * 4410);
    for (size_t n = 40; n + 40 < out.size(); ++n) ASSERT_EQ(out[n], 1234) << n;
    out.clear();
    ResampleStereo(in.data(), 4800, 44100, 44100, out);
    EXPECT_EQ(out, in);
}

}  // namespace
