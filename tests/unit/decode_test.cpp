// The decoder: any MP3 comes out as 44100 Hz stereo of the same length and pitch (a wrong
// rate would drift the music from the picture), whatever precedes its first frame, and
// anything that holds no MP3 audio is refused with a reason that names it, without a crash.
// DECODE_FIXTURES names the files made at test time (make_mp3_fixtures.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "host/mixer.h"
#include "host/soundtrack.h"

namespace {

namespace fs = std::filesystem;

TEST(DecodeMp3, RefusesFilesWithoutAudio) {
    const fs::path dir = fs::temp_directory_path() / ("tollenvarine-decode-" + std::to_string(::getpid()));
    fs::create_directories(dir / "a-directory.mp3");
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    write("empty.mp3", "");
    write("text.mp3", std::string(5000, 'x') + "this is not an mp3\n");
    write("zeros.mp3", std::string(64 * 1024, '\0'));
    // An MPEG-1 layer III frame header followed by nothing: the stream breaks off.
    write("truncated.mp3", std::string("\xFF\xFB\x90\x64", 4));

    struct Case {
        const char* name;
        const char* reason;
    };
    const char* noAudio = "no MPEG audio found in it";
    for (const Case& c : {Case{"missing.mp3", "no such file"},
                          Case{"a-directory.mp3", "not a regular file"},
                          Case{"empty.mp3", "the file is empty"}, Case{"text.mp3", noAudio},
                          Case{"zeros.mp3", noAudio}, Case{"truncated.mp3", noAudio}}) {
        std::string error;
        SoundSample* sample = DecodeMp3((dir / c.name).string().c_str(), error);
        EXPECT_EQ(sample, nullptr) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
    fs::remove_all(dir);
}

const char* Fixtures() {
    const char* dir = std::getenv("DECODE_FIXTURES");
    return dir && *dir ? dir : nullptr;
}

std::unique_ptr<SoundSample> DecodeFixture(const std::string& name, std::string& error) {
    return std::unique_ptr<SoundSample>(DecodeMp3((fs::path(Fixtures()) / name).string().c_str(), error));
}

// Files people name .mp3 by mistake are refused as what they are, in the one line.
TEST(DecodeMp3, NamesWhatAFileIsWhenItIsNotAnMp3) {
    ASSERT_TRUE(Fixtures()) << "DECODE_FIXTURES is not set";
    for (auto [name, reason] : {std::pair{"pcm-wav.mp3", "it is a WAV file, not an MP3"},
                                {"ogg.mp3", "it is an Ogg file, not an MP3"},
                                {"flac.mp3", "it is a FLAC file, not an MP3"},
                                {"m4a.mp3", "it is an MP4 (M4A) file, not an MP3"}}) {
        std::string error;
        EXPECT_EQ(DecodeFixture(name, error), nullptr) << name;
        EXPECT_EQ(error, reason) << name;
    }
}

// Whatever precedes the first frame, however long, is skipped and nothing of it is heard:
// the same samples as the file alone. So for MPEG audio inside a WAV file.
TEST(DecodeMp3, PlaysWhateverPrecedesTheFirstFrame) {
    ASSERT_TRUE(Fixtures()) << "DECODE_FIXTURES is not set";
    std::string error;
    const auto alone = DecodeFixture("stereo48000.mp3", error);
    ASSERT_NE(alone, nullptr) << error;
    for (const char* name : {"junk-zeros.mp3", "junk-random.mp3", "mpeg-in.wav"}) {
        const auto sample = DecodeFixture(name, error);
        ASSERT_NE(sample, nullptr) << name << ": " << error;
        EXPECT_EQ(sample->Frames(), alone->Frames()) << name;
        EXPECT_TRUE(sample->pcm == alone->pcm) << name;
    }
}

TEST(DecodeMp3, ConvertsAnyRateAndLayoutTo44100HzStereo) {
    const char* dir = Fixtures();
    ASSERT_TRUE(dir) << "DECODE_FIXTURES is not set";
    struct Case {
        const char* name;
        double rate;
        bool mono;
        double toneSeconds;  // the tone; the file adds the encoder's silent edges
    };
    for (const Case& c : {Case{"mono22050", 22050, true, 1.0}, Case{"stereo48000", 48000, false, 1.5}}) {
        SCOPED_TRACE(c.name);
        const fs::path mp3 = fs::path(dir) / (std::string(c.name) + ".mp3");
        double samples = 0;
        std::ifstream(fs::path(dir) / (std::string(c.name) + ".samples")) >> samples;
        ASSERT_GT(samples, 0);
        std::string error;
        std::unique_ptr<SoundSample> sample(DecodeMp3(mp3.string().c_str(), error));
        ASSERT_NE(sample, nullptr) << error;
        // The same span of time at 44100 Hz, up to the resampler's last few samples.
        EXPECT_NEAR(sample->Frames(), samples * 44100 / c.rate, 8);
        // And the same pitch: 440 rising swings through zero a second (with a margin that
        // the encoder's near-silent edges cannot cross).
        int crossings = 0;
        bool armed = false, channelsAgree = true;
        for (uint32_t i = 0; i < sample->Frames(); ++i) {
            const int16_t left = sample->pcm[2 * i];
            if (left < -2000) armed = true;
            if (armed && left > 2000) ++crossings, armed = false;
            channelsAgree = channelsAgree && left == sample->pcm[2 * i + 1];
        }
        EXPECT_NEAR(crossings / c.toneSeconds, 440, 5);
        if (c.mono) {
            EXPECT_TRUE(channelsAgree) << "mono comes out on both channels";
        }
    }
}

}  // namespace
