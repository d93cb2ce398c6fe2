// Doubles to and from text without a locale: the standard library's from_chars and to_chars
// where it has them for floating point. libc++ before 17 (the web build's) has only the
// integer ones; there the C library's strtod and snprintf stand in, which in the "C" locale
// that the program never leaves read and write the full stop alike.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

// The C library's way, on every build, so that the tests can hold it against the standard's.
// from_chars's contract: no leading blanks or plus sign, no hexadecimal; the value is left
// alone on failure and when out of range.
inline std::from_chars_result ReadDoubleC(const char* first, const char* last, double& value,
                                         std::chars_format = std::chars_format::general) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const bool digit = p != last && (*p == '.' || (*p >= '0' && *p <= '9'));
    const bool word = p != last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
    if (!digit && !word) return {first, std::errc::invalid_argument};
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = first != p ? -0.0 : 0.0;  // "0x…" reads as the zero, as from_chars does
        return {p + 1, std::errc()};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (read == 0.0 || std::isinf(read))) {
        return {stop, std::errc::result_out_of_range};
    }
    value = read;
    return {stop, std::errc()};
}

inline std::to_chars_result WriteFixedC(char* first, char* last, double value, int precision) {
    // Formatted aside, as to_chars uses all of its room and no more: snprintf ends with a NUL.
    char text[512];  // the widest double in fixed notation has 309 digits
    const int length = std::snprintf(text, sizeof text, "%.*f", precision, value);
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, std::errc()};
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

inline std::from_chars_result ReadDouble(const char* first, const char* last, double& value,
                                         std::chars_format format = std::chars_format::general) {
    return std::from_chars(first, last, value, format);
}

inline std::to_chars_result WriteFixed(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}

#else

inline std::from_chars_result ReadDouble(const char* first, const char* last, double& value,
                                         std::chars_format format = std::chars_format::general) {
    return ReadDoubleC(first, last, value, format);
}

inline std::to_chars_result WriteFixed(char* first, char* last, double value, int precision) {
    return WriteFixedC(first, last, value, precision);
}

#endif
