// The command-line reader: left to right, the first thing wrong is the one said.
#include "host/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#if !defined(PACKAGE_NAME) || !defined(PACKAGE_VERSION)
#error "the build gives the project's name and version as PACKAGE_NAME and PACKAGE_VERSION"
#endif

std::string CommandLine::Value(const std::string& name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::string() : found->second;
}

ParsedCommandLine ParseCommandLine(const CommandSpec& spec,
                                   const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    const auto refuse = [&](const std::string& why) {
        parsed.verdict = Verdict::Refused;
        parsed.why = why;
        return parsed;
    };
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            parsed.line.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            parsed.verdict = Verdict::Help;
            return parsed;
        }
        if (argument == "--version") {
            parsed.verdict = Verdict::Version;
            return parsed;
        }
        // "--name=value" is "--name value".
        const size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const auto option = std::find_if(spec.options.begin(), spec.options.end(), [&](const OptionSpec& o) {
            return name == o.name || (!o.alias.empty() && name == o.alias);
        });
        if (option == spec.options.end()) return refuse(argument + ": no such option");
        if (parsed.line.Has(option->name)) return refuse(name + ": given twice");
        if (option->value.empty()) {
            if (equals != std::string::npos) return refuse(argument + ": " + name + " takes no value");
            parsed.line.options[option->name] = "";
            continue;
        }
        if (equals != std::string::npos) {
            parsed.line.options[option->name] = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            parsed.line.options[option->name] = arguments[++i];
        } else {
            return refuse(name + ": needs a value (" + option->value + ")");
        }
    }
    const auto& operands = parsed.line.operands;
    if (operands.size() > spec.maxOperands) {
        return refuse(operands[spec.maxOperands] + ": " +
                      (spec.maxOperands == 0 ? "takes no file or other operand"
                                             : "one " + spec.operands + " only"));
    }
    if (operands.size() < spec.minOperands) return refuse("name " + spec.operands);
    return parsed;
}

std::string UsageText(const CommandSpec& spec) {
    std::string text = "usage: " + spec.program;
    if (!spec.operands.empty()) text += " " + spec.operands;
    if (!spec.options.empty()) text += " [options]";
    text += "\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const OptionSpec& option : spec.options) {
        std::string left = option.alias.empty() ? option.name : option.alias + ", " + option.name;
        if (!option.value.empty()) left += " " + option.value;
        rows.emplace_back(left, option.help);
    }
    rows.emplace_back("-h, --help", "this text");
    rows.emplace_back("--version", "the version");
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    // A help of several lines goes on under its first.
    const std::string under = "\n" + std::string(width + 5, ' ');
    for (const auto& [left, help] : rows) {
        std::string lines = help;
        for (size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1)) {
            lines.replace(at, 1, under);
        }
        text += "  " + left + std::string(width - left.size() + 3, ' ') + lines + "\n";
    }
    if (!spec.about.empty()) text += "\n" + spec.about + (spec.about.back() == '\n' ? "" : "\n");
    return text;
}

std::string VersionText() { return std::string(PACKAGE_NAME " ") + PACKAGE_VERSION + "\n"; }

std::string RefusalText(const CommandSpec& spec, const std::string& why) {
    return spec.program + ": " + why + " (" + spec.program + " --help shows the usage)";
}

bool ReadWholeNumber(const std::string& text, long low, long high, long& value) {
    long number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    if (number < low || number > high) return false;
    value = number;
    return true;
}

std::optional<std::string> ReadWholeOption(const CommandLine& line, const std::string& name,
                                           long low, long high, long& value) {
    if (!line.Has(name) || ReadWholeNumber(line.Value(name), low, high, value)) return std::nullopt;
    return name + " " + line.Value(name) + ": takes a whole number from " + std::to_string(low) +
           " to " + std::to_string(high);
}

std::optional<std::string> ReadSizeOption(const CommandLine& line, const std::string& name,
                                          int& width, int& height) {
    if (!line.Has(name)) return std::nullopt;
    const std::string& text = line.Value(name);
    const size_t x = text.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !ReadWholeNumber(text.substr(0, x), minSide, maxSide, w) ||
        !ReadWholeNumber(text.substr(x + 1), minSide, maxSide, h)) {
        return name + " " + text + ": takes a size WxH, each side a whole number from " +
               std::to_string(minSide) + " to " + std::to_string(maxSide);
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return std::nullopt;
}

std::optional<int> EndEarly(const CommandSpec& spec, const ParsedCommandLine& parsed,
                            const std::optional<std::string>& refusal) {
    switch (parsed.verdict) {
        case Verdict::Help: std::fputs(UsageText(spec).c_str(), stdout); return 0;
        case Verdict::Version: std::fputs(VersionText().c_str(), stdout); return 0;
        case Verdict::Refused:
        case Verdict::Run: break;
    }
    const std::string why = parsed.verdict == Verdict::Refused ? parsed.why : refusal.value_or("");
    if (why.empty()) return std::nullopt;
    std::fprintf(stderr, "%s\n", RefusalText(spec, why).c_str());
    return refusedStatus;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}
