// The Soundtrack component: the show's one music track on channel 0, and the editor's beep.
// Every call is harmless without a track or without an audio device: the show then runs
// silent with its timing unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "host/mixer.h"

struct SoundSample;

void SoundtrackInit();  // opens the audio output at 44100 Hz
// Decodes the whole track at `path`, relative to the working directory; none on failure.
SoundSample* SoundtrackLoad(const char* path);
// Says on stderr, once, what leaves the show silent (no device, no playable track), each
// line starting with `program`. Held back until the show really starts, so that a show that
// cannot start says only why.
void SoundtrackReport(const char* program);
// Adds a line to what SoundtrackReport says.
void SoundtrackNotice(const std::string& line);
void SoundtrackSetPosition(uint32_t frame);
// Whether the music plays: started (and not yet at its end), paused or not.
bool SoundtrackMusicPlays();
// The running show moved (a seek): the music goes to `frame` at once, where it is heard now
// (over what the device can still replace, else as soon as it can, that much further on),
// crossing over in 10 ms, and is kept in step with `startMs` as the show time at which the
// track's start belongs.
void SoundtrackMoveMusic(uint32_t frame, double startMs);
// The running show moved back before its music's start: the music fades out over 10 ms at
// once, as a move does, and is silent until it is started again.
void SoundtrackStopMusic();
// Play and position in one step, so that the audio thread cannot play a buffer from the
// start in between. `startMs` is the show time to which the track's frame 0 belongs: the
// music is kept in step with the show clock from there.
void SoundtrackPlayFrom(SoundSample* sample, uint32_t frame, double startMs);

// The show clock as the frame loop reads it (raw clock, show time), every running frame
// and whenever the clock moves (a seek): the audio thread extrapolates the show time from
// the last pair to keep the music in step. Never waits for the audio thread.
void SoundtrackFollowClock(uint32_t rawNow, uint32_t showTime);
// The show clock is about to move (a seek): the audio thread waits until it is followed.
void SoundtrackForgetClock();
// How often the music was moved back into step, and the largest move, so far.
struct SoundtrackResync {
    int jumps;
    double largestMs;
};
SoundtrackResync SoundtrackResyncs();
// Test builds only: called on the audio thread at each buffer, with the show time, before
// the music is checked; a test starves the device by sleeping in it.
extern void (*audioBufferHook)(double showMs);
// Test builds only: called on the main thread as a beep is asked for, the moment it is
// placed at, so that a test can tell when it should be heard.
extern void (*beepHook)();
// Test builds only: called under the audio lock with each volume change or beep handed to
// the mixer, and how many of its frames were heard already, so that it takes effect that
// much after its frame.
extern void (*changeHook)(const MixerChange& change, uint64_t framesLate);
void SoundtrackSetVolume(int32_t volume);  // 0..255 linear; below 0 silent
void SoundtrackSetPaused(int32_t paused);
void SoundtrackBeep(uint32_t frequency, uint32_t durationMs);

// Mixes the next `frames` stereo frames into `out` on the calling thread, as the audio
// device would: for tools that record the sound without a device.
void SoundtrackMix(int16_t* out, uint32_t frames);

// The mixer's state as the last call left it, for tools and tests. Read it only while no
// audio device runs, or accept a value that the audio thread may be changing.
struct Mixer;
const Mixer& SoundtrackMixer();

// Decodes an MP3 file into 44100 Hz stereo frames. On failure returns none and says why in
// `error`, one line without the file name.
SoundSample* DecodeMp3(const char* path, std::string& error);
// The same for the bytes of a file already in memory.
SoundSample* DecodeMp3Bytes(const uint8_t* data, size_t size, std::string& error);
