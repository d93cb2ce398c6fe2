// render-frames: renders the show at chosen host times into PNG files, deterministically.
// It seeks to each time as the show's --from does: the show's frames at a fixed rate,
// drawing only those on which a scene clock latches or a one-shot load happens; then it
// draws the requested time and reads the picture back. With --from it seeks to that time
// first and then plays, drawing every frame, up to each requested time.
//
//   render-frames --at 12000,30600,190000 --out DIR [--fps 60] [--from MS]
#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/gl_debug.h"
#include "show/seek.h"
#include "show/show.h"
#include "show/timeline.h"
#include "tools/png_file.h"
#include "tools/tool_window.h"

namespace {

struct Options {
    std::vector<uint32_t> times;
    std::string out = ".";
    double fps = 60.0;
    double from = -1.0;  // where playing starts; none: every time is reached by seeking
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--at") {
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) {
                char* end = nullptr;
                const unsigned long t = std::strtoul(item.c_str(), &end, 10);
                if (item.empty() || *end || t > 0xFFFFFFFFul) return false;
                options.times.push_back(static_cast<uint32_t>(t));
            }
        } else if (key == "--out") {
            options.out = value;
        } else if (key == "--fps") {
            options.fps = std::atof(value.c_str());
            if (!(options.fps >= 1.0 && options.fps <= 10000.0)) return false;
        } else if (key == "--from") {
            char* end = nullptr;
            options.from = std::strtod(value.c_str(), &end);
            if (value.empty() || *end || !(options.from >= 0.0)) return false;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.times.empty();
}

const char* SceneName(Scene scene) {
    switch (scene) {
        case Scene::Opening: return "opening";
        case Scene::Main: return "main";
        case Scene::Galaxy: return "galaxy";
        case Scene::Outro: return "outro";
        case Scene::None: break;
    }
    return "none";
}

void PrintTimes(uint32_t hostTime, const SceneTimes& times) {
    std::printf("host %u  scene %s  c %.0f", hostTime, SceneName(times.scene), times.c);
    if (times.scene == Scene::Main || times.scene == Scene::Galaxy || times.scene == Scene::Outro) {
        std::printf("  m %.0f", times.m);
    }
    if (times.scene == Scene::Galaxy || times.scene == Scene::Outro) std::printf("  g %.0f", times.g);
    if (times.scene == Scene::Outro) std::printf("  o %.0f", times.o);
    std::printf("\n");
}

bool SavePicture(const std::string& path, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one; a picture file starts at the top.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.data() + (height - 1 - y) * row, row, flipped.data() + y * row);
    }
    return WritePng(path, flipped.data(), width, height, 3);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: render-frames --at T1,T2,... --out DIR [--fps N] [--from MS]\n");
        return 2;
    }
    std::sort(options.times.begin(), options.times.end());
    std::filesystem::create_directories(options.out);

    if (!OpenShowWindow()) return 1;
    WindowContext& window = demoHost.window;
    ShowStart();

    ShowReplay replay;
    replay.fps = options.fps;
    if (options.from >= 0.0) ReplayUntil(replay, options.from);
    for (const uint32_t t : options.times) {
        // Played from --from: every frame before the requested time is drawn.
        if (options.from >= 0.0) {
            for (uint64_t k = replay.nextFrame; ReplayFrameTime(replay, k) < t; k = replay.nextFrame) {
                DrawReplayed(replay, ReplayFrameTime(replay, k));
            }
        }
        const SceneTimes times = DrawReplayed(replay, t);
        // The prediction must match what the scenes did, or the picture is not at the
        // times printed for it.
        if (!ReplayClocksAgree(replay)) {
            std::fprintf(stderr, "render-frames: the scene clocks differ from the prediction\n");
            return 1;
        }
        char name[64];
        std::snprintf(name, sizeof name, "frame-%06u.png", t);
        if (!SavePicture((std::filesystem::path(options.out) / name).string(), window.width,
                         window.height)) {
            std::fprintf(stderr, "render-frames: cannot write %s\n", name);
            return 1;
        }
        PrintTimes(t, times);
        SwapDemoBuffers(window);
    }
    if (GlErrorCount() > 0) {
        std::fprintf(stderr, "render-frames: %u GL errors\n", GlErrorCount());
        return 1;
    }
    return 0;
}
