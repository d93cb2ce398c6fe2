// bench-show: times the show's start-up and one frame of each scene at 1024 x 768 on the
// current GL driver, and prints a table. A measuring tool, not a test: it checks nothing
// and must not be run by the test suite. Frames go through ShowRender, as the host calls it.
//
//   bench-show
#include <GL/glew.h>

#include <chrono>
#include <cstdio>

#include "host/demo_host.h"
#include "show/show.h"
#include "tools/tool_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Taken during static initialisation, as close to the process start as the program gets.
const Clock::time_point processStart = Clock::now();

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One frame at host time `time`, finished on the GPU.
double TimeFrame(double time) {
    const auto start = Clock::now();
    ShowRender(time);
    glFinish();
    const double ms = MsSince(start);
    SwapDemoBuffers(demoHost.window);
    return ms;
}

void Row(const char* what, double ms) { std::printf("%-44s %10.1f\n", what, ms); }

}  // namespace

int main() {
    if (!OpenShowWindow()) {
        std::fprintf(stderr, "bench-show: no window or GL context\n");
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("%-44s %10s\n", "step", "ms");

    auto start = Clock::now();
    ShowStart();
    glFinish();
    Row("ShowStart (all GPU set-up)", MsSince(start));

    // The opening latches host time 1: opening time c = host time - 1.
    const double first = TimeFrame(1);
    Row("process start to first frame done", MsSince(processStart));
    Row("opening c = 0 (first frame)", first);
    for (double c : {2000.0, 20000.0, 40000.0}) {
        char label[64];
        std::snprintf(label, sizeof label, "opening c = %.0f", c);
        Row(label, TimeFrame(1 + c));
    }
    // The main sequence latches c = 50000 and loads the sky faces on that frame.
    Row("main sequence, first frame (sky cube load)", TimeFrame(1 + 50000));
    Row("main sequence m = 1000 (stand-in)", TimeFrame(1 + 51000));
    // The galaxy latches m = 97000 (c = 147000) and reloads the environment faces.
    Row("galaxy, first frame (env cube load)", TimeFrame(1 + 147000));
    // The outro draws o = g - 37500; o = 5000 at c = 147000 + 42500.
    Row("outro o = 5000", TimeFrame(1 + 189500));
    return 0;
}
