// Moving the running show: a seek from wherever it stands, forward or back, leaves the show
// as a seek from its start does. The progress that the master timeline says a run of 60
// frames a second has made by each moment (its scene clocks, the one-shot loads, the
// music's start), the cube map's contents that those loads leave, and the picture drawn
// after seeking back from the galaxy into the tunnel, against the frame renderer's.
// Needs a display; RENDER_FRAMES names the frame renderer, SEEK_OUT a scratch folder.
#include <gtest/gtest.h>
#include <png.h>

#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "host/demo_host.h"
#include "render/textures.h"
#include "show/seek.h"
#include "show/show.h"
#include "show/timeline.h"
#include "tools/tool_show.h"

namespace {

namespace fs = std::filesystem;

ToolShow tool;
bool started = false;

class Seeking : public ::testing::Test {
protected:
    static void SetUpTestSuite() { started = StartToolShow(tool, "seek_test", 1024, 768, false) == 0; }
    void SetUp() override { ASSERT_TRUE(started) << "no window and GL context"; }
};

// At 60 frames a second frame k comes at k * 1000 / 60 ms. The opening's clock latches on
// the first frame with a time above 0; the music starts on the first whose opening time
// passes 4000; the main sequence (and the sky's faces) on the first whose opening time
// passes 49500, the white phase's picture 80000 of main time later, the galaxy (and the
// environment's faces) 97000 later. Each is the first frame past that moment.
constexpr double frameMs = 1000.0 / 60.0;
constexpr double musicFrom = frameMs + 4000.0;
constexpr double mainFrom = frameMs + 49500.0;
constexpr double pictureFrom = mainFrom + 80000.0;
constexpr double galaxyFrom = mainFrom + 97000.0;
// The time of the first frame whose opening time (the host time less a frame) passes
// `openingMs`: frame k's opening time is (k - 1) * 1000 / 60.
double FirstFramePast(double openingMs) { return (std::floor(openingMs * 60.0 / 1000.0) + 2.0) * frameMs; }

// What the cube map holds: the environment's faces from the set-up, the sky's, or the
// picture's (each face's first texel, as the loads put it on the +x face).
const uint8_t* CubeTexel(double at) {
    if (at > mainFrom && at <= galaxyFrom) return at > pictureFrom ? img512x512Rgb.pixels : sky512Face4.pixels;
    return env256Face2.pixels;
}

void ExpectProgressAt(double at) {
    const ShowProgress& p = showProgress;
    EXPECT_EQ(p.opening.base > 0.0, at > frameMs) << "the opening's clock";
    EXPECT_EQ(p.musicStarted, at > musicFrom) << "the music's start";
    EXPECT_EQ(p.main.base > 0.0, at > mainFrom) << "the main sequence's clock";
    EXPECT_EQ(p.skyLoaded, at > mainFrom) << "the sky's faces";
    EXPECT_EQ(p.pictureLoaded, at > pictureFrom) << "the white phase's picture";
    EXPECT_EQ(p.galaxy.base > 0.0, at > galaxyFrom) << "the galaxy's clock";
    EXPECT_EQ(p.environmentReloaded, at > galaxyFrom) << "the environment's faces again";
    if (p.main.base > 0.0) {
        EXPECT_NEAR(p.main.base, FirstFramePast(49500.0) - frameMs, 0.01) << "latched on the opening's time";
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, sharedCubeMap);
    GLint size = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &size);
    std::vector<uint8_t> face(static_cast<size_t>(size) * size * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGB, GL_UNSIGNED_BYTE, face.data());
    const uint8_t* want = CubeTexel(at);
    EXPECT_TRUE(face.size() >= 3 && face[0] == want[0] && face[1] == want[1] && face[2] == want[2])
        << "the cube map holds other faces";
}

TEST_F(Seeking, FromAnywhereLeavesTheProgressOfASeekFromTheStart) {
    // Each move from the show where the one before left it: on and back across every latch
    // and load, to the start and to the end.
    // Each move's cost on this driver, from the key to the next frame drawn, is printed.
    const double moves[] = {60000, 20000, 135000, 100000, 150000, 60000, 0, 207000, 20000, 150000};
    double from = 0;
    for (const double to : moves) {
        SCOPED_TRACE("sought to " + std::to_string(static_cast<int>(to)) + " ms");
        const auto started = std::chrono::steady_clock::now();
        SeekShow(to);
        ExpectProgressAt(to);
        EXPECT_LE(DemoTime() - demoHost.clockBase, static_cast<uint32_t>(to) + 1000u)
            << "the clock stands at the moment";
        DrawShowFrame(to);  // as the running show draws the frame after the move
        glFinish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        std::printf("from %6.0f to %6.0f ms: the move and the next frame in %.0f ms\n", from, to, ms);
        from = to;
    }
}

// The pixels of a PNG file as RGBA rows, bottom row first (as the GL reads them).
std::vector<uint8_t> PngRgbaBottomUp(const fs::path& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    const int stride = -static_cast<int>(PNG_IMAGE_ROW_STRIDE(image));  // last row first
    if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) return {};
    return pixels;
}

TEST_F(Seeking, BackFromTheGalaxyDrawsThePictureThatPlayingDraws) {
    const char* renderer = std::getenv("RENDER_FRAMES");
    const char* out = std::getenv("SEEK_OUT");
    ASSERT_TRUE(renderer && out) << "RENDER_FRAMES and SEEK_OUT must be set";
    fs::remove_all(out);
    const std::string command = std::string("'") + renderer + "' --at 60000 --out '" + out + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int width = 0, height = 0;
    const std::vector<uint8_t> played = PngRgbaBottomUp(fs::path(out) / "frame-060000.png", width, height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);

    // By 150 s the white phase has left its translucent grey in the material (colour
    // tracking) and the picture in the cube map, and the galaxy has latched its clock and
    // loaded the environment's faces again.
    SeekShow(150000);
    DrawShowFrame(150000);
    SeekShow(60000);
    DrawShowFrame(60000);
    std::vector<uint8_t> sought(played.size());
    ReadFrame(tool, sought.data());
    if (FILE* f = std::fopen("/tmp/sought.rgba", "wb")) { std::fwrite(sought.data(), 1, sought.size(), f); std::fclose(f); }
    size_t differ = 0;
    for (size_t i = 0; i < played.size(); ++i) differ += played[i] != sought[i];
    EXPECT_EQ(differ, 0u) << "the tunnel at 60 s, sought back from 150 s, is not the frame renderer's";
}

}  // namespace
