// Linux entry: hands over to the program's portable entry, then lets the sound play out and
// SDL restore the display.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"

// Present only when a leak checker is linked in (the sanitizer build). It must look before
// SDL closes the display and the GL driver is unloaded: the driver's memory, still in use
// until then, would afterwards look lost.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = DemoMain(arguments);
    // The last sound plays out while the window still shows the last frame.
    ClosePulseOutput();
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    SDL_Quit();
    return status;
}
