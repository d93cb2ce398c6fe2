// The show's wiring: its three callbacks, its music, and the variables the editor may change.
// It draws a frame from the master timeline's account of it; it knows nothing of seeking.
#pragma once

#include <cstdint>

#include "show/timeline.h"

// Rotations of the opening's reflective mesh, in degrees; dvf1 drives nothing.
extern float RotX, RotY, RotZ, dvf1;

void ShowInit();
// Says at start-up (with the soundtrack's other notices) when the track ends before the
// show's music would: how long it lasts and from when the show plays silent.
void NoteTrackLength();
void ShowStart();
void ShowRender(double time);
// ShowRender's frame, with what the timeline said of it.
FrameStep DrawShowFrame(double time);

// Starts the music from `frame` on: the track time that the opening's clock gives on the
// frame that starts it, or where a seek places it. `startMs` is the show time at which the
// track's start belongs (MusicZeroTime), in a live run or in a seek's replay.
void StartShowMusic(double startMs, uint32_t frame);
