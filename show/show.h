// The show's wiring: its one timeline entry and the variables the editor may change.
#pragma once

#include "host/demo_host.h"

// Rotations of the opening's reflective mesh, in degrees; dvf1 drives nothing.
extern float RotX, RotY, RotZ, dvf1;

void ShowInit();
void ShowStart();
void ShowRender(double time);

// The show's effect as the entry appends it: 0 to 400000 ms with the three callbacks.
Effect ShowEffect();
