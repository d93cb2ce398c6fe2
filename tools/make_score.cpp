// make-score: synthesises the show's stand-in score, an original piece cut to the show's
// clocks, and writes it as an MP3. The same bytes on every run: every sound comes from our
// own oscillators and seeded noise, and nothing reads the clock but the report.
//
//   make-score OUT.mp3     the piece, with one line of figures on stderr
//   make-score --cues      the show's instants that the piece is cut to
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/score/arrangement.h"
#include "tools/score/cues.h"
#include "tools/score/master.h"
#include "tools/score/mixdown.h"
#include "tools/score/mp3.h"

namespace {

constexpr double targetLufs = -14.0;
// Below the -1 dBTP that the track must keep after decoding: the encoding itself raises
// the peaks by about half a decibel here.
constexpr double ceilingDbtp = -2.5;

const char* const usage = "usage: make-score OUT.mp3 | --cues | --help\n";

void PrintCues(const ScoreCues& cues) {
    const auto row = [](const char* what, int64_t sample) {
        std::printf("%10.3f s  %9lld  %s\n", TrackSeconds(sample), static_cast<long long>(sample),
                    what);
    };
    std::printf("Track time 0 is show time %.3f ms (the frame that starts the music).\n"
                "  track time     sample  what the picture does\n",
                cues.musicHostMs);
    // Rows for a numbered series of instants, counted from `first`.
    const auto rows = [&](const std::string& what, const auto& samples, int first) {
        for (size_t i = 0; i < samples.size(); ++i) {
            row((what + " " + std::to_string(first + static_cast<int>(i))).c_str(), samples[i]);
        }
    };
    rows("cell of the bar", cues.cells, 1);
    row("overlays", cues.overlays);
    row("terrain", cues.terrain);
    row("column", cues.column);
    row("picture turns away", cues.turn);
    row("reflective mesh", cues.titleMesh);
    row("main sequence: white flash, strobe beat 0", cues.main);
    rows("tunnel restart", cues.tunnelEdges, 1);
    row("swinging gem", cues.swing);
    row(("last strobe beat (" + std::to_string(cues.strobeBeats - 1) + ")").c_str(),
        cues.MainBeat(cues.strobeBeats - 1));
    row("white phase", cues.white);
    rows("caption", cues.captions, 0);
    row("captions end", cues.captionsEnd);
    row("galaxy flash", cues.galaxy);
    row("outro", cues.outro);
    row("music fade starts", cues.fadeStart);
    row("music silent", cues.fadeEnd);
    row("show ends", cues.showEnd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--cues")) {
        PrintCues(ShowCues());
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        std::fputs(usage, stderr);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const ScoreCues cues = ShowCues();
    if (!cues.complete) {
        std::fputs("make-score: the show's timeline lacks an instant the piece is cut to\n", stderr);
        return 1;
    }
    ScoreBuses buses(SecondsToSamples(scoreSeconds));
    Arrange(buses, cues);
    Bus track = MixDown(buses);
    const MasterReport report = Master(track, targetLufs, ceilingDbtp);
    std::string error;
    if (!WriteMp3(argv[1], track, error)) {
        std::fprintf(stderr, "make-score: %s\n", error.c_str());
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::fprintf(stderr, "make-score: %s: %.1f s, %.1f LUFS, %.1f dBTP before encoding, made in %.1f s\n",
                 argv[1], scoreSeconds, report.loudness, report.truePeak, took.count());
    return 0;
}
