// Prints the system's two monotonic clocks now, in seconds: CLOCK_MONOTONIC, which a time
// server may slew by up to half a millisecond a second and by which PulseAudio paces its
// sinks, and CLOCK_MONOTONIC_RAW, which nothing slews and by which SDL counts the show's
// ticks. A test that records the show's sound reads both now and then, so that what it
// hears is set against the show clock, not against the sink's.
#include <cstdio>
#include <ctime>

namespace {

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main() {
    const double mono = Seconds(CLOCK_MONOTONIC);
    const double raw = Seconds(CLOCK_MONOTONIC_RAW);
    std::printf("%.9f %.9f\n", mono, raw);
    return 0;
}
