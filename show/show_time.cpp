// Reading a show time from the command line, independently of the process's locale.
#include "show/show_time.h"

#include <charconv>

#include "host/float_chars.h"
#include "show/description.h"

std::string ShowTimeFormats() {
    return "not a time within the show: seconds (95, 95.5) or minutes and seconds (1:35), 0 to " +
           std::to_string(showLengthMs / 1000);
}

bool ParseShowTime(const std::string& text, double& milliseconds) {
    // Digits, an optional fraction, and at most one colon between minutes and seconds.
    const size_t colon = text.find(':');
    const std::string minutesText = colon == std::string::npos ? "" : text.substr(0, colon);
    const std::string secondsText = colon == std::string::npos ? text : text.substr(colon + 1);
    const auto isNumber = [](const std::string& s, bool fraction) {
        if (s.empty() || s.front() == '.' || s.back() == '.') return false;
        int points = 0;
        for (char c : s) {
            if (c == '.') {
                ++points;
            } else if (c < '0' || c > '9') {
                return false;
            }
        }
        return points == 0 || (fraction && points == 1);
    };
    if (!isNumber(secondsText, true)) return false;
    if (colon != std::string::npos && !isNumber(minutesText, false)) return false;
    // ReadDouble reads the full stop whatever the process's locale.
    bool readable = true;
    const auto number = [&](const std::string& s) {
        double value = 0.0;
        const auto result = ReadDouble(s.data(), s.data() + s.size(), value);
        readable = readable && result.ec == std::errc() && result.ptr == s.data() + s.size();
        return value;
    };
    double seconds = number(secondsText);
    if (colon != std::string::npos) {
        if (seconds >= 60.0) return false;
        seconds += 60.0 * number(minutesText);
    }
    if (!readable) return false;
    if (!(seconds >= 0.0 && seconds <= showLengthMs / 1000.0)) return false;
    milliseconds = seconds * 1000.0;
    return true;
}
