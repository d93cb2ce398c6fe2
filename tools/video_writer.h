// Writes the show to a video file through FFmpeg's libraries, as video sites take it: H.264
// High pictures (yuv420p, closed GOPs of half a second, BT.709 from 720 lines up, BT.601
// below) and AAC-LC stereo sound at 48 kHz, in MP4 (index first, no edit list) or Matroska.
// Pictures come as the GL reads them (RGBA, bottom row first); sound as the mixer makes it
// (interleaved 16-bit stereo at its rate), resampled here.
#pragma once

#include <cstdint>
#include <string>

struct VideoWriterState;

constexpr int videoSoundRate = 48000;
// The frames from one key frame to the next: half a second, at least one.
int KeyFrameInterval(int fps);
// Whether a picture of that height is tagged and converted as HD (BT.709).
bool UsesBt709(int height);

class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Creates `path`; `container` is "mp4" or "matroska". False, with `error` set to one
    // line, when the file or an encoder cannot be opened.
    bool Open(const std::string& path, const std::string& container, int width, int height,
              int fps, int crf, std::string& error);
    // One picture and the sound that plays during it.
    bool AddFrame(const uint8_t* rgba, const int16_t* samples, int sampleFrames,
                  std::string& error);
    // Flushes both encoders and ends the file so that players can open it.
    bool Close(std::string& error);
    int64_t Frames() const;

private:
    VideoWriterState* state_;
};
