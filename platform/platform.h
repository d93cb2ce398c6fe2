// The platform contract: everything the host needs from the operating system.
// Each backend (a folder under platform/) implements every routine here once; shared code
// includes only this header and never an OS or toolkit header. A backend keeps its native
// handles in a state record of its own and reaches the host only through the callbacks it
// is handed at start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// --- Window messages -----------------------------------------------------------------------
// What a backend makes of its native events. The host decides what each one does.
enum class MessageKind {
    Close,    // the window manager asks the window to close
    Destroy,  // the window is going away
    Char,     // a translated character; code holds it (27 is Escape)
    KeyDown,  // a raw key press; code holds a ShowKey, or else the backend's key code
    Seek,     // a move to a moment of the show (a page's timeline); code holds it, in ms
    Size,     // the client area changed size
    Other,    // anything else; the backend's default handling applies
};

// The keys that move through the show, as every backend reports them in a KeyDown: codes of
// their own, beyond any character's and any backend's key code.
enum ShowKey : uint32_t {
    keyLeft = 0x7F000001,  // 10 s back
    keyRight,              // 10 s on
    keyPageUp,             // 60 s back
    keyPageDown,           // 60 s on
    keyHome,               // to the show's start
};

struct WindowMessage {
    MessageKind kind = MessageKind::Other;
    uint32_t code = 0;
    const void* native = nullptr;  // the backend's own message, for its default handling
};

// --- The variable editor's rows --------------------------------------------------------------
// The backend shows rows and reports edits; what a row shows and what an edit does belong to
// the editor's logic, which the backend reaches through EditorCallbacks.
constexpr int tweakRowCount = 16;
enum TweakCell {
    cellValue,  // the row's edit box
    cellName,
    cellType,
    cellMinimum,
    cellMaximum,
    cellOriginal,
    cellPrevious,
    tweakCellCount,
};
struct TweakRowView {
    bool boxEnabled = false;
    std::wstring cells[tweakCellCount];
};

struct EditorCallbacks {
    // Marks the editor as being filled (edits reported meanwhile are ignored), then fills
    // row `row` from the current effect's variables and returns it.
    const TweakRowView& (*fillRow)(int row) = nullptr;
    void (*finishFill)() = nullptr;  // the filling is over
    // The row's box lost focus holding `text`. True when the variable took a new value:
    // the backend then shows the row's value and previous cells again.
    bool (*commitRow)(int row, const wchar_t* text) = nullptr;
    const TweakRowView& (*row)(int row) = nullptr;
    // The close path's first steps: the show unpaused, its clock moved on by the paused
    // span, the music playing on. The backend then hides the editor and posts the quit
    // message that ends the editor's loop.
    void (*resume)() = nullptr;
    // The editor's loop took the main window's quit: the show is ending, so it leaves the
    // paused state (clock moved on, music still paused), and no message that reaches the
    // frame loop before the quit opens the editor again. The backend then hides the editor
    // and posts the quit message again for the frame loop.
    void (*endPauseForQuit)() = nullptr;
};

// --- Start ---------------------------------------------------------------------------------
// What the backend is handed before anything else.
struct PlatformDesc {
    const char* program = "";      // the name its messages on stderr start with
    const wchar_t* caption = L"";  // the window's title, its class name on Windows, and the
                                   // title of a message box
    bool debugContext = false;     // ask for a GL debug context
    // What the show does with a window message; false when the backend's default handling
    // should apply.
    bool (*windowMessage)(const WindowMessage& message) = nullptr;
    EditorCallbacks editor;        // none for a program without the editor
};
void StartPlatform(const PlatformDesc& desc);

// --- Window and GL context -------------------------------------------------------------------
struct DisplayMode {
    int width = 0;       // mode and client width, or the desktop's once it is had
    int height = 0;
    int bits = 0;        // colour depth of the requested mode
    int fullscreen = 0;  // requested; cleared when the mode cannot be switched
    int desktop = 0;     // a borderless window over the whole desktop at its own size instead
    int resizable = 0;   // an ordinary window the viewer may resize
};
// Creates the window and a double-buffered RGBA GL compatibility context with a depth
// buffer of at least 16 bits (the driver's deepest, alike on every backend, so that they
// draw the same pictures), full screen when mode.fullscreen is set and the mode can be
// switched (clearing it otherwise), over the desktop when mode.desktop is set (writing its
// size back), and makes the context current. Returns 1 on success, 0 when no window or
// context could be made; DemoWindowError then says why, in a few words.
int CreateDemoWindow(DisplayMode& mode);
const char* DemoWindowError();
// The window's drawable size now, in pixels: what a resize has made of it.
void DemoDrawableSize(int& width, int& height);
void SetWindowTitle(const std::wstring& title);
void SwapDemoBuffers();
// Closes the window; the backend then routes a Destroy message to the host.
void DestroyDemoWindow();
bool IsEditorVisible();

