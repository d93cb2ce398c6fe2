// The main sequence's schedule. Values are floats; products of the time and a factor are
// formed in double precision and rounded once, as the scene stores them.
#include "show/main_schedule.h"

namespace {

// The tunnel's five windows: tilt about x and y, spin sign.
constexpr float tunnelTilts[5][3] = {
    {tunnelTilt, tunnelTilt, 1.0f},
    {-10.0f, -10.0f, -1.0f},
    {10.0f, -10.0f, 1.0f},
    {tunnelTilt, tunnelTilt, -1.0f},
    {-10.0f, -10.0f, 1.0f},
};

}  // namespace

MainPhase MainPhaseAt(float t) {
    if (t >= whiteStartMs) return {0.0f, 0.0f, 0.0f, Foreground::WhitePhase};
    if (t >= swingStartMs) return {0.0f, 0.0f, 0.0f, Foreground::SwingingMesh};
    int window = 0;
    while (window < 4 && t >= tunnelWindowMs * static_cast<float>(window + 1)) ++window;
    const float* tilt = tunnelTilts[window];
    return {tilt[0], tilt[1], tilt[2], Foreground::Tunnel};
}

float TunnelTime(float t) {
    float x = t;
    while (x >= tunnelWindowMs) x = x - tunnelWindowMs;
    return x;
}

float MainBrightness(float t, float pulse) {
    const float beats = t / beatMs;
    const float q = beats - static_cast<float>(static_cast<int>(beats));
    float strobe = (q > 0.9375f || q < 0.0625f) ? pulse : 0.0f;
    float flash = static_cast<float>(360.0 - 0.1 * t);
    if (flash < 0.0f) flash = 0.0f;
    float lift = (t >= swingStartMs && t < whiteStartMs) ? 9.0f : 0.0f;
    if (t > whiteStartMs) {  // strictly: the white phase's first frame still has B = 3
        strobe = 2.0f;
        flash = 0.0f;
        lift = 0.0f;
    }
    return ((strobe + 3.0f) + flash) + lift;
}

float SwingRamp(float t) {
    const auto f = static_cast<float>((t - swingStartMs) / 2000.0);
    return f > 1.0f ? 1.0f : f;
}

float SwingAmplitude(float t, float ramp) {
    // After 77500 the swing shrinks through 0 at 78900 and turns over towards -55.
    if (t >= 77500.0f) return static_cast<float>(70.0 + (77500.0 - t) * 0.05);
    return (1.0f - ramp) * 60.0f + 70.0f;
}

float WhiteMeshAlpha(float t) {
    const float k = t - whiteStartMs;
    float alpha = 1.0f;
    if (k < 2000.0f) alpha = static_cast<float>(k * 0.0005);
    if (k > 15000.0f) alpha = static_cast<float>(1.0 - (k - 15000.0) * 0.0005);
    return alpha;
}

int CaptionIndex(float t) {
    // One caption every 1395.35 ms from 82000; truncation towards zero gives index 0 on
    // both sides of 82000, so the first caption stays twice as long.
    return static_cast<int>(((static_cast<double>(t) - 2000.0) - 80000.0) * 0.0007166666666667);
}

std::optional<float> PanelAlpha(double x) {
    constexpr double hiddenMs = 4000.0, fadeMs = 2000.0;
    if (x < hiddenMs) return std::nullopt;
    const double a = x - hiddenMs;
    return a < fadeMs ? static_cast<float>(a / fadeMs) : 1.0f;
}
