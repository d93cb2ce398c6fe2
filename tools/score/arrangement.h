// The stand-in score's arrangement: which parts play where, cut to the show's instants.
#pragma once

#include "tools/score/cues.h"
#include "tools/score/layers.h"

// The piece's length: it outlasts the show's end and lets its last chord ring out.
constexpr double scoreSeconds = 205.0;

// Writes every note of the piece into the buses.
void Arrange(ScoreBuses& buses, const ScoreCues& cues);
