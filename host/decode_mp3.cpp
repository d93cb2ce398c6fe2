// Decodes the whole track once, with libmpg123, into 44100 Hz stereo 16-bit frames. Any
// input that yields no audio is refused with a reason; nothing here may crash or stall on
// bad bytes (a fuzzer feeds it arbitrary ones). The file is read into memory and decoded
// at its own rate; our resampler then brings it to 44100 Hz. (libmpg123's own resampler,
// together with its gapless trimming, takes time in proportion to the frame count a file
// claims, and a broken header can claim billions.)
#include <mpg123.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "host/mixer.h"
#include "host/resample.h"
#include "host/soundtrack.h"

namespace {

// A bound on memory for an absurdly long file: 20 minutes is far beyond the show.
constexpr size_t maxFrames = size_t{20} * 60 * mixRate;
// And on the file read for it: far beyond 20 minutes at the highest bit rate.
constexpr uintmax_t maxFileBytes = uintmax_t{256} << 20;

struct HandleCloser {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

// The bytes being decoded, read by the library through the two callbacks below.
struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t position;
};

mpg123_ssize_t ReadStream(void* handle, void* buffer, size_t count) {
    auto* stream = static_cast<MemoryStream*>(handle);
    const size_t available = stream->size - stream->position;
    const size_t n = count < available ? count : available;
    if (n > 0) std::memcpy(buffer, stream->data + stream->position, n);
    stream->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t SeekStream(void* handle, off_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(handle);
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(stream->position)
                       : whence == SEEK_END ? static_cast<off_t>(stream->size)
                                            : -1;
    if (base < 0) return -1;
    const off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(stream->size)) return -1;
    stream->position = static_cast<size_t>(target);
    return target;
}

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
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > maxFileBytes) {
        error = ec ? "the file cannot be read" : "the file is far too large";
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "the file cannot be read";
        return nullptr;
    }
    return DecodeMp3Bytes(bytes.data(), bytes.size(), error);
}

SoundSample* DecodeMp3Bytes(const uint8_t* data, size_t size, std::string& error) {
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
    // Any of the MPEG rates, as stereo 16-bit.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    MemoryStream stream{data, size, 0};
    if (mpg123_replace_reader_handle(mh, ReadStream, SeekStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, &stream) != MPG123_OK) {
        error = "the file cannot be read";
        return nullptr;
    }

    auto sample = std::make_unique<SoundSample>();
    // Decoded frames at the stream's rate, converted whenever the rate changes and at the end.
    std::vector<int16_t> segment;
    long rate = 0;
    double seconds = 0;  // decoded so far, for the length limit
    const auto convert = [&] {
        if (rate > 0) {
            ResampleStereo(segment.data(), segment.size() / 2, static_cast<uint32_t>(rate),
                           mixRate, sample->pcm);
        }
        segment.clear();
    };
    unsigned char buffer[16384];
    for (;;) {
        size_t done = 0;
        result = mpg123_read(mh, buffer, sizeof buffer, &done);
        // Whole stereo frames only, whatever a broken stream hands back. What comes with a
        // new format is still in the old one.
        const size_t samples = done / sizeof(int16_t) / 2 * 2;
        const auto* frames = reinterpret_cast<const int16_t*>(buffer);
        segment.insert(segment.end(), frames, frames + samples);
        if (rate > 0) seconds += static_cast<double>(samples / 2) / static_cast<double>(rate);
        if (result == MPG123_NEW_FORMAT) {
            convert();
            int channels = 0, encoding = 0;
            mpg123_getformat(mh, &rate, &channels, &encoding);
        }
        if (seconds >= static_cast<double>(maxFrames) / mixRate) break;
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT) continue;
        // A stream that breaks off after good frames keeps what was decoded.
        break;
    }
    convert();
    if (sample->pcm.size() / 2 > maxFrames) sample->pcm.resize(maxFrames * 2);
    if (sample->pcm.empty()) {
        error = result == MPG123_DONE ? "it holds no MP3 audio"
                                      : std::string("it is not a playable MP3 (") +
                                            mpg123_plain_strerror(result) + ")";
        return nullptr;
    }
    return sample.release();
}
