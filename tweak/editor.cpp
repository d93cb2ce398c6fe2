// The editor's logic: rows filled from effects[currentEffect], commits that write through
// to the scene's variable and beep, and the close path's clock and music.
#include "tweak/editor.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <string>
#include <vector>

#include "host/demo_host.h"
#include "host/float_chars.h"
#include "host/soundtrack.h"

TweakEditor tweakEditor;

namespace {

constexpr size_t fillChars = 65;    // the buffer the rows are filled through
constexpr size_t commitChars = 60;  // the buffer a commit reads and writes through
constexpr uint32_t beepHz = 200;
constexpr uint32_t beepMs = 50;

std::vector<TweakVariable>& CurrentTweaks() {
    return demoHost.effects[demoHost.currentEffect].tweaks;
}

// Writes `text` (ASCII) into the buffer from `used`, stopping one short of its end.
void Append(wchar_t* buffer, size_t count, size_t& used, const char* text, size_t length) {
    for (size_t i = 0; i < length && used + 1 < count; ++i) buffer[used++] = text[i];
}

std::wstring Number(const TweakVariable& v, int32_t intValue, float floatValue, size_t count) {
    wchar_t buffer[fillChars] = {};
    if (v.type == 1) {
        FormatWide(buffer, std::min(count, fillChars), L"%i", intValue);
    } else {
        FormatWide(buffer, std::min(count, fillChars), L"%f", static_cast<double>(floatValue));
    }
    return buffer;
}

const wchar_t* SkipBlanks(const wchar_t* text) {
    while (*text && std::iswspace(static_cast<wint_t>(*text))) ++text;
    return text;
}

// The ASCII run that may hold a number, narrowed for the locale-free parsers.
std::string NumberRun(const wchar_t* text) {
    std::string run;
    for (; *text && *text < 128 && run.size() < 400; ++text) {
        const char c = static_cast<char>(*text);
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-')) break;
        run.push_back(c);
    }
    return run;
}

}  // namespace

size_t FormatWide(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
    if (count == 0) return 0;
    va_list values;
    va_start(values, format);
    size_t used = 0;
    char number[400];  // the widest double in fixed notation has 309 digits
    for (const wchar_t* f = format; *f && used + 1 < count; ++f) {
        if (f[0] == L'%' && f[1] == L'i') {
            const auto result = std::to_chars(number, number + sizeof number, va_arg(values, int));
            Append(buffer, count, used, number, static_cast<size_t>(result.ptr - number));
            ++f;
        } else if (f[0] == L'%' && f[1] == L'f') {
            const double value = va_arg(values, double);
            // WriteFixed writes "inf" and "nan" as printf does, without a locale.
            const auto result = WriteFixed(number, number + sizeof number, value, 6);
            Append(buffer, count, used, number, static_cast<size_t>(result.ptr - number));
            ++f;
        } else if (f[0] == L'%' && f[1] == L'%') {
            buffer[used++] = L'%';
            ++f;
        } else {
            buffer[used++] = *f;
        }
    }
    va_end(values);
    buffer[used] = L'\0';
    return used;
}

