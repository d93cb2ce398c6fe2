// Writes 8-bit RGB or RGBA pixels to a PNG file, for tools and tests that let a person look
// at a picture. Rows are given top first.
#pragma once

#include <cstdint>
#include <string>

bool WritePng(const std::string& path, const uint8_t* pixels, int width, int height,
              int channels);
