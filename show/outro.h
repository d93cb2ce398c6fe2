// The ray-marched outro: the show's last scene, fading picture and music out together.
#pragma once

#include <cstdint>

// The fade of picture and music, in the outro's own time (ms).
constexpr double outroFadeStartMs = 18000.0;
constexpr double outroFadeLengthMs = 2000.0;

// The music's volume (0..255, below 0 silent) that a frame at o > outroFadeStartMs sets.
inline int32_t OutroVolume(double o) {
    return static_cast<int32_t>(255.0 - (o - outroFadeStartMs) / outroFadeLengthMs * 255.0);
}

void SetupOutro();
// o: milliseconds since the galaxy handed over.
void RenderOutro(double o);