int32_t ParseWideInt(const wchar_t* text) {
    const wchar_t* p = SkipBlanks(text);
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    int64_t value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        value = std::min<int64_t>(value * 10 + (*p - L'0'), int64_t{1} << 32);
    }
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double ParseWideFloat(const wchar_t* text) {
    const wchar_t* p = SkipBlanks(text);
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    const std::string run = NumberRun(p);
    if (run.empty() || run[0] == '+' || run[0] == '-') return 0.0;
    double value = 0.0;
    const auto result = ReadDouble(run.data(), run.data() + run.size(), value);
    if (result.ec == std::errc::invalid_argument) return 0.0;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large becomes infinite and too small zero, as the runtime's parser returns:
        // the decimal exponent of the first significant digit tells which.
        const std::string matched(run.data(), result.ptr);
        const size_t e = matched.find_first_of("eE");
        const std::string mantissa = matched.substr(0, e);
        // Any exponent beyond the double range says as much as this one.
        const long power = e == std::string::npos
                               ? 0
                               : std::clamp(std::strtol(matched.c_str() + e + 1, nullptr, 10), -100000L, 100000L);
        const size_t point = std::min(mantissa.find('.'), mantissa.size());
        const size_t first = mantissa.find_first_of("123456789");
        long magnitude = 0;
        if (first != std::string::npos) {
            magnitude = first < point ? static_cast<long>(point - first)
                                      : -static_cast<long>(first - point - 1);
        }
        value = first != std::string::npos && magnitude + power > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

float NearestFloat(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    // Beyond the largest float by half a step or more, the nearest float is infinity.
    constexpr double limit = 0x1.ffffffp127;  // FLT_MAX and half a step above it
    if (value >= limit) return std::numeric_limits<float>::infinity();
    if (value <= -limit) return -std::numeric_limits<float>::infinity();
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

const TweakRowView& FillTweakRow(int row) {
    tweakEditor.populating = 1;
    TweakRowView& view = tweakEditor.rows[row];
    const auto& tweaks = CurrentTweaks();
    if (static_cast<size_t>(row) < tweaks.size()) {
        const TweakVariable& v = tweaks[row];
        const bool isInt = v.type == 1;
        view.cells[cellValue] = Number(v, v.intValue, v.floatValue, fillChars);
        view.boxEnabled = true;
        view.cells[cellName] = v.name ? v.name : L"";
        view.cells[cellType] = isInt ? L"int" : L"float";
        view.cells[cellMinimum] = Number(v, v.intMin, v.floatMin, fillChars);
        view.cells[cellMaximum] = Number(v, v.intMax, v.floatMax, fillChars);
        view.cells[cellOriginal] = Number(v, v.intOriginal, v.floatOriginal, fillChars);
        view.cells[cellPrevious] = Number(v, v.intPrevious, v.floatPrevious, fillChars);
    } else {
        // The first box stays enabled even when there is nothing to edit.
        for (std::wstring& cell : view.cells) cell.clear();
        view.boxEnabled = row == 0;
    }
    return view;
}

void FinishTweakFill() { tweakEditor.populating = 0; }

const TweakRowView& TweakRow(int row) { return tweakEditor.rows[row]; }

bool CommitTweakRow(int row, const wchar_t* text) {
    if (tweakEditor.populating == 1) {
        tweakEditor.populating = 0;
        return false;
    }
    auto& tweaks = CurrentTweaks();
    if (row < 0 || static_cast<size_t>(row) >= tweaks.size()) return false;
    // The box is read through a buffer of 60 characters: at most 59 count.
    wchar_t typed[commitChars] = {};
    std::wcsncpy(typed, text, commitChars - 1);
    TweakVariable& v = tweaks[row];
    TweakRowView& view = tweakEditor.rows[row];
    if (v.type == 1) {
        const int32_t parsed = ParseWideInt(typed);
        if (parsed == v.intValue) return false;  // the box keeps the text as typed
        v.intPrevious = v.intValue;
        v.intValue = parsed;
        if (v.intTarget) *v.intTarget = parsed;
    } else {
        const float parsed = NearestFloat(ParseWideFloat(typed));
        if (parsed == v.floatValue) return false;  // a NaN never equals: it commits
        v.floatPrevious = v.floatValue;
        v.floatValue = parsed;
        if (v.floatTarget) *v.floatTarget = parsed;
    }
    view.cells[cellValue] = Number(v, v.intValue, v.floatValue, commitChars);
    view.cells[cellPrevious] = Number(v, v.intPrevious, v.floatPrevious, commitChars);
    SoundtrackBeep(beepHz, beepMs);
    tweakEditor.populating = 0;
    return true;
}

namespace {

void LeavePause() {
    demoHost.paused = 0;
    demoHost.clockBase += DemoTime() - demoHost.pauseStart;  // wraps with the clock
}

}  // namespace

void ResumeShowClock() {
    LeavePause();
    SoundtrackSetPaused(0);
}

void EndPauseForQuit() {
    // The music stays paused: the show is ending, and nothing of it should sound again.
    LeavePause();
}

EditorCallbacks TweakEditorCallbacks() {
    EditorCallbacks callbacks;
    callbacks.fillRow = FillTweakRow;
    callbacks.finishFill = FinishTweakFill;
    callbacks.commitRow = CommitTweakRow;
    callbacks.row = TweakRow;
    callbacks.resume = ResumeShowClock;
    callbacks.endPauseForQuit = EndPauseForQuit;
    return callbacks;
}