// --- Messages --------------------------------------------------------------------------------
// One thread message queue. The quit message is a thread message: whichever loop takes it
// first (the frame loop or the editor's nested loop) consumes it.
bool PeekDemoMessage();                       // is a message waiting? never blocks
int TakeDemoMessage(WindowMessage& message);  // 0 when the quit message was taken
void DispatchDemoMessage(const WindowMessage& message);  // translate, then to the host
void PostDemoQuit();

// --- Time ------------------------------------------------------------------------------------
// Milliseconds on an unsigned 32-bit clock that wraps; only differences mean anything.
uint32_t DemoTime();

// --- Audio output ----------------------------------------------------------------------------
// The one rate of the show's sound, in stereo frames a second: every output's, the mixer's
// (host/mixer.h), the stand-in score's.
constexpr uint32_t audioFrameRate = 44100;
// Fills `frames` interleaved stereo 16-bit frames; called on the audio thread.
using AudioFill = void (*)(int16_t* out, uint32_t frames);
// Starts a stereo output at audioFrameRate pulling from fill. Returns false when there is no device,
// and `problem` then says why in a few words.
bool OpenAudioOutput(AudioFill fill, std::string& problem);
// Brackets state shared with the fill routine.
void LockAudio();
void UnlockAudio();
// What the device holds at a fill, as well as the platform can tell; called from the fill
// routine.
struct AudioQueue {
    uint32_t frames = 0;  // handed to the device and not yet heard
    // The platform reports when what it holds will be heard, its sound server included, so
    // that `frames` is the whole delay; otherwise the device may hold a delay it hides.
    bool wholeDelay = false;
    // False while the device recovers from running dry, or its report is not to be had: a
    // reading then says more about the recovery than about where the music is heard.
    bool readable = true;
    // How far the report may wander from the truth while the music is in step: a drift
    // within it is not moved back.
    double wanderMs = 0.0;
};
AudioQueue AudioQueued();
// Drops what was handed to the device and not yet played, and returns how many frames that
// was. Only a platform that queues far ahead drops anything (a browser, filled once a frame,
// would play on for a frame's time after a pause); one that holds a buffer or two returns 0.
uint32_t DropQueuedAudio();
// How many of the frames handed over last the device still holds unheard and lets be
// written again, so that a change that belongs in them (a fade, a beep) is heard at its own
// frame; 0 where what was handed over cannot be taken back.
uint32_t ReplaceableAudio();
// Writes `frames` frames over the last ones handed over (no more than ReplaceableAudio gave)
// without moving anything else: the device plays on as it would have, with these instead.
void ReplaceQueuedAudio(const int16_t* pcm, uint32_t frames);

// --- The variable editor -----------------------------------------------------------------------
// Opens the editor window for the current effect and runs its nested message loop until it
// takes a quit message; returns 1 then. A quit message that the editor's close path did
// not post (the main window's Escape or close box) is posted again for the frame loop, so
// that the show ends rather than staying paused.
int OpenTweakEditor();

// --- Failure and asked-for text ----------------------------------------------------------------
// Tells the person who started the show, in one line, why it cannot run: on stderr, and
// where a program has no console to show it (a Windows GUI program), in a message box too.
void ReportFatal(const std::string& text);
// Gives the person who started the program what they asked for (the usage, the version):
// on stdout; a Windows GUI program writes to where its output goes, or else to the console
// it was started from, and says nothing without one.
void ReportInfo(const std::string& text);

// --- Entry -----------------------------------------------------------------------------------
// Implemented by the program: the portable entry, given the command line's arguments after
// the program's name, as UTF-8. Its result is the process's exit status.
int DemoMain(const std::vector<std::string>& arguments);
