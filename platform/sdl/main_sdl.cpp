// Linux entry: hands over to the program's portable entry and leaves SDL to the process end.
#include <SDL.h>

#include "platform/platform.h"

int main(int, char**) {
    const int status = DemoMain(nullptr);
    SDL_Quit();
    return status;
}
