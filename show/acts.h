// The show's acts as a viewer names them (the opening, the tunnel, the gem, the white phase,
// the galaxy, the outro) and the host time at which each begins, found by stepping the
// frames of a run at a given rate through the master timeline: the page's timeline marks
// them, and the marks move with the schedule. No GL here.
#pragma once

#include <vector>

struct ShowAct {
    const char* name;
    double hostMs;  // the act's first frame
};

// The acts in order, each at the first frame of a run at `fps` frames a second that draws
// it; a seek to that time (or up to a frame before it) draws that frame.
std::vector<ShowAct> ShowActs(double fps);
