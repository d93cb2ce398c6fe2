// The variable editor's logic, the same on every platform: the 16 rows it shows for the
// current effect, the commit of a typed value when a box loses focus, and the clock and
// music of the close path. The backends show the rows and report edits through the
// callbacks that TweakEditorCallbacks gathers; what each does is said in platform.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// The editor's state: 1 while its cells are being filled, when reported edits are ignored.
struct TweakEditor {
    int32_t populating = 0;
    TweakRowView rows[tweakRowCount];
};
extern TweakEditor tweakEditor;

const TweakRowView& FillTweakRow(int row);
void FinishTweakFill();
bool CommitTweakRow(int row, const wchar_t* text);
const TweakRowView& TweakRow(int row);
void ResumeShowClock();
void EndPauseForQuit();
// The routines above, as the platform is handed them at start.
EditorCallbacks TweakEditorCallbacks();

// Formats into `buffer` of `count` characters, never writing past it and always ending it
// with a NUL (when count > 0). Understands "%i" (int), "%f" (double, six decimals) and
// "%%"; numbers follow the classic locale whatever the process's locale is. Returns the
// number of characters written.
size_t FormatWide(wchar_t* buffer, size_t count, const wchar_t* format, ...);

// Parse as the runtime's _wtoi and _wtof do: leading blanks, an optional sign, then as
// much of a number as there is; 0 when nothing parses. An int beyond the 32-bit range
// saturates; a float may be "inf" or "nan", and a too large one is infinite.
int32_t ParseWideInt(const wchar_t* text);
double ParseWideFloat(const wchar_t* text);
// The nearest float to `value`, infinite beyond the float range, as the conversion the
// hardware makes.
float NearestFloat(double value);
