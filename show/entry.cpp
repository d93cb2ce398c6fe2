// The program's portable entry: the host's start-up with the show as its one effect. Its
// options change where the show starts (--from) and the window it is shown in (--fullscreen,
// --window), never what it shows: the picture is the same 4:3 picture at any size. --gentle
// alone changes a picture: the glow's pulse, for viewers sensitive to flashing light.
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/demo_host.h"
#include "render/gl_fixed.h"
#include "render/picture.h"
#include "render/targets.h"
#include "show/description.h"
#include "show/main_sequence.h"
#include "show/seek.h"
#include "show/show.h"
#include "show/show_time.h"
#include "tweak/editor.h"

namespace {

CommandSpec ShowCommand() {
    const std::string length = std::to_string(showLengthMs / 1000);
    return {showProgram, "", 0, 0,
            {{"--from", "", "S", "start the show S into it, as if it had played from the beginning"},
             {"--fullscreen", "", "", "a window over the whole desktop at its own resolution, no mode\n"
                                      "switch; the picture as large as fits, black around it"},
             {"--window", "", "WxH", "a window of W x H that can be resized; the picture likewise"},
             {"--gentle", "", "", "a gentler glow, its pulse on the beat lowered for viewers\n"
                                  "sensitive to flashing light"}},
            "Plays the show, " + length + " s at " + std::to_string(showWidth) + " x " +
                std::to_string(showHeight) + " (full screen when the display can switch to\n"
                "that mode, else in a window), with the music in " + showTrackPath +
                " in the\nfolder it is started from; without it, silent. S is seconds (95, 95.5) "
                "or minutes and\nseconds (1:35, 3:00.25), from 0 to " + length + ".\n"
                "Keys: Escape ends the show. Space pauses it and opens the variable editor; Escape\n"
                "there, or its close box, plays on. Left and Right move it 10 s back or on, Page Up\n"
                "and Page Down 60 s, Home to its start."};
}

double startAt = 0.0;  // where --from starts the show, in ms

// The picture drawn apart, made with the show's other objects, for a window that is not of
// the picture's size: one over the desktop, or one the viewer resized. A window of the
// picture's size is drawn into directly, as it always was.
PictureTarget apart;

// The show's start callback: the picture as large as the window holds, the show's set-up,
// then the seek, before the first frame.
void StartThenSeek() {
    const PicturePlace place = PictureWithin(demoHost.window.width, demoHost.window.height);
    pictureSize = {place.width, place.height};
    ShowStart();
    if (CreatePictureTarget(apart, place.width, place.height, true, showProgram) &&
        (place.width != demoHost.window.width || place.height != demoHost.window.height)) {
        outputFramebuffer = apart.framebuffer;
    }
    BindOutputFramebuffer();
    if (startAt > 0.0) SeekShow(startAt);  // from 0 the show simply starts
}

// Before every swap: the picture drawn apart, shown in the window at its place; and once a
// window of the picture's size is made another size, the picture drawn apart from then on.
void ShowInWindow() {
    gl::DrawPending();  // what the OpenGL ES layer still holds belongs to this picture
    int width = 0, height = 0;
    DemoDrawableSize(width, height);
    if (outputFramebuffer == 0) {
        if ((width != pictureSize.width || height != pictureSize.height) && apart.framebuffer) {
            outputFramebuffer = apart.framebuffer;
        }
        return;
    }
    ShowPictureIn(apart, 0, width, height);
    BindOutputFramebuffer();
}

}  // namespace

int DemoMain(const std::vector<std::string>& arguments) {
    ShowDescription show = DescribeShow();
    show.start = StartThenSeek;
    show.present = ShowInWindow;
    show.seek = SeekShow;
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
    WindowChoice& window = demoHost.windowChoice;
    if (const auto wrong = ReadSizeOption(parsed.line, "--window", window.width, window.height)) {
        ReportFatal(RefusalText(command, *wrong));
        return refusedStatus;
    }
    gentlePulse = parsed.line.Has("--gentle");  // before the show starts, for every frame of it
    window.desktop = parsed.line.Has("--fullscreen");
    if (window.desktop && window.width > 0) {
        ReportFatal(RefusalText(command, "--fullscreen and --window: one or the other"));
        return refusedStatus;
    }
    return RunDemo(demoHost);
}
