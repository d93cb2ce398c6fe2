// Windows backend: the variable editor as the modeless dialog of template 100 and its
// nested message loop, which holds the frame loop until it takes a quit message. The rows'
// texts and what an edit does come from the editor's logic.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

namespace {

constexpr int editorTemplate = 100;
constexpr int firstBox = 1201;       // row r's edit box is 1201 + r
constexpr int firstLabel = 1001;     // its labels are 1001 + 7r ... 1006 + 7r
constexpr int textChars = 60;        // a box is read through 60 characters

bool resumed = false;  // the close path ran: the quit message the loop took was its own

int LabelId(int row, int cell) { return firstLabel + 7 * row + (cell - cellName); }

const EditorCallbacks& Logic() { return win32.desc.editor; }

// The close path: the show's clock and music, then the dialog hidden and the loop ended.
void ResumeShow(HWND dialog) {
    Logic().resume();
    resumed = true;
    EndDialog(dialog, 0);  // hides a modeless dialog without destroying it
    PostQuitMessage(0);
}

INT_PTR CALLBACK TweakDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id == IDCANCEL) {
            ResumeShow(dialog);  // Escape in the dialog or its close box
        } else if (HIWORD(wParam) == EN_KILLFOCUS && id >= firstBox &&
                   id < firstBox + tweakRowCount) {
            const int row = id - firstBox;
            wchar_t text[textChars] = {};
            GetDlgItemTextW(dialog, id, text, textChars);
            if (Logic().commitRow(row, text)) {
                const TweakRowView& view = Logic().row(row);
                SetDlgItemTextW(dialog, id, view.cells[cellValue].c_str());
                SetDlgItemTextW(dialog, LabelId(row, cellPrevious), view.cells[cellPrevious].c_str());
            }
        }
    } else if (msg == WM_CHAR && wParam == 27) {
        ResumeShow(dialog);
    }
    return 0;
}

}  // namespace

bool IsEditorVisible() { return IsWindowVisible(win32.editor) != FALSE; }

int OpenTweakEditor() {
    // Each opening makes a new dialog; the hidden one of the last pause goes, or a long
    // session would run out of window handles.
    if (win32.editor) DestroyWindow(win32.editor);
    const HWND dialog = CreateDialogParamW(win32.instance, MAKEINTRESOURCEW(editorTemplate),
                                           win32.window, TweakDlgProc, 0);
    win32.editor = dialog;
    if (!dialog) {
        // Without a dialog to edit in, the show goes on at once.
        Logic().resume();
        return 1;
    }
    for (int row = 0; row < tweakRowCount; ++row) {
        const HWND box = GetDlgItem(dialog, firstBox + row);
        const TweakRowView& view = Logic().fillRow(row);
        SetWindowTextW(box, view.cells[cellValue].c_str());
        EnableWindow(box, view.boxEnabled ? TRUE : FALSE);
        for (int cell = cellName; cell < tweakCellCount; ++cell) {
            SetDlgItemTextW(dialog, LabelId(row, cell), view.cells[cell].c_str());
        }
    }
    Logic().finishFill();

    resumed = false;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (!resumed) {
        // The main window asked to quit: the show ends instead of staying paused.
        ShowWindow(dialog, SW_HIDE);
        Logic().endPauseForQuit();
        PostQuitMessage(0);
    }
    return 1;
}
