// Encoding with libmp3lame, then the LAME tag written over the placeholder frame that the
// encoder leaves at the start.
#include "tools/score/mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Encodes a stereo track into a complete MP3 in memory. The settings are fixed first, then the
// ID3v2 tag opens the output, the audio follows in short runs, and a flush empties the encoder.
// Only then can the LAME tag be fetched and copied over its frame just behind the ID3v2 tag, as it
// describes the finished stream. The deleter lets a unique_ptr close the encoder on early returns
// too.
struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

}  // namespace

bool EncodeMp3(const Bus& track, std::vector<unsigned char>& out, std::string& error) {
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    lame_global_flags* gf = lame.get();
    if (!gf) {
        error = "the MP3 encoder could not start";
        return false;
    }
    lame_set_in_samplerate(gf, static_cast<int>(sampleRate));
    lame_set_out_samplerate(gf, static_cast<int>(sampleRate));
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_VBR(gf, vbr_default);
    lame_set_VBR_quality(gf, 1.0f);  // about 225 kbit/s: transparent for a score like this
    lame_set_quality(gf, 2);
    lame_set_bWriteVbrTag(gf, 1);
    // The tag goes in ourselves, before the audio, so that its length is known.
    lame_set_write_id3tag_automatic(gf, 0);
    id3tag_init(gf);
    id3tag_v2_only(gf);
    id3tag_set_title(gf, "Tollenvarine (stand-in score)");
    id3tag_set_artist(gf, "Korvex");
    id3tag_set_comment(gf, "Synthesised by make-score; replace with the show's own track");
    // Applies the settings above, so it has to follow the setters and precede the first encode
    // call.
    if (lame_init_params(gf) < 0) {
        error = "the MP3 encoder refused its settings";
        return false;
    }
    // One scratch buffer serves both tags and the audio. LAME's worst case for a run is 1.25 *
    // 8192 + 7200 = 17440 bytes, far below this megabyte.
    std::vector<unsigned char> chunk(1 << 20);
    const size_t tagBytes = lame_get_id3v2_tag(gf, chunk.data(), chunk.size());
    out.assign(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(tagBytes));
    // Remembers where the placeholder frame begins, for the overwrite at the end.
    const size_t audioStart = out.size();

    constexpr int step = 8192;
    const int64_t frames = track.Frames();
    for (int64_t at = 0; at < frames; at += step) {
        // The last run may be short: 20000 frames go in as 8192, 8192 and 3616.
        const int count = static_cast<int>(std::min<int64_t>(step, frames - at));
        const int written = lame_encode_buffer_ieee_float(
            gf, track.left.data() + at, track.right.data() + at, count, chunk.data(),
            static_cast<int>(chunk.size()));
        // Only a negative count is an error; zero means that the encoder is still holding samples
        // back.
        if (written < 0) {
            error = "the MP3 encoder failed";
            return false;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + written);
    }
    const int tail = lame_encode_flush(gf, chunk.data(), static_cast<int>(chunk.size()));
    if (tail < 0) {
        error = "the MP3 encoder failed at the end";
        return false;
    }
    out.insert(out.end(), chunk.begin(), chunk.begin() + tail);
    // The LAME tag (length, padding, gapless information) replaces the placeholder.
    const size_t tagSize = lame_get_lametag_frame(gf, chunk.data(), chunk.size());
    // The copy below overwrites bytes in place and must not run past either buffer.
    if (tagSize == 0 || tagSize > chunk.size() || audioStart + tagSize > out.size()) {
        error = "the MP3 encoder gave no LAME tag";
        return false;
    }
    std::copy(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(tagSize),
              out.begin() + static_cast<std::ptrdiff_t>(audioStart));
    return true;
}
