// The program's portable entry: the host's start-up with the show as its one effect. Its one
// option, --from, changes where the show starts, never what it shows.
#include <string>
#include <vector>

#include "host/command_line.h"
#include "show/show.h"
#include "show/show_time.h"

namespace {

const CommandSpec showCommand{
    "tollenvarine", "", 0, 0,
    {{"--from", "", "S", "start the show S into it, as if it had played from the beginning"}},
    "Plays the show, 207 s at 1024 x 768, with the music in Data/Brennwald_Spot.mp3 in the\n"
    "folder it is started from; without it, silent. S is seconds (95, 95.5) or minutes and\n"
    "seconds (1:35, 3:00.25), from 0 to 207.\n"
    "Keys: Escape ends the show. Space pauses it and opens the variable editor; Escape\n"
    "there, or its close box, plays on."};

}  // namespace

int DemoMain(NativeHandle instance, const std::vector<std::string>& arguments) {
    const ParsedCommandLine parsed = ParseCommandLine(showCommand, arguments);
    switch (parsed.verdict) {
        case Verdict::Help: ReportInfo(UsageText(showCommand)); return 0;
        case Verdict::Version: ReportInfo(VersionText()); return 0;
        case Verdict::Refused: ReportFatal(RefusalText(showCommand, parsed.why)); return refusedStatus;
        case Verdict::Run: break;
    }
    double from = 0.0;
    if (parsed.line.Has("--from") && !ParseShowTime(parsed.line.Value("--from"), from)) {
        ReportFatal(RefusalText(showCommand, "--from " + parsed.line.Value("--from") +
                                                 ": " + showTimeFormats));
        return refusedStatus;
    }
    StartShowAt(from);
    return RunDemo(demoHost, instance, ShowEffect());
}
