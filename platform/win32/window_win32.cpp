// Windows backend: window class, display mode, window, pixel format and WGL context, the
// thread's message queue and the multimedia clock. Native messages become the host's
// window messages in the window procedure; the host decides what they do.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

Win32Backend win32;

namespace {

// The message that TakeDemoMessage took last, for DispatchDemoMessage.
MSG current{};

std::string windowError;      // why the window or context could not be made
bool displaySwitched = false;  // the display runs the show's mode
bool cursorHidden = false;

void NoteFailure(const char* what) {
    windowError = std::string(what) + " (error " + std::to_string(GetLastError()) + ")";
}

// A key press as the host takes it: the show's keys by their own codes, others by Windows'.
uint32_t KeyCode(WPARAM key) {
    switch (key) {
        case VK_LEFT: return keyLeft;
        case VK_RIGHT: return keyRight;
        case VK_PRIOR: return keyPageUp;
        case VK_NEXT: return keyPageDown;
        case VK_HOME: return keyHome;
        default: return static_cast<uint32_t>(key);
    }
}

LRESULT CALLBACK DemoWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowMessage message;
    switch (msg) {
        case WM_CLOSE: message.kind = MessageKind::Close; break;
        case WM_DESTROY: message.kind = MessageKind::Destroy; break;
        case WM_CHAR:
            message.kind = MessageKind::Char;
            message.code = static_cast<uint32_t>(wParam);
            break;
        case WM_SIZE: message.kind = MessageKind::Size; break;
        case WM_KEYDOWN:
            message.kind = MessageKind::KeyDown;
            message.code = KeyCode(wParam);
            break;
        default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (win32.desc.windowMessage(message)) return 1;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void StartPlatform(const PlatformDesc& desc) { win32.desc = desc; }

namespace {

bool RegisterDemoClass(HINSTANCE instance, const wchar_t* caption) {
    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = DemoWindowProcedure;
    windowClass.hInstance = instance;
    // The show's icon is named by its caption (resources/identity.rc.in); a tool has none,
    // and no menu has that name: the system defaults apply there.
    windowClass.hIcon = LoadIconW(instance, caption);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = caption;
    windowClass.lpszClassName = caption;
    return RegisterClassW(&windowClass) != 0;
}

// The window's styles and place: full screen in the show's own mode where the display
// switches to it (clearing mode.fullscreen where it does not), borderless over the primary
// monitor at its own size (writing that size into mode), or else an ordinary window.
struct WindowPlace {
    DWORD exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    DWORD style = WS_OVERLAPPEDWINDOW;
    RECT desktop = {0, 0, 0, 0};
};
WindowPlace PlaceWindow(DisplayMode& mode) {
    WindowPlace place;
    if (mode.fullscreen) {
        DEVMODEW display;
        ZeroMemory(&display, sizeof display);
        display.dmSize = sizeof display;
        display.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        display.dmBitsPerPel = static_cast<DWORD>(mode.bits);
        display.dmPelsWidth = static_cast<DWORD>(mode.width);
        display.dmPelsHeight = static_cast<DWORD>(mode.height);
        if (ChangeDisplaySettingsW(&display, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            mode.fullscreen = 0;
        }
        if (mode.fullscreen) {
            place.exStyle = WS_EX_APPWINDOW;
            place.style = WS_POPUP;
            ShowCursor(FALSE);
            cursorHidden = true;
            displaySwitched = true;
        }
    }
    if (mode.desktop) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
            place.desktop = monitor.rcMonitor;
            place.exStyle = WS_EX_APPWINDOW;
            place.style = WS_POPUP;
            mode.width = place.desktop.right - place.desktop.left;
            mode.height = place.desktop.bottom - place.desktop.top;
            ShowCursor(FALSE);
            cursorHidden = true;
        } else {
            mode.desktop = 0;
        }
    }
    return place;
}

// A double-buffered RGBA pixel format on the window's device context, and a GL context on
// it made current; false when none can be had.
bool MakeGlContext(HDC hdc) {
    PIXELFORMATDESCRIPTOR format;
    ZeroMemory(&format, sizeof format);
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    // The deepest depth buffer the driver has, as the Linux build gets through SDL: with
    // 16 bits (Wine's closest match to a request for 16) the title mesh's edges fell
    // differently against themselves, and the builds must draw the same pictures.
    format.cDepthBits = 32;
    format.iLayerType = PFD_MAIN_PLANE;
    SetPixelFormat(hdc, ChoosePixelFormat(hdc, &format), &format);
    const HGLRC context = wglCreateContext(hdc);
    if (!context || !wglMakeCurrent(hdc, context)) return false;
    win32.context = context;
    return true;
}

}  // namespace

int CreateDemoWindow(DisplayMode& mode) {
    // A tool has no instance handed to it: its module is the instance.
    if (!win32.instance) win32.instance = GetModuleHandleW(nullptr);
    const HINSTANCE instance = win32.instance;
    const wchar_t* const caption = win32.desc.caption;
    if (!RegisterDemoClass(instance, caption)) {
        NoteFailure("no window class");
        return 0;
    }
    const WindowPlace place = PlaceWindow(mode);
    // Windowed, the frame is added around a client area of exactly width x height, so the
    // picture is not cropped by borders and caption.
    RECT outer = {0, 0, mode.width, mode.height};
    if (!mode.fullscreen && !mode.desktop) AdjustWindowRectEx(&outer, place.style, FALSE, place.exStyle);
    const int left = mode.desktop ? place.desktop.left : CW_USEDEFAULT;
    const int top = mode.desktop ? place.desktop.top : CW_USEDEFAULT;
    const HWND hwnd = CreateWindowExW(place.exStyle, caption, caption, place.style, left, top,
                                      outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                      nullptr, instance, nullptr);
    win32.window = hwnd;
    if (!hwnd) {
        NoteFailure("no window");
        return 0;
    }
    win32.dc = GetDC(hwnd);
    // Without a current context the show cannot start; the host refuses it with a message.
    if (!MakeGlContext(win32.dc)) {
        NoteFailure("no OpenGL context");
        return 0;
    }
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return 1;
}

void DemoDrawableSize(int& width, int& height) {
    RECT client = {0, 0, 0, 0};
    if (win32.window) GetClientRect(win32.window, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
}

const char* DemoWindowError() { return windowError.c_str(); }

void SetWindowTitle(const std::wstring& title) { SetWindowTextW(win32.window, title.c_str()); }

void SwapDemoBuffers() { SwapBuffers(win32.dc); }

void DestroyDemoWindow() {
    // Sends WM_DESTROY, whose handling posts the quit message.
    DestroyWindow(win32.window);
}

bool PeekDemoMessage() { return PeekMessageW(&current, nullptr, 0, 0, PM_NOREMOVE) != FALSE; }

int TakeDemoMessage(WindowMessage& message) {
    const BOOL result = GetMessageW(&current, nullptr, 0, 0);
    message.kind = MessageKind::Other;
    message.code = current.message;
    message.native = &current;
    // A failing call (-1) is handled like a message, as the loop has always done.
    return result == 0 ? 0 : 1;
}

void DispatchDemoMessage(const WindowMessage& message) {
    const MSG* msg = static_cast<const MSG*>(message.native);
    TranslateMessage(msg);
    DispatchMessageW(msg);
}

void PostDemoQuit() { PostQuitMessage(0); }

uint32_t DemoTime() { return timeGetTime(); }

void ReportFatal(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    // The message must be seen: the desktop's own mode and a visible cursor first.
    if (displaySwitched) ChangeDisplaySettingsW(nullptr, 0);
    displaySwitched = false;
    if (cursorHidden) {
        while (ShowCursor(TRUE) < 0) {
        }
        cursorHidden = false;
    }
    // A GUI program has no console: the message box is what the person sees.
    const std::wstring wide(text.begin(), text.end());
    MessageBoxW(nullptr, wide.c_str(), win32.desc.caption, MB_OK | MB_ICONERROR);
}

void ReportInfo(const std::string& text) {
    // Redirected output (or Wine's, from a terminal) is a handle already; a GUI program
    // started from a console has none, so it borrows that console.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
        out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                          nullptr);
        if (out == INVALID_HANDLE_VALUE) return;
    }
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
