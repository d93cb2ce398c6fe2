// Linux entry: hands over to the program's portable entry and leaves SDL to the process end.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/platform.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = DemoMain(nullptr, arguments);
    SDL_Quit();
    return status;
}
