// The frame renderer, run as a separate process: the scene times it prints against the
// master timeline worked out by hand for its fixed frame rate, the pictures it writes, and
// that two runs write the same bytes. Needs a display; RENDER_FRAMES names the tool and
// FRAMES_OUT a scratch directory whose sub-directories it deletes and rewrites.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct ToolRun {
    int status = -1;
    std::vector<std::string> lines;
};

ToolRun RenderFrames(const std::string& times, const std::string& fps, const fs::path& out,
                     const std::string& from = "") {
    fs::remove_all(out);
    std::ostringstream command;
    command << '\'' << Env("RENDER_FRAMES") << "' --at " << times << " --fps " << fps << " --out '"
            << out.string() << '\'';
    if (!from.empty()) command << " --from " << from;
    ToolRun run;
    FILE* pipe = popen(command.str().c_str(), "r");
    if (!pipe) return run;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        run.lines.push_back(text);
    }
    run.status = pclose(pipe);
    return run;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from the PNG header; 0, 0 when it is no PNG.
std::pair<int, int> PngSize(const fs::path& path) {
    const std::string bytes = ReadBytes(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    auto word = [&](size_t at) {
        int value = 0;
        for (size_t i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// The picture's RGB bytes, row by row; empty when it cannot be read.
std::vector<unsigned char> PngPixels(const fs::path& path) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

class FrameRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Env("RENDER_FRAMES").empty()) << "RENDER_FRAMES is not set";
        ASSERT_FALSE(Env("FRAMES_OUT").empty()) << "FRAMES_OUT is not set";
    }
    fs::path Out(const std::string& name) { return fs::path(Env("FRAMES_OUT")) / name; }

    void ExpectRun(const std::string& times, const std::string& fps, const std::string& dir,
                   const std::vector<std::string>& expected) {
        const ToolRun run = RenderFrames(times, fps, Out(dir));
        ASSERT_EQ(run.status, 0) << "render-frames --at " << times << " --fps " << fps;
        EXPECT_EQ(run.lines, expected);
        for (const std::string& time : Split(times)) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06lu.png", std::stoul(time));
            const fs::path picture = Out(dir) / name;
            EXPECT_EQ(PngSize(picture), std::make_pair(1024, 768)) << picture;
        }
    }

    static std::vector<std::string> Split(const std::string& list) {
        std::vector<std::string> items;
        size_t start = 0;
        for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
            items.push_back(list.substr(start, comma - start));
        }
        items.push_back(list.substr(start));
        return items;
    }
};

TEST_F(FrameRenderer, ScenesFollowTheTimelineAtFiftyFramesASecond) {
    // Frames every 20 ms; the first, at 20, latches the opening: c = t - 20.
    // The main sequence latches on the first frame with c > 49500: 49540, c = 49520.
    // The galaxy on the first with m = t - 49540 >= 97000: 146540, m = 97000.
    // The outro then draws once g = t - 146540 passes 37500; o = g - 37500.
    ExpectRun("1000,49600,150000,190000,207000", "50", "fps50",
              {"host 1000  scene opening  c 980",
               "host 49600  scene main  c 49580  m 60",
               "host 150000  scene galaxy  c 149980  m 100460  g 3460",
               "host 190000  scene outro  c 189980  m 140460  g 43460  o 5960",
               "host 207000  scene outro  c 206980  m 157460  g 60460  o 22960"});
}

TEST_F(FrameRenderer, RequestedTimesLatchLikeFrames) {
    // Frames at k * 1000 / 60: 16.7, 33.3, 50, ... 49516.7, 49533.3. The requested 16 comes
    // before the first frame and latches the opening; 49517 comes before the frame at
    // 49533.3 and is the first time with c > 49500, so the main sequence latches on it.
    ExpectRun("16,33,49517,49520", "60", "fps60",
              {"host 16  scene opening  c 0",
               "host 33  scene opening  c 17",
               "host 49517  scene main  c 49501  m 0",
               "host 49520  scene main  c 49504  m 3"});
}

