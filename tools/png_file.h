// Writes 8-bit RGB or RGBA pixels as a PNG file to an open descriptor, for tools that let a
// person look at a picture. Rows are given top first. The descriptor stays open.
#pragma once

#include <cstdint>

bool WritePng(int descriptor, const uint8_t* pixels, int width, int height, int channels);
