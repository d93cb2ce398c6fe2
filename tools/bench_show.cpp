// bench-show: times the show's start-up, its one-shot loads and a frame of each scene at
// the show's picture size on the current GL driver, and prints two tables. A measuring
// tool, not a test: it checks nothing and must not be run by the test suite. Frames go
// through ShowRender, as the host calls it, in the show's order, so that each cube map load
// comes when it would in a real run.
//
// The second table sets each scene's frame beside its bare passes, all measured in this
// one run: on a software driver absolute times vary by some 30 % from run to run, their
// ratios much less. For each row the bare passes and the whole frame are timed back to
// back a few times; every figure is the median over those repetitions, and the ratio is
// the median of frame / (bare pass + layers) taken pair by pair.
//
//   bench-show
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/demo_host.h"
#include "render/gl.h"
#include "render/gl_fixed.h"
#include "render/targets.h"
#include "show/description.h"
#include "show/galaxy.h"
#include "show/galaxy_layout.h"
#include "show/main_schedule.h"
#include "show/main_sequence.h"
#include "show/outro.h"
#include "show/show.h"
#include "show/terrain.h"
#include "show/timeline.h"
#include "tools/tool_show.h"

namespace {

using Clock = std::chrono::steady_clock;

// Taken during static initialisation, as close to the process start as the program gets.
const Clock::time_point processStart = Clock::now();

// Odd, so that a median is one of the measurements.
constexpr int repeats = 7;

// Host times at which this run latches the scene clocks: the opening on the first frame,
// the main sequence on the first frame past the opening's end (c = 50000 here), the galaxy
// when the main sequence ends.
constexpr double openingLatch = 1.0;
constexpr double mainLatch = openingLatch + 50000.0;
constexpr double galaxyLatch = mainLatch + mainLengthMs;
// The opening hands the terrain its own time less 13 s.
constexpr double terrainDelayMs = 13000.0;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A timed region starts with the GPU idle, so that no earlier work is counted in it...
Clock::time_point StartTimed() {
    glFinish();
    return Clock::now();
}

// ...and ends once the GPU (llvmpipe's threads) has finished everything it issued.
double FinishTimed(Clock::time_point start) {
    glFinish();
    return MsSince(start);
}

// One frame at host time `time`, finished on the GPU.
double TimeFrame(double time) {
    const auto start = StartTimed();
    ShowRender(time);
    const double ms = FinishTimed(start);
    SwapDemoBuffers();
    return ms;
}

void Row(const char* what, double ms) { std::printf("%-44s %10.1f\n", what, ms); }

// One repetition of a scene row, in ms. layersCpu is the wall time of the layer-drawing
// calls before glFinish: the CPU building and handing over the geometry (on llvmpipe this
// includes vertex shading, which runs on the calling thread); layers is the same calls
// finished. Both stay 0 for scenes that are one full-screen pass.
struct Sample {
    double frame = 0, layersCpu = 0, layers = 0, bare = 0;
    double particlesCpu = 0;  // the galaxy's: orbiting and handing over its 9000 quads
};

// A scene's bare passes at its own time, timed into `sample`; each leaves the GL state as
// a frame of that scene leaves it, since the next frame relies on it.
using BarePasses = void (*)(double sceneTime, Sample& sample);

void OpeningBare(double c, Sample& sample) {
    const auto start = StartTimed();
    RenderTerrain(c - terrainDelayMs);
    sample.bare = FinishTimed(start);
    ResetPerspective(45.0);  // as the opening does after the terrain: its skybox needs it
    SwapDemoBuffers();
}

// The frame's own two halves: the layers into mainTarget, then the composite (with the
// panels) on those layers alone.
void MainBare(double t, Sample& sample) {
    const auto start = StartTimed();
    DrawMainLayers(static_cast<float>(t));
    sample.layersCpu = MsSince(start);
    sample.layers = FinishTimed(start);
    const auto composite = StartTimed();
    CompositeMainLayers(static_cast<float>(t));
    sample.bare = FinishTimed(composite);
    SwapDemoBuffers();
}

// The galaxy's scene into its target, then its composite alone; and, on their own, the
// particles' orbit and quads as the scene draws them, timed until the calls return.
void GalaxyBare(double g, Sample& sample) {
    const double m = mainLengthMs + g;
    auto start = StartTimed();
    DrawGalaxyScene(m, static_cast<float>(g));
    sample.layersCpu = MsSince(start);
    sample.layers = FinishTimed(start);

    glBindFramebuffer(GL_FRAMEBUFFER, galaxyTarget.framebuffer);
    gl::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl::Enable(GL_TEXTURE_2D);
    start = StartTimed();
    RotateGalaxyParticles(m * -0.000025);
    DrawGalaxyParticles();
    sample.particlesCpu = MsSince(start);
    glFinish();
    gl::Disable(GL_BLEND);
    gl::Disable(GL_TEXTURE_2D);

    start = StartTimed();
    CompositeGalaxy(m, static_cast<float>(g));
    sample.bare = FinishTimed(start);
    SwapDemoBuffers();
}

void OutroBare(double o, Sample& sample) {
    const auto start = StartTimed();
    RenderOutro(o);
    sample.bare = FinishTimed(start);
    SwapDemoBuffers();
}

struct SceneRow {
    char label[40];
    const char* barePass;
    bool hasLayers;
    Sample median;
    double ratio, lowestRatio, highestRatio;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `hostTime` must give the scene the own time `sceneTime`.
SceneRow MeasureScene(const char* label, const char* barePass, BarePasses bare,
                      double sceneTime, double hostTime) {
    // One untimed round first: llvmpipe compiles a shader variant the first time it meets
    // a program in a new state, and that belongs to no frame after the first.
    Sample sample;
    bare(sceneTime, sample);
    TimeFrame(hostTime);

    std::vector<double> frame, layersCpu, layers, barePassMs, particlesCpu, ratio;
    for (int i = 0; i < repeats; ++i) {
        bare(sceneTime, sample);
        sample.frame = TimeFrame(hostTime);
        frame.push_back(sample.frame);
        layersCpu.push_back(sample.layersCpu);
        layers.push_back(sample.layers);
        barePassMs.push_back(sample.bare);
        particlesCpu.push_back(sample.particlesCpu);
        ratio.push_back(sample.frame / (sample.bare + sample.layers));
    }

    SceneRow row{};
    std::snprintf(row.label, sizeof row.label, "%s", label);
    row.barePass = barePass;
    row.median = {Median(frame), Median(layersCpu), Median(layers), Median(barePassMs),
                  Median(particlesCpu)};
    row.ratio = Median(ratio);
    const auto [lowest, highest] = std::minmax_element(ratio.begin(), ratio.end());
    row.lowestRatio = *lowest;
    row.highestRatio = *highest;
    return row;
}

SceneRow MeasureOpening(double c) {
    char label[40];
    std::snprintf(label, sizeof label, "opening c = %.0f", c);
    return MeasureScene(label, "terrain ray cast", OpeningBare, c, openingLatch + c);
}

SceneRow MeasureMain(const char* phase, double t) {
    char label[40];
    std::snprintf(label, sizeof label, "%s t = %.0f", phase, t);
    SceneRow row = MeasureScene(label, "composite+panels", MainBare, t, mainLatch + t);
    row.hasLayers = true;
    return row;
}

SceneRow MeasureGalaxy(double g) {
    char label[40];
    std::snprintf(label, sizeof label, "galaxy g = %.0f", g);
    SceneRow row = MeasureScene(label, "60-step composite", GalaxyBare, g, galaxyLatch + g);
    row.hasLayers = true;
    return row;
}

SceneRow MeasureOutro(double o) {
    char label[40];
    std::snprintf(label, sizeof label, "outro o = %.0f", o);
    return MeasureScene(label, "outro ray march", OutroBare, o,
                        galaxyLatch + galaxyLengthMs + o);
}

// The rows are labelled with the scene times these latches give.
bool ClocksLatchedAsPlanned() {
    return showProgress.opening.base == openingLatch &&
           showProgress.main.base == mainLatch - openingLatch &&
           showProgress.galaxy.base == galaxyLatch - mainLatch;
}

void PrintScenes(const std::vector<SceneRow>& rows) {
    std::printf("\nper scene, ms, median of %d; ratio = frame / (bare pass + layers), and the\n"
                "range of the %d ratios\n",
                repeats, repeats);
    std::printf("%-26s %-17s %8s %10s %8s %8s %6s  %s\n", "scene / phase", "bare pass", "frame",
                "layers cpu", "layers", "bare", "ratio", "range");
    for (const SceneRow& row : rows) {
        std::printf("%-26s %-17s %8.1f ", row.label, row.barePass, row.median.frame);
        if (row.hasLayers) {
            std::printf("%10.1f %8.1f ", row.median.layersCpu, row.median.layers);
        } else {
            std::printf("%10s %8s ", "-", "-");
        }
        std::printf("%8.1f %6.2f  %.2f-%.2f\n", row.median.bare, row.ratio, row.lowestRatio,
                    row.highestRatio);
    }
    for (const SceneRow& row : rows) {
        if (row.median.particlesCpu <= 0) continue;
        std::printf("%s: the particles' orbit and quads take %.1f ms of CPU, %.1f %% of the "
                    "frame\n",
                    row.label, row.median.particlesCpu,
                    100.0 * row.median.particlesCpu / row.median.frame);
    }
}

const CommandSpec benchCommand{
    "bench-show", "", 0, 0, {{"--size", "", "WxH", SizeHelp()}},
    "Times, on this machine's OpenGL driver, the show's start-up and its one-time loads, and\n"
    "for each scene and phase (opening, tunnel, panels, gem, white phase, galaxy, outro) its\n"
    "frame beside its bare full-screen pass and the geometry it draws, with the ratio of the\n"
    "frame to their sum, and the CPU time of the galaxy's particles. Medians of seven repeats;\n"
    "compare ratios, not times, which vary by a third from run to run on a busy machine.\n"
    "Takes about a minute on a software renderer; needs a display (xvfb-run -a without one)."};

}  // namespace

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(benchCommand, ArgumentsOf(argc, argv));
    int width = showWidth, height = showHeight;
    const auto refusal = ReadSizeOption(parsed.line, "--size", width, height);
    if (const auto status = EndEarly(benchCommand, parsed, refusal)) return *status;
    // Frames are drawn where the other tools draw them, so that their times are comparable.
    ToolShow tool;
    if (const int status = StartToolShow(tool, "bench-show", width, height, false)) return status;
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("picture: %d x %d\n", pictureSize.width, pictureSize.height);
    std::printf("%-44s %10s\n", "step", "ms");
    Row("ShowStart (all GPU set-up)", tool.startMs);

