// The opening's instants, in its own time t (ms): one home for the scene that draws them
// and for anything cut to them (the stand-in score). No GL here.
#pragma once

constexpr float counterStartMs = 3850.0f;    // the bar's first, zero-width cell
constexpr double counterCellsPerMs = 0.0025;  // then a cell every 400 ms
constexpr float overlaysStartMs = 9000.0f;    // both overlays, after this
constexpr double terrainStartMs = 13000.0;    // the terrain's own time passes 0
constexpr float columnStartMs = 15000.0f;     // the column is drawn after this
constexpr float turnStartMs = 16000.0f;       // the picture tilts away, the column turns
constexpr float titleMeshStartMs = 30500.0f;  // the reflective mesh is drawn after this

// The bar's cell count n at t (DrawCounterStrip's argument), or -1 before the bar.
inline int CounterStripCount(float t) {
    if (!(t > counterStartMs)) return -1;
    return static_cast<int>(static_cast<float>((t - static_cast<double>(counterStartMs)) *
                                               counterCellsPerMs));
}
