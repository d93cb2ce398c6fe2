// Decodes the whole track once, with libmpg123, into 44100 Hz stereo 16-bit frames. Any
// file that yields no audio is refused with a reason; nothing here may crash on bad input.
#include <mpg123.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "host/mixer.h"
#include "host/soundtrack.h"

namespace {

// A bound on memory for an absurdly long file: 20 minutes is far beyond the show.
constexpr size_t maxFrames = size_t{20} * 60 * mixRate;

struct HandleCloser {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

}  // namespace

SoundSample* DecodeMp3(const char* path, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "no such file";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a regular file";
        return nullptr;
    }

    mpg123_init();  // required by older library versions, harmless on newer ones
    int result = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, &result));
    if (!handle) {
        error = "the MP3 decoder could not start";
        return nullptr;
    }
    mpg123_handle* mh = handle.get();
    // Our own one-line message replaces the library's chatter on stderr.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
    mpg123_param(mh, MPG123_FORCE_RATE, mixRate, 0.0);
    mpg123_format_none(mh);
    mpg123_format(mh, mixRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path) != MPG123_OK) {
        error = "the file cannot be read";
        return nullptr;
    }

    auto sample = std::make_unique<SoundSample>();
    unsigned char buffer[16384];
    for (;;) {
        size_t done = 0;
        result = mpg123_read(mh, buffer, sizeof buffer, &done);
        const auto* frames = reinterpret_cast<const int16_t*>(buffer);
        sample->pcm.insert(sample->pcm.end(), frames, frames + done / sizeof(int16_t));
        if (sample->pcm.size() / 2 >= maxFrames) {
            sample->pcm.resize(maxFrames * 2);
            break;
        }
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT) continue;
        // A stream that breaks off after good frames keeps what was decoded.
        break;
    }
    if (sample->pcm.empty()) {
        error = result == MPG123_DONE ? "it holds no MP3 audio"
                                      : std::string("it is not a playable MP3 (") +
                                            mpg123_plain_strerror(result) + ")";
        return nullptr;
    }
    return sample.release();
}
