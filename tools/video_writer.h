// Writes the show to a video file through FFmpeg's libraries: H.264 pictures (yuv420p)
// and AAC stereo sound at 44100 Hz, in MP4 or Matroska. Pictures come as the GL reads
// them (RGBA, bottom row first); sound as the mixer makes it (interleaved 16-bit stereo).
#pragma once

#include <cstdint>
#include <string>

struct VideoWriterState;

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
