// What the show is: its caption, picture, length and track, each written once here, and the
// description that the show's entry hands to the host. No GL: tools and tests read it too.
#pragma once

#include <cstdint>

#include "host/show_description.h"

inline constexpr wchar_t showCaption[] = L"-=> Tollenvarine - Korvex 2011 <=-";
inline constexpr int showWidth = 1024;
inline constexpr int showHeight = 768;
inline constexpr int showBits = 32;
inline constexpr char showTrackPath[] = "Data/Brennwald_Spot.mp3";

// The show as the host runs it: the values above and the show's three callbacks.
ShowDescription DescribeShow();
