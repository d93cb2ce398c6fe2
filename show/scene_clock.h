// A scene's own clock: it latches the first non-zero time it is given, so that a scene's
// own time starts at 0 on its first frame whenever that frame comes.
#pragma once

struct SceneClock {
    double base = 0.0;
};

// Returns the scene's own time for the incoming time d (milliseconds).
inline double UpdateSceneClock(SceneClock& clock, double d) {
    if (clock.base < 0.0001) clock.base = d;
    return d - clock.base;
}
