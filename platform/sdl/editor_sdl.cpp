// Linux backend: the variable editor's window and nested message loop.
// The loop holds the frame loop until it takes a quit message, as the editor must.
#include "platform/platform.h"

int OpenTweakEditor(WindowContext&) {
    WindowMessage message;
    while (TakeDemoMessage(message)) DispatchDemoMessage(message);
    return 1;
}
