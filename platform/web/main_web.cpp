// Browser entry: the page calls main with the arguments it read from its address (?from=),
// and hears from it when the show has ended, so that it can show its end screen.
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/platform.h"

EM_JS(void, TellPageShowEnded, (int status), { Module.tvPage.showEnded(status); });

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = DemoMain(arguments);
    TellPageShowEnded(status);
    return status;
}
