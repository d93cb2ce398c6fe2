// The program's portable entry: the host's start-up with the show as its one effect. Its one
// option, --from, changes where the show starts, never what it shows.
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/demo_host.h"
#include "show/description.h"
#include "show/seek.h"
#include "show/show.h"
#include "show/show_time.h"
#include "tweak/editor.h"

namespace {

CommandSpec ShowCommand() {
    const std::string length = std::to_string(showLengthMs / 1000);
    return {showProgram, "", 0, 0,
            {{"--from", "", "S", "start the show S into it, as if it had played from the beginning"}},
            "Plays the show, " + length + " s at " + std::to_string(showWidth) + " x " +
                std::to_string(showHeight) + ", with the music in " + showTrackPath +
                " in the\nfolder it is started from; without it, silent. S is seconds (95, 95.5) "
                "or minutes and\nseconds (1:35, 3:00.25), from 0 to " + length + ".\n"
                "Keys: Escape ends the show. Space pauses it and opens the variable editor; Escape\n"
                "there, or its close box, plays on."};
}

double startAt = 0.0;  // where --from starts the show, in ms

// The show's start callback: its set-up, then the seek, before the first frame.
void StartThenSeek() {
    ShowStart();
    SeekShow(startAt);
}

}  // namespace

int DemoMain(const std::vector<std::string>& arguments) {
    ShowDescription show = DescribeShow();
    show.start = StartThenSeek;
    StartHost(demoHost, show, TweakEditorCallbacks());
    const CommandSpec command = ShowCommand();
    const ParsedCommandLine parsed = ParseCommandLine(command, arguments);
    switch (parsed.verdict) {
        case Verdict::Help: ReportInfo(UsageText(command)); return 0;
        case Verdict::Version: ReportInfo(VersionText()); return 0;
        case Verdict::Refused: ReportFatal(RefusalText(command, parsed.why)); return refusedStatus;
        case Verdict::Run: break;
    }
    if (parsed.line.Has("--from") && !ParseShowTime(parsed.line.Value("--from"), startAt)) {
        ReportFatal(RefusalText(command, "--from " + parsed.line.Value("--from") +
                                             ": " + ShowTimeFormats()));
        return refusedStatus;
    }
    return RunDemo(demoHost);
}
