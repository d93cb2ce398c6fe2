// The window title as a status line: the caption, the show time and the frame rate.
// The stream keeps its default formatting, so 100.0 prints as "100" and 60/1.001 as
// "59.9401"; it lives in the window record so that no frame allocates a new one.
#include "host/demo_host.h"

void UpdateTitle(WindowContext& window, uint32_t showTime, double fps) {
    window.titleText = window.caption;
    window.titleStream.str(std::wstring());
    window.titleStream << L"  " << showTime << L"  " << fps;
    window.titleText += window.titleStream.str();
    SetWindowTitle(window.titleText);
}
