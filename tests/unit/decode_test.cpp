// The decoder refuses anything that holds no MP3 audio, with a reason and without a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    for (const Case& c : {Case{"missing.mp3", "no such file"},
                          Case{"a-directory.mp3", "not a regular file"},
                          Case{"empty.mp3", nullptr}, Case{"text.mp3", nullptr},
                          Case{"zeros.mp3", nullptr}, Case{"truncated.mp3", nullptr}}) {
        std::string error;
        SoundSample* sample = DecodeMp3((dir / c.name).string().c_str(), error);
        EXPECT_EQ(sample, nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        if (c.reason) {
            EXPECT_EQ(error, c.reason) << c.name;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
