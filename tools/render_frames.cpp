// render-frames: renders the show at chosen host times into PNG files, deterministically.
// It plays the show's frames at a fixed rate without drawing them, except the frames on
// which a scene clock latches, so that latches and one-shot loads happen as in a real run
// at that rate; then it draws each requested time and reads the picture back.
//
//   render-frames --at 12000,30600,190000 --out DIR [--fps 60]
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "show/show.h"
#include "show/timeline.h"
#include "tools/png_file.h"
#include "tools/tool_window.h"

namespace {

struct Options {
    std::vector<uint32_t> times;
    std::string out = ".";
    double fps = 60.0;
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

// The prediction must match what the scenes did, or the pictures are not at the times
// printed for them.
void CheckClocks(const SceneClock& opening, const SceneClock& main, const SceneClock& galaxy) {
    if (opening.base == openingClock.base && main.base == mainClock.base &&
        galaxy.base == galaxyClock.base) {
        return;
    }
    std::fprintf(stderr, "render-frames: the scene clocks differ from the prediction\n");
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: render-frames --at T1,T2,... --out DIR [--fps N]\n");
        return 2;
    }
    std::sort(options.times.begin(), options.times.end());
    std::filesystem::create_directories(options.out);

    if (!OpenShowWindow()) return 1;
    WindowContext& window = demoHost.window;
    ShowStart();

    // Frame k of a run at the fixed rate comes at host time k / fps; frame 0 starts the
    // show and frame 1 is its first render. Copies of the scene clocks tell which frames
    // latch one.
    SceneClock opening, main, galaxy;
    size_t next = 0;
    for (uint64_t k = 1; next < options.times.size(); ++k) {
        const auto frameTime = static_cast<uint32_t>(std::floor(k * 1000.0 / options.fps));
        while (next < options.times.size() && options.times[next] <= frameTime) {
            // A requested time between two frames is drawn as a frame of its own, after
            // the latches that came before it.
            const uint32_t t = options.times[next++];
            SceneClock o = opening, m = main, g = galaxy;
            const SceneTimes times = StepSceneClocks(o, m, g, t);
            opening = o, main = m, galaxy = g;
            ShowRender(t);
            CheckClocks(opening, main, galaxy);
            char name[64];
            std::snprintf(name, sizeof name, "frame-%06u.png", t);
            if (!SavePicture((std::filesystem::path(options.out) / name).string(),
                             window.width, window.height)) {
                std::fprintf(stderr, "render-frames: cannot write %s\n", name);
                return 1;
            }
            PrintTimes(t, times);
            SwapDemoBuffers(window);
        }
        if (next == options.times.size()) break;
        const SceneClock before[3] = {opening, main, galaxy};
        StepSceneClocks(opening, main, galaxy, frameTime);
        const bool latches = before[0].base != opening.base || before[1].base != main.base ||
                             before[2].base != galaxy.base;
        if (latches) {
            ShowRender(frameTime);
            CheckClocks(opening, main, galaxy);
        }
    }
    return 0;
}
