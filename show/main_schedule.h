// The main sequence's schedule: which foreground each moment shows, the tunnel's tilt and
// spin, the brightness of the glow, the swing, the fades and the captions. Pure functions
// of the main sequence's own time t (ms, a float as the scene rounds it); no GL here.
#pragma once

#include <optional>

constexpr float beatMs = 600.0f;           // the strobe's period
constexpr float strobeLevel = 5.0f;        // the glow's strength added by a strobe pulse
// --gentle's pulse: the deepest, in eighths, at which flash-report finds no second over three
// flashes but those that a tube sweeping past the camera makes without any pulse (0.5 adds some).
constexpr float gentleStrobeLevel = 0.375f;
constexpr float tunnelTilt = 5.0f;         // degrees about x and y, first and fourth windows
constexpr float tunnelWindowMs = 11100.0f;  // the tunnel's tilt and approach restart
constexpr float swingStartMs = 55500.0f;     // the reflective mesh replaces the tunnel
constexpr float whiteStartMs = 80000.0f;     // the white phase replaces the mesh

enum class Foreground { Tunnel, SwingingMesh, WhitePhase };

// Tilt about x and y in degrees, and the sign of the tunnel's spin.
struct MainPhase {
    float r, o, l;
    Foreground foreground;
};
MainPhase MainPhaseAt(float t);

// t modulo the tunnel window, one float subtraction at a time.
float TunnelTime(float t);

// The glow's strength: a 75 ms strobe of `pulse` every 600 ms (strobeLevel, or
// gentleStrobeLevel), the opening flash, the mesh's lift and the white phase's flat 5.
float MainBrightness(float t, float pulse);

// The mesh's 2000 ms ramp (0 to 1) and its swing amplitude.
float SwingRamp(float t);
float SwingAmplitude(float t, float ramp);

// Alpha of the white phase's textured mesh: in over the first 2000 ms, out over the last.
float WhiteMeshAlpha(float t);

// The caption shown at t: an index into captionTable, valid only for 0..9.
int CaptionIndex(float t);

// An image panel's alpha x ms into its window: hidden for 4000 ms (none), then in over
// 2000 ms.
std::optional<float> PanelAlpha(double x);
