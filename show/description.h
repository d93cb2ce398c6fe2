// What the show is: its name, caption, picture, length and track, each written once here,
// and the description that the show's entry hands to the host. No GL: tools and tests read
// it too.
#pragma once

#include <cstdint>

#include "host/show_description.h"

inline constexpr char showProgram[] = "tollenvarine";
inline constexpr wchar_t showCaption[] = L"-=> Tollenvarine - Korvex 2011 <=-";
inline constexpr int showWidth = 1024;
inline constexpr int showHeight = 768;
inline constexpr int showBits = 32;  // the full-screen mode's colour depth
inline constexpr uint32_t showLengthMs = 207000;
inline constexpr char showTrackPath[] = "Data/Brennwald_Spot.mp3";
// The show's one effect spans more than the show: the host's end time stops it first.
inline constexpr uint32_t showEffectEndMs = 400000;

// The show as the host runs it: the values above and the show's three callbacks.
ShowDescription DescribeShow();
