// The score to an MP3 file through libmp3lame: 44100 Hz joint stereo, high-quality VBR,
// with the LAME tag that lets a decoder drop the encoder's padding, so that sample 0 of
// the decoded track is sample 0 of the score. The file appears whole or not at all.
#pragma once

#include <string>

#include "tools/score/dsp.h"

bool WriteMp3(const std::string& path, const Bus& track, std::string& error);
