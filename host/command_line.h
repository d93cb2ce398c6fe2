// One reading of the command line for the show and every tool: options with and without a
// value ("--from 95", "--from=95", flags such as "-y"), operands, "--" ending the options,
// -h/--help and --version alike everywhere, and one line naming the argument and why for
// anything refused. An argument that starts with "-" is an option, never a file name. The
// caller accepts the whole line, values included, before it starts anything.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct OptionSpec {
    std::string name;   // "--from"
    std::string alias;  // "-y", or empty
    std::string value;  // what its value is called in the usage ("S"); empty for a flag
    std::string help;   // one line
};

struct CommandSpec {
    std::string program;   // "capture-show"
    std::string operands;  // how the usage names them ("OUT"); empty for none
    size_t minOperands = 0, maxOperands = 0;
    std::vector<OptionSpec> options;
    std::string about;  // what the program does and the formats it reads, after the options
};

// What a command line gave: the operands in order, and each option given with its value
// (empty for a flag).
struct CommandLine {
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;
    bool Has(const std::string& name) const { return options.count(name) != 0; }
    std::string Value(const std::string& name) const;
};

enum class Verdict { Run, Help, Version, Refused };

struct ParsedCommandLine {
    Verdict verdict = Verdict::Run;
    CommandLine line;
    std::string why;  // for Refused: the argument and what is wrong with it
};

ParsedCommandLine ParseCommandLine(const CommandSpec& spec, const std::vector<std::string>& arguments);

// The texts a program shows: its usage (for --help, on stdout), its version, and the one
// line of a refusal (on stderr, then status 2).
std::string UsageText(const CommandSpec& spec);
std::string VersionText();
std::string RefusalText(const CommandSpec& spec, const std::string& why);
constexpr int refusedStatus = 2;

// Values the programs read: a whole number within [low, high]; false for anything else.
bool ReadWholeNumber(const std::string& text, long low, long high, long& value);
// The same for an option's value, if the option was given: nothing, or the refusal's line.
std::optional<std::string> ReadWholeOption(const CommandLine& line, const std::string& name,
                                           long low, long high, long& value);

// A size written WxH ("1440x1080"), each side a whole number within [minSide, maxSide], for
// an option if it was given: nothing, or the refusal's line.
constexpr long minSide = 2, maxSide = 8192;
std::optional<std::string> ReadSizeOption(const CommandLine& line, const std::string& name,
                                          int& width, int& height);

// For a tool's main, once it has read its whole line: prints the usage or the version when
// they were asked for, or the refusal (the reader's, or the tool's own), and gives the status
// to end with; nothing when the line is to run.
std::optional<int> EndEarly(const CommandSpec& spec, const ParsedCommandLine& parsed,
                            const std::optional<std::string>& refusal);
// A main's arguments after the program's name.
std::vector<std::string> ArgumentsOf(int argc, char** argv);
