// Test builds only: the show with hooks that tests need.
//   - Its sound starved once, on purpose, as a busy machine starves it:
//     TOLLENVARINE_AUDIO_DROPOUT=AT_MS:LENGTH_MS makes the audio thread stop delivering for
//     LENGTH_MS as soon as the show time passes AT_MS; the device runs dry meanwhile.
//   - At exit it says on stderr how often the music was moved back into step, so that tests
//     can count the moves of a healthy run too, and the show variables' values, so that
//     tests can see what the editor committed.
//   - It says on stderr when a beep is asked for, on the wall clock (µs since 1970), so that
//     a test can place the beep it hears against the commit that asked for it, and at exit
//     how much of a fade's step or a beep was heard at most before it reached the mixer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/soundtrack.h"
#include "show/show.h"

namespace {

double dropoutAtMs = -1.0;
double dropoutLengthMs = 0.0;
bool droppedOut = false;

void StarveOnce(double showMs) {
    if (droppedOut || dropoutAtMs < 0.0 || showMs < dropoutAtMs) return;
    droppedOut = true;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(dropoutLengthMs));
}

void ReportBeep() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "beep: asked for at %lld us\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

// The most frames of a change that were heard before it was handed over, of those asked
// for since the start: said at exit.
uint64_t latestChange = 0;
void NoteChange(const MixerChange&, uint64_t framesLate) { latestChange = std::max(latestChange, framesLate); }

void ReportAtExit() {
    const SoundtrackResync resync = SoundtrackResyncs();
    std::fprintf(stderr, "resync: %d moves, the largest %.1f ms\n", resync.jumps, resync.largestMs);
    std::fprintf(stderr, "changes: at most %.1f ms of one heard before it was handed over\n",
                 static_cast<double>(latestChange) * 1000.0 / mixRate);
    std::fprintf(stderr, "variables: RotX %g RotY %g RotZ %g dvf1 %g\n", RotX, RotY, RotZ, dvf1);
}

[[maybe_unused]] const bool installed = [] {
    if (const char* setting = std::getenv("TOLLENVARINE_AUDIO_DROPOUT")) {
        if (std::sscanf(setting, "%lf:%lf", &dropoutAtMs, &dropoutLengthMs) != 2) dropoutAtMs = -1.0;
    }
    audioBufferHook = StarveOnce;
    beepHook = ReportBeep;
    changeHook = NoteChange;
    std::atexit(ReportAtExit);
    return true;
}();

}  // namespace
