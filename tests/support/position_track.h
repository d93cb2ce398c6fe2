// A test track whose sound tells its own position, and the reading of it back from a
// recording of whatever played it: during second k a sine of 200 + 10k Hz, and at the start
// of each second a 2 ms burst at 9 kHz that marks it.
#pragma once

#include <cstdint>
#include <vector>

// One mark heard in a recording: where it starts (s into the recording) and the track
// second it starts.
struct Mark {
    double at;
    int second;
};

// The tone's frequency in second `second`, and its amplitude (of full scale).
double SecondHz(int second);
constexpr double positionToneLevel = 0.3;

// The track's seconds from `firstSecond` on, `seconds` of them, as interleaved stereo frames.
std::vector<int16_t> PositionTrackFrames(int firstSecond, int seconds);
// Writes SECONDS of the track to PATH as a 44100 Hz stereo WAV; false when it cannot.
bool MakePositionTrack(const char* path, int seconds);

// The marks in 16-bit stereo frames at 44100 Hz (as parec records them), in order.
std::vector<Mark> FindMarks(const std::vector<int16_t>& frames);

// The interleaved samples of a raw 16-bit stereo file (empty when it cannot be read).
std::vector<int16_t> ReadRawFrames(const char* path);
