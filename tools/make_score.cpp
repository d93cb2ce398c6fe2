// make-score: synthesises the show's stand-in score, an original piece cut to the show's
// clocks, and writes it as an MP3. The same bytes on every run: every sound comes from our
// own oscillators and seeded noise, and nothing reads the clock but the report.
//
//   make-score [-y] OUT.mp3   the piece, with one line of figures on stderr
//   make-score --cues         the show's instants that the piece is cut to
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "tools/output_file.h"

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

const CommandSpec scoreCommand{
    "make-score", "OUT.mp3", 0, 1,
    {{"--cues", "", "", "in place of OUT.mp3: print the show's instants the piece is cut to"},
     {"--overwrite", "-y", "", "replace OUT.mp3 if it exists"}},
    "Synthesises the show's stand-in score, an original piece cut to the show's clocks, and\n"
    "writes it as an MP3: the same bytes on every run. The build makes it into\n"
    "build/release/stand-in/Data/Brennwald_Spot.mp3. OUT.mp3 is refused if it names a folder,\n"
    "a device or another special file, and if it exists, unless -y; a symlink is followed."};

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

bool WriteAll(int descriptor, const std::vector<unsigned char>& bytes, std::string& error) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            error = "cannot write the file";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(scoreCommand, ArgumentsOf(argc, argv));
    const bool cues = parsed.line.Has("--cues");
    std::optional<std::string> refusal;
    if (parsed.line.operands.empty() == !cues) refusal = "name one OUT.mp3, or --cues";
    OutputFile output;
    if (!refusal && !cues) refusal = output.Check(parsed.line.operands[0], parsed.line.Has("--overwrite"));
    if (const auto status = EndEarly(scoreCommand, parsed, refusal)) return *status;
    if (cues) {
        PrintCues(ShowCues());
        return 0;
    }
    const auto started = std::chrono::steady_clock::now();
    const ScoreCues showCues = ShowCues();
    if (!showCues.complete) {
        std::fputs("make-score: the show's timeline lacks an instant the piece is cut to\n", stderr);
        return 1;
    }
    ScoreBuses buses(SecondsToSamples(scoreSeconds));
    Arrange(buses, showCues);
    Bus track = MixDown(buses);
    const MasterReport report = Master(track, targetLufs, ceilingDbtp);
    std::vector<unsigned char> bytes;
    std::string error;
    const bool written = EncodeMp3(track, bytes, error) && output.Create(error) &&
                         WriteAll(output.Descriptor(), bytes, error) && output.Commit(error);
    if (!written) {
        std::fprintf(stderr, "make-score: %s\n", error.c_str());
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::fprintf(stderr, "make-score: %s: %.1f s, %.1f LUFS, %.1f dBTP before encoding, made in %.1f s\n",
                 output.Target().c_str(), scoreSeconds, report.loudness, report.truePeak, took.count());
    return 0;
}
