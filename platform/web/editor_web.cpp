// Browser backend: the variable editor, "Edit Demo Variables", as an HTML table over the
// picture. Its loop holds the frame loop like a dialog's: the page's keys still reach the
// show, no show frame is drawn, and it ends on the first quit message. The page queues
// what happens in the table (a box left with its text, Escape); the loop takes it in turn.
#include <emscripten.h>

#include <cstdlib>

#include "platform/web/web_backend.h"

namespace {

struct Editor {
    bool visible = false;
    bool resumed = false;  // the close path ran: the quit message was its own
};
Editor editor;

const EditorCallbacks& Logic() { return web.desc.editor; }

EM_JS(void, PageEditorRow, (int row, int enabled, const char* name, const char* type,
                            const char* minimum, const char* maximum, const char* original,
                            const char* previous, const char* value), {
    Module.tvPage.editorRow(row, enabled !== 0, [UTF8ToString(name), UTF8ToString(type),
        UTF8ToString(minimum), UTF8ToString(maximum), UTF8ToString(original),
        UTF8ToString(previous)], UTF8ToString(value));
});
EM_JS(void, PageEditorShow, (int show), { Module.tvPage.editorShow(show !== 0); });
// The next thing done in the table: 0 nothing, 1 a box left (its row and text in the
// page's hands until taken), 2 Escape.
EM_JS(int, PageEditorTake, (), { return Module.tvPage.editorTake(); });
EM_JS(int, PageEditorRowTaken, (), { return Module.tvPage.editorTaken.row; });
EM_JS(char*, PageEditorTextTaken, (), {
    const text = Module.tvPage.editorTaken.text;
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

std::wstring Widen(const char* text) {
    // UTF-8 to UTF-32: a box holds what a person typed, perhaps beyond ASCII.
    std::wstring wide;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t code = *p++;
        int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        if (more) code &= 0x3F >> more;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) code = (code << 6) | (*p++ & 0x3F);
        wide.push_back(static_cast<wchar_t>(code));
    }
    return wide;
}

void ShowRow(int row, const TweakRowView& view) {
    PageEditorRow(row, view.boxEnabled, Utf8Of(view.cells[cellName]).c_str(),
                  Utf8Of(view.cells[cellType]).c_str(), Utf8Of(view.cells[cellMinimum]).c_str(),
                  Utf8Of(view.cells[cellMaximum]).c_str(),
                  Utf8Of(view.cells[cellOriginal]).c_str(),
                  Utf8Of(view.cells[cellPrevious]).c_str(), Utf8Of(view.cells[cellValue]).c_str());
}

// A box left commits its text; a value taken shows as formatted, with the previous one.
void CommitBox(int row, const char* text) {
    if (row < 0 || row >= tweakRowCount) return;
    if (Logic().commitRow(row, Widen(text).c_str())) ShowRow(row, Logic().row(row));
}

void Hide() {
    PageEditorShow(0);
    editor.visible = false;
}

// The close path: the show's clock and music, the table hidden and the loop ended.
void ResumeShow() {
    Logic().resume();
    Hide();
    editor.resumed = true;
    PostDemoQuit();
}

// Takes what was done in the table since the last look; the page commits the box being
// edited before it queues Escape.
void TakeTableEvents() {
    for (int event = PageEditorTake(); event != 0 && !editor.resumed; event = PageEditorTake()) {
        if (event == 2) {
            ResumeShow();
            return;
        }
        char* text = PageEditorTextTaken();
        CommitBox(PageEditorRowTaken(), text);
        free(text);
    }
}

}  // namespace

bool IsEditorVisible() { return editor.visible; }

int OpenTweakEditor() {
    for (int row = 0; row < tweakRowCount; ++row) ShowRow(row, Logic().fillRow(row));
    Logic().finishFill();
    editor.resumed = false;
    editor.visible = true;
    PageEditorShow(1);

    for (;;) {
        if (PeekDemoMessage()) {
            WindowMessage message;
            if (!TakeDemoMessage(message)) break;
            DispatchDemoMessage(message);
            continue;
        }
        TakeTableEvents();
        if (!editor.resumed) WaitForBrowserFrame();
    }
    if (!editor.resumed) {
        // The page asked to quit: the show ends instead of staying paused.
        Hide();
        Logic().endPauseForQuit();
        PostDemoQuit();
    }
    return 1;
}
