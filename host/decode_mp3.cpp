// Decodes the whole track once, with libmpg123, into 44100 Hz stereo 16-bit frames. Any
// input that yields no audio is refused with a reason; nothing here may crash or stall on
// bad bytes (a fuzzer feeds it arbitrary ones). The file is read into memory and decoded
// at its own rate; our resampler then brings it to 44100 Hz. (libmpg123's own resampler,
// together with its gapless trimming, takes time in proportion to the frame count a file
// claims, and a broken header can claim billions.)
#include <mpg123.h>

#include <cstdint>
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

bool StartsWith(const uint8_t* data, size_t size, size_t at, const char* magic) {
    const size_t n = std::strlen(magic);
    return size >= at && size - at >= n && std::memcmp(data + at, magic, n) == 0;
}

uint32_t Little32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// A RIFF WAVE file's format tag (1 PCM, 3 float, 0x50 MPEG, 0x55 MPEG layer III), or -1
// when it has no whole "fmt " chunk.
int WaveFormatTag(const uint8_t* data, size_t size) {
    for (size_t at = 12; at <= size && size - at >= 8;) {
        const size_t length = Little32(data + at + 4);
        if (StartsWith(data, size, at, "fmt ")) {
            return length >= 2 && size - at - 8 >= 2 ? data[at + 8] | data[at + 9] << 8 : -1;
        }
        if (length > size - at - 8) return -1;
        at += 8 + length + (length & 1);  // chunks are padded to an even length
    }
    return -1;
}

// What a file is that people name .mp3 by mistake, from its first bytes; nullptr for what
// may hold MPEG audio. A WAV file holding MPEG audio is left to the decoder, which skips
// its header; one holding PCM is refused before its samples could pass for MPEG frames.
const char* OtherFormat(const uint8_t* data, size_t size) {
    if (StartsWith(data, size, 0, "RIFF") && StartsWith(data, size, 8, "WAVE")) {
        const int tag = WaveFormatTag(data, size);
        return tag == 0x50 || tag == 0x55 ? nullptr : "it is a WAV file, not an MP3";
    }
    if (StartsWith(data, size, 0, "OggS")) return "it is an Ogg file, not an MP3";
    if (StartsWith(data, size, 0, "fLaC")) return "it is a FLAC file, not an MP3";
    if (StartsWith(data, size, 4, "ftyp")) return "it is an MP4 (M4A) file, not an MP3";
    return nullptr;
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

namespace {

using Decoder = std::unique_ptr<mpg123_handle, HandleCloser>;

// A decoder reading `stream`, quiet, skipping any junk before the first frame, and taking
// every MPEG rate as stereo 16-bit; none, with `error` saying why, when it cannot start or read.
Decoder OpenDecoder(MemoryStream& stream, std::string& error) {
    mpg123_init();  // required by older library versions, harmless on newer ones
    int result = MPG123_OK;
    Decoder handle(mpg123_new(nullptr, &result));
    if (!handle) {
        error = "the MP3 decoder could not start";
        return nullptr;
    }
    mpg123_handle* mh = handle.get();
    // Our own one-line message replaces the library's chatter on stderr.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
    // Whatever precedes the first frame is skipped, however long (a broken download, a
    // badly written tag): the library gives up after 64 KiB by default. The file's size is
    // bounded above, and the search is linear in it.
    mpg123_param(mh, MPG123_RESYNC_LIMIT, -1, 0.0);
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_replace_reader_handle(mh, ReadStream, SeekStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, &stream) != MPG123_OK) {
        error = "the file cannot be read";
        return nullptr;
    }
    return handle;
}

// Every frame the decoder gives, at mixRate (each stretch of one rate converted when the
// rate changes and at the end), up to the length limit; a stream that breaks off after good
// frames keeps what was decoded.
std::unique_ptr<SoundSample> DecodeAll(mpg123_handle* mh) {
    auto sample = std::make_unique<SoundSample>();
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
        const int result = mpg123_read(mh, buffer, sizeof buffer, &done);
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
        break;
    }
    convert();
    if (sample->pcm.size() / 2 > maxFrames) sample->pcm.resize(maxFrames * 2);
    return sample;
}

}  // namespace

SoundSample* DecodeMp3Bytes(const uint8_t* data, size_t size, std::string& error) {
    if (size == 0) {
        error = "the file is empty";
        return nullptr;
    }
    if (const char* other = OtherFormat(data, size)) {
        error = other;
        return nullptr;
    }
    MemoryStream stream{data, size, 0};
    const Decoder decoder = OpenDecoder(stream, error);
    if (!decoder) return nullptr;
    std::unique_ptr<SoundSample> sample = DecodeAll(decoder.get());
    if (sample->pcm.empty()) {
        // The library's own text ("A generic mpg123 error.") would tell a person nothing.
        error = "no MPEG audio found in it";
        return nullptr;
    }
    return sample.release();
}
