// The score to MP3 through libmp3lame: 44100 Hz joint stereo, high-quality VBR, with the
// LAME tag that lets a decoder drop the encoder's padding, so that sample 0 of the decoded
// track is sample 0 of the score.
#pragma once

#include <string>
#include <vector>

#include "tools/score/dsp.h"

// The whole file's bytes; false, with `error` set, when the encoder fails.
bool EncodeMp3(const Bus& track, std::vector<unsigned char>& bytes, std::string& error);