TEST_F(FrameRenderer, TwoRunsWriteTheSameBytes) {
    for (const char* dir : {"same-a", "same-b"}) {
        // The first frame, at 1000 / 60 ms, latches the opening.
        ExpectRun("20000", "60", dir, {"host 20000  scene opening  c 19983"});
    }
    const std::string a = ReadBytes(Out("same-a") / "frame-020000.png");
    const std::string b = ReadBytes(Out("same-b") / "frame-020000.png");
    ASSERT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << "the opening at 20000 differs between two runs";
}

TEST_F(FrameRenderer, SeekingGivesThePictureThatPlayingGives) {
    // At 20 frames a second the main sequence latches at 49600, the white phase loads its
    // picture into the cube map at 129600, the galaxy latches at 146600 and the outro draws
    // from 184150. Each moment is played, every frame drawn, from a little before, and
    // sought from 0; the two pictures must be the same bytes.
    const std::pair<std::string, std::string> moments[] = {
        {"49700", "48900"}, {"129700", "129400"}, {"146800", "146000"}, {"184600", "183800"}};
    for (const auto& [at, from] : moments) {
        SCOPED_TRACE("at " + at + " played from " + from);
        const ToolRun sought = RenderFrames(at, "20", Out("sought-" + at));
        const ToolRun played = RenderFrames(at, "20", Out("played-" + at), from);
        ASSERT_EQ(sought.status, 0);
        ASSERT_EQ(played.status, 0);
        EXPECT_EQ(sought.lines, played.lines) << "the scene times differ";
        const std::string name = "frame-" + std::string(6 - at.size(), '0') + at + ".png";
        const std::string a = ReadBytes(Out("sought-" + at) / name);
        const std::string b = ReadBytes(Out("played-" + at) / name);
        ASSERT_GT(a.size(), 1000u);
        EXPECT_TRUE(a == b) << "the picture differs";
    }
}

TEST_F(FrameRenderer, GalaxyShapesNearTheCameraShowTheirSkin) {
    // A ring shape near the camera is lit warm under a strong ambient and then glows: it
    // must show its skin and shading, not a flat white silhouette, while the picture stays
    // bright. At moments after the flash when shapes fill much of the view: at most 3 % of
    // the pixels white in all three channels (250 or more), and a mean of at least 40.
    const struct {
        const char* at;
        const char* what;
    } moments[] = {{"149000", "a shape at the lower right"},
                   {"155000", "the spiked shape filling the left"},
                   {"168000", "a disc at the upper right"},
                   {"173000", "the rings in front"}};
    std::string times;
    for (const auto& moment : moments) {
        if (!times.empty()) times += ',';
        times += moment.at;
    }
    ASSERT_EQ(RenderFrames(times, "60", Out("galaxy")).status, 0);
    for (const auto& moment : moments) {
        SCOPED_TRACE(std::string(moment.at) + " ms, " + moment.what);
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06lu.png", std::stoul(moment.at));
        const std::vector<unsigned char> pixels = PngPixels(Out("galaxy") / name);
        ASSERT_EQ(pixels.size(), 1024u * 768u * 3u);
        size_t white = 0;
        double sum = 0.0;
        for (size_t i = 0; i < pixels.size(); i += 3) {
            if (pixels[i] >= 250 && pixels[i + 1] >= 250 && pixels[i + 2] >= 250) ++white;
            sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
        }
        const double whiteShare = 100.0 * static_cast<double>(white) / (1024.0 * 768.0);
        const double mean = sum / static_cast<double>(pixels.size());
        EXPECT_LE(whiteShare, 3.0) << "per cent saturated white";
        EXPECT_GE(mean, 40.0) << "the picture's mean";
        std::printf("%s ms: %.2f %% saturated white, mean %.1f\n", moment.at, whiteShare, mean);
    }
}

}  // namespace
