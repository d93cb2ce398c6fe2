// The program's portable entry: the host's start-up with the show as its one effect. Its one
// option, --from, changes where the show starts, never what it shows.
#include <string>
#include <vector>

#include "show/show_time.h"
#include "show/show.h"

namespace {

constexpr int usageStatus = 2;

}  // namespace

int DemoMain(NativeHandle instance, const std::vector<std::string>& arguments) {
    double from = 0.0;
    const bool plain = arguments.empty();
    const bool seek = arguments.size() == 2 && arguments[0] == "--from" &&
                      ParseShowTime(arguments[1], from);
    if (!plain && !seek) {
        ReportFatal("usage: tollenvarine [--from SECONDS], seconds from 0 to 207 (95, 95.5 or 1:35)");
        return usageStatus;
    }
    StartShowAt(from);
    return RunDemo(demoHost, instance, ShowEffect());
}
