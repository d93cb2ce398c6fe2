// Linux backend: the variable editor, "Edit Demo Variables", as a second SDL window drawn
// with Dear ImGui through its own GL context, so that the show's GL state is never
// touched. Its nested loop holds the frame loop like a dialog's: the main window's events
// are still dispatched, no show frame is drawn, and it ends on the first quit message.
#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>  // ClearActiveID: a box still being edited lets go
#include <backends/imgui_impl_sdl.h>

#include <cstdio>
#include <deque>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// About the dialog template's 369 x 276 dialog units at its 8-point font.
constexpr int editorWidth = 700;
constexpr int editorHeight = 400;
constexpr int editorIdleMs = 30;  // how long the loop waits for an event between redraws
constexpr size_t boxChars = 60;   // what a box holds: at most 59 characters are read

const char* const columnNames[tweakCellCount] = {"VARIABLE", "TYPE",     "MIN",  "MAX",
                                                 "ORIGINAL", "PREVIOUS", "VALUE"};
// Column widths in pixels, in the order of columnNames.
const float columnWidths[tweakCellCount] = {150, 46, 86, 86, 86, 86, 110};

struct Editor {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool resumed = false;      // the close path ran: the quit message was its own
    bool focusFirst = false;   // the first box takes the keyboard when the editor opens
    int activeRow = -1;        // the box being edited in the last frame, if any
    bool textSinceDraw = false;  // typed text given to ImGui that no frame has taken yet
    char boxes[tweakRowCount][boxChars] = {};
    std::deque<SDL_Event> pending;  // the editor window's events, not yet given to ImGui
};
Editor editor;

std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text; ++text) wide.push_back(static_cast<unsigned char>(*text));
    return wide;
}

void SetBox(int row, const std::wstring& text) {
    std::snprintf(editor.boxes[row], boxChars, "%s", Utf8Of(text).c_str());
}

const EditorCallbacks& Logic() { return sdl.desc.editor; }

// A box losing the keyboard commits its text; a committed value is shown as formatted.
void CommitBox(int row) {
    if (Logic().commitRow(row, Widen(editor.boxes[row]).c_str())) {
        SetBox(row, Logic().row(row).cells[cellValue]);
    }
}

// The close path: the box being edited commits, as a box losing focus to a closing dialog
// does; then the show's clock and music, the window hidden and the loop ended.
void ResumeShow() {
    if (editor.activeRow >= 0) CommitBox(editor.activeRow);
    // Nothing of this visit's editing or held keys carries over to the next.
    ImGui::ClearActiveID();
    ImGui::GetIO().AddFocusEvent(false);
    editor.activeRow = -1;
    Logic().resume();
    SDL_HideWindow(editor.window);
    editor.resumed = true;
    PostDemoQuit();
}

void EditorEvent(const SDL_Event& event) { editor.pending.push_back(event); }

void DrawEditor();