    const double first = TimeFrame(openingLatch);
    Row("process start to first frame done", MsSince(processStart));
    Row("opening c = 0 (first frame)", first);

    // The scene rows go in the show's order: the main sequence replaces the shared cube
    // map's faces on its first frame and on the white phase's, the galaxy on its own.
    std::vector<SceneRow> scenes;
    scenes.push_back(MeasureOpening(20000));
    scenes.push_back(MeasureOpening(40000));
    Row("main sequence, first frame (sky cube load)", TimeFrame(mainLatch));
    scenes.push_back(MeasureMain("tunnel", 6000));
    scenes.push_back(MeasureMain("tunnel", 10000));
    scenes.push_back(MeasureMain("panels", 30000));
    scenes.push_back(MeasureMain("reflective mesh", 60000));
    Row("white phase, first frame (image cube load)", TimeFrame(mainLatch + whiteStartMs));
    scenes.push_back(MeasureMain("white phase", 88000));
    Row("galaxy, first frame (env cube load)", TimeFrame(galaxyLatch));
    scenes.push_back(MeasureGalaxy(3000));
    scenes.push_back(MeasureGalaxy(20000));
    scenes.push_back(MeasureOutro(5000));

    if (!ClocksLatchedAsPlanned()) {
        std::fprintf(stderr, "bench-show: the scene clocks latched elsewhere; rows not printed\n");
        return 1;
    }
    PrintScenes(scenes);
    return 0;
}
