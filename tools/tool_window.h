// For tools that draw the show without its frame loop: the window, GL context and show
// effect set up as the program's start-up sets them, windowed at 1024 x 768.
#pragma once

// Returns false, having said why in one line on stderr (named for `program`), when no
// window or GL context could be had.
bool OpenShowWindow(const char* program);
