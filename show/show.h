// The show's wiring: its one timeline entry and the variables the editor may change.
#pragma once

#include "host/demo_host.h"

// Rotations of the opening's reflective mesh, in degrees; dvf1 drives nothing.
extern float RotX, RotY, RotZ, dvf1;

void ShowInit();
// Says at start-up (with the soundtrack's other notices) when the track ends before the
// show's music would: how long it lasts and from when the show plays silent.
void NoteTrackLength();
void ShowStart();
void ShowRender(double time);

// The show's effect as the entry appends it: 0 to 400000 ms with the three callbacks.
Effect ShowEffect();

// Starts the music, once: what the first frame past 4000 ms of the opening's time does
// (from the beginning), or a seek that passed that frame over (from `frame` on). `startMs`
// is the show time of the frame that starts it, in a live run or in the seek's replay.
void StartShowMusic(double startMs, uint32_t frame = 0);
// For a seek passing over the music's first frame: the music counts as started, and plays
// once the seek has placed it.
void HoldShowMusic();
// Asks ShowStart to seek to this show time (ms) once its set-up is done, as if the show
// had played from 0 at 60 frames a second; the host's clock then goes on from there.
void StartShowAt(double showTime);
// Seeks there now and sets the host's clock to it; nothing for 0.
void SeekShow(double showTime);
