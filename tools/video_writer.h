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

    // Creates `path`; `container` is "mp4", "matroska" or, for a part, "mov". `note` goes
    // into the file's comment; `partSound` keeps the sound exactly as the mixer made it (a
    // part's, for the join to encode once). False, with `error` set to one line, when the
    // file or an encoder cannot be opened.
    bool Open(const std::string& path, const std::string& container, int width, int height,
              int fps, int crf, std::string& error, const std::string& note = "",
              bool partSound = false);
    // Creates `path` to hold parts joined: their pictures copied as they are (described as
    // in `firstPart`), their sound encoded once, as Open's. Then AppendPart for each, in
    // order, and Close.
    bool OpenJoin(const std::string& path, const std::string& container,
                  const std::string& firstPart, int fps, std::string& error);
    bool AppendPart(const std::string& part, std::string& error);
    // One picture and the sound that plays during it.
    bool AddFrame(const uint8_t* rgba, const int16_t* samples, int sampleFrames,
                  std::string& error);
    // Flushes both encoders and ends the file so that players can open it.
    bool Close(std::string& error);
    int64_t Frames() const;

private:
    VideoWriterState* state_;
};

// A file's comment (what Open's `note` wrote) and its pictures' count; empty when it cannot
// be read as a video file.
std::string ReadFileNote(const std::string& path, int64_t& frames);