// Gives one event to the editor; true when it is a key or button that ImGui must see in a
// frame of its own: this ImGui keeps only whether a key is down, so a press and release
// between two frames would be lost.
bool FeedEditor(const SDL_Event& event) {
    // Escape and the close box resume, whatever box has the keyboard.
    if ((event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        // A character typed just before reaches its box only in a frame: "90" and a quick
        // Escape would otherwise commit "9".
        if (editor.textSinceDraw) DrawEditor();
        ResumeShow();
        return true;
    }
    if (event.type == SDL_TEXTINPUT) editor.textSinceDraw = true;
    ImGui_ImplSDL2_ProcessEvent(&event);
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP ||
           event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
}

bool CreateEditorWindow() {
    editor.window = SDL_CreateWindow("Edit Demo Variables", SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, editorWidth, editorHeight,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN |
                                         SDL_WINDOW_ALWAYS_ON_TOP);
    if (!editor.window) return false;
    editor.context = SDL_GL_CreateContext(editor.window);
    if (!editor.context) {
        SDL_DestroyWindow(editor.window);
        editor.window = nullptr;
        return false;
    }
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is written next to the show
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(editor.window, editor.context);
    StartEditorRenderer();
    SDL_GL_MakeCurrent(sdl.window, sdl.context);
    return true;
}

void DrawRow(int row) {
    const TweakRowView& view = Logic().row(row);
    ImGui::TableNextRow();
    for (int cell = cellName; cell < tweakCellCount; ++cell) {
        ImGui::TableSetColumnIndex(cell - 1);
        ImGui::TextUnformatted(Utf8Of(view.cells[cell]).c_str());
    }
    ImGui::TableSetColumnIndex(tweakCellCount - 1);
    char id[16];
    std::snprintf(id, sizeof id, "##value%d", row);
    ImGui::BeginDisabled(!view.boxEnabled);
    if (row == 0 && editor.focusFirst) {
        ImGui::SetKeyboardFocusHere();
        editor.focusFirst = false;
    }
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputText(id, editor.boxes[row], boxChars);
    if (ImGui::IsItemActive()) editor.activeRow = row;
    // Losing the keyboard (Tab, a click elsewhere, Enter) commits, as a box losing focus.
    if (ImGui::IsItemDeactivated()) CommitBox(row);
    ImGui::EndDisabled();
}

void DrawEditor() {
    SDL_GL_MakeCurrent(editor.window, editor.context);
    NewEditorRendererFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("Edit Demo Variables", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    if (ImGui::BeginTable("variables", tweakCellCount,
                          ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg |
                              ImGuiTableFlags_BordersInnerV)) {
        for (int column = 0; column < tweakCellCount; ++column) {
            ImGui::TableSetupColumn(columnNames[column], ImGuiTableColumnFlags_WidthFixed,
                                    columnWidths[column]);
        }
        ImGui::TableHeadersRow();
        editor.activeRow = -1;
        for (int row = 0; row < tweakRowCount; ++row) DrawRow(row);
        ImGui::EndTable();
    }
    ImGui::End();
    ImGui::Render();
    RenderEditorFrame(static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
    SDL_GL_SwapWindow(editor.window);
    editor.textSinceDraw = false;
    // Back to the show's context, which the frame loop and the show rely on.
    SDL_GL_MakeCurrent(sdl.window, sdl.context);
}

}  // namespace

bool IsEditorVisible() {
    return editor.window && (SDL_GetWindowFlags(editor.window) & SDL_WINDOW_SHOWN) != 0;
}

int OpenTweakEditor() {
    if (!editor.window && !CreateEditorWindow()) {
        // Without a window to edit in, the show goes on at once.
        std::fprintf(stderr, "%s: cannot open the variable editor: %s\n", sdl.desc.program,
                     SDL_GetError());
        Logic().resume();
        return 1;
    }
    for (int row = 0; row < tweakRowCount; ++row) {
        SetBox(row, Logic().fillRow(row).cells[cellValue]);
    }
    Logic().finishFill();
    editor.resumed = false;
    editor.focusFirst = true;
    RouteEditorEvents(SDL_GetWindowID(editor.window), EditorEvent);
    SDL_ShowWindow(editor.window);
    SDL_RaiseWindow(editor.window);

    // Like a dialog's message loop: the main window's messages are dispatched, the editor
    // takes its own events and is redrawn between them, and the first quit message ends it.
    for (;;) {
        if (PeekDemoMessage()) {
            WindowMessage message;
            if (!TakeDemoMessage(message)) break;
            DispatchDemoMessage(message);
            continue;
        }
        if (!editor.pending.empty()) {
            bool keyOrButton = false;
            while (!editor.pending.empty() && !keyOrButton && !editor.resumed) {
                const SDL_Event event = editor.pending.front();
                editor.pending.pop_front();
                keyOrButton = FeedEditor(event);
            }
            if (!editor.resumed) DrawEditor();
            continue;
        }
        DrawEditor();
        SDL_WaitEventTimeout(nullptr, editorIdleMs);
    }
    RouteEditorEvents(0, nullptr);
    editor.pending.clear();
    if (!editor.resumed) {
        // The main window asked to quit: the show ends instead of staying paused.
        SDL_HideWindow(editor.window);
        Logic().endPauseForQuit();
        PostDemoQuit();
    }
    return 1;
}
