// Windows backend: the variable editor's nested message loop. Like the frame loop it holds
// the thread until it takes a quit message, whoever posted it.
#include <windows.h>

#include "platform/platform.h"

int OpenTweakEditor(WindowContext&) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 1;
}
