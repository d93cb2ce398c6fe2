// title-watch: the show's window title as Windows holds it, for tests under Wine. Wine hands
// a new title to the X server only when the window's thread next looks at its messages, so
// what an X client reads lags the show by a frame or two; the window manager's own copy of
// the text changes the moment the show sets it.
//
//   title-watch SECONDS
//       Polls every millisecond for up to SECONDS, or until the window, once seen, is gone,
//       and prints a line "UNIX-MICROSECONDS SHOW-MS" whenever the title's show time changes,
//       the time taken right after reading it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "show/description.h"

namespace {

struct Found {
    HWND window = nullptr;
};

BOOL CALLBACK Look(HWND window, LPARAM found) {
    wchar_t text[128];
    if (GetWindowTextW(window, text, 128) > 0 &&
        std::wcsncmp(text, showCaption, std::wcslen(showCaption)) == 0) {
        reinterpret_cast<Found*>(found)->window = window;
        return FALSE;
    }
    return TRUE;
}

long long UnixMicroseconds() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long ticks =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr unsigned long long unixEpoch = 116444736000000000ull;  // 1970 in 100 ns from 1601
    return static_cast<long long>((ticks - unixEpoch) / 10);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: title-watch SECONDS\n", stderr);
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // lines for a shell script: no carriage returns
    const ULONGLONG until = GetTickCount64() + 1000ull * std::strtoul(argv[1], nullptr, 10);
    HWND window = nullptr;
    long last = -1;
    timeBeginPeriod(1);
    while (GetTickCount64() < until) {
        if (!window) {
            Found found;
            EnumWindows(Look, reinterpret_cast<LPARAM>(&found));
            window = found.window;
        } else if (!IsWindow(window)) {
            break;
        }
        wchar_t text[128];
        if (window && GetWindowTextW(window, text, 128) > 0) {
            const long long now = UnixMicroseconds();
            const size_t prefix = std::wcslen(showCaption) + 2;  // the caption, then two spaces
            if (std::wcslen(text) > prefix) {
                const long time = std::wcstol(text + prefix, nullptr, 10);
                if (time != last) {
                    std::printf("%lld %ld\n", now, time);
                    std::fflush(stdout);
                    last = time;
                }
            }
        }
        Sleep(1);
    }
    return 0;
}
