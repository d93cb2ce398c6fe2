// The one command-line reader of the show and its tools, as a table of command lines
// against what they give: the verdict, the refusal's line, the operands and options.
#include <gtest/gtest.h>

#include "host/command_line.h"

namespace {

const CommandSpec spec{"tool", "OUT", 0, 1,
                       {{"--from", "", "S", "start"}, {"--overwrite", "-y", "", "replace"}},
                       "About the tool."};

TEST(CommandLine, ReadsAsATable) {
    struct Case {
        std::vector<std::string> arguments;
        Verdict verdict;
        std::string why;  // the refusal's line, for Refused
        std::vector<std::string> operands;
        std::string from;  // the value of --from, if given
        bool overwrite;
    };
    const Case cases[] = {
        {{}, Verdict::Run, "", {}, "", false},
        {{"out.mp4", "--from", "95"}, Verdict::Run, "", {"out.mp4"}, "95", false},
        {{"--from=1:35", "-y", "out.mp4"}, Verdict::Run, "", {"out.mp4"}, "1:35", true},
        {{"--overwrite", "--", "-h"}, Verdict::Run, "", {"-h"}, "", true},  // "--" ends options
        {{"--from", "-5"}, Verdict::Run, "", {}, "-5", false},  // a value may start with "-"
        {{"-h"}, Verdict::Help, "", {}, "", false},
        {{"out.mp4", "--help", "--bogus"}, Verdict::Help, "", {"out.mp4"}, "", false},
        {{"--version"}, Verdict::Version, "", {}, "", false},
        {{"--bogus"}, Verdict::Refused, "--bogus: no such option", {}, "", false},
        {{"-"}, Verdict::Refused, "-: no such option", {}, "", false},
        {{"-x.mp4"}, Verdict::Refused, "-x.mp4: no such option", {}, "", false},
        {{"--from"}, Verdict::Refused, "--from: needs a value (S)", {}, "", false},
        {{"--from", "1", "--from", "2"}, Verdict::Refused, "--from: given twice", {}, "", false},
        {{"-y", "--overwrite"}, Verdict::Refused, "--overwrite: given twice", {}, "", false},
        {{"--overwrite=yes"}, Verdict::Refused, "--overwrite=yes: --overwrite takes no value", {}, "", false},
        {{"a.mp4", "b.mp4"}, Verdict::Refused, "b.mp4: one OUT only", {}, "", false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments) line += a + " ";
        SCOPED_TRACE(line);
        const ParsedCommandLine parsed = ParseCommandLine(spec, c.arguments);
        EXPECT_EQ(parsed.verdict, c.verdict);
        if (c.verdict == Verdict::Refused) {
            EXPECT_EQ(parsed.why, c.why);
            continue;
        }
        if (c.verdict != Verdict::Run) continue;
        EXPECT_EQ(parsed.line.operands, c.operands);
        EXPECT_EQ(parsed.line.Has("--from"), !c.from.empty());
        EXPECT_EQ(parsed.line.Value("--from"), c.from);
        EXPECT_EQ(parsed.line.Has("--overwrite"), c.overwrite);
    }
}

TEST(CommandLine, OperandsAndTexts) {
    const CommandSpec none{"show", "", 0, 0, {}, ""};
    EXPECT_EQ(ParseCommandLine(none, {"file"}).why, "file: takes no file or other operand");
    const CommandSpec needed{"make", "OUT", 1, 1, {}, ""};
    EXPECT_EQ(ParseCommandLine(needed, {}).why, "name OUT");
    EXPECT_EQ(RefusalText(spec, "--bogus: no such option"),
              "tool: --bogus: no such option (tool --help shows the usage)");
    const std::string usage = UsageText(spec);
    EXPECT_EQ(usage.rfind("usage: tool OUT [options]\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("  -y, --overwrite"), std::string::npos) << usage;
    EXPECT_NE(usage.find("  --from S"), std::string::npos) << usage;
    EXPECT_NE(usage.find("About the tool."), std::string::npos) << usage;
    EXPECT_EQ(VersionText().rfind("tollenvarine ", 0), 0u);
    // A help of two lines: the second under the first.
    const CommandSpec twoLines{"tool", "", 0, 0, {{"--size", "", "WxH", "first line\nsecond"}}, ""};
    EXPECT_NE(UsageText(twoLines).find("  --size WxH   first line\n               second\n"),
              std::string::npos)
        << UsageText(twoLines);
}

TEST(CommandLine, WholeNumbers) {
    long value = -1;
    for (const char* bad : {"", "0", "241", "1.5", "1x", " 5", "+5", "99999999999999999999"}) {
        EXPECT_FALSE(ReadWholeNumber(bad, 1, 240, value)) << bad;
    }
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(ReadWholeNumber("240", 1, 240, value));
    EXPECT_EQ(value, 240);
}

TEST(CommandLine, Sizes) {
    const struct {
        const char* text;
        int width, height;  // 0: refused
    } cases[] = {{"1440x1080", 1440, 1080}, {"2x8192", 2, 8192}, {"1x768", 0, 0},
                 {"1024x8193", 0, 0}, {"1024*768", 0, 0}, {"1024x", 0, 0}, {"x768", 0, 0},
                 {"1024x768x2", 0, 0}, {"1024X768", 0, 0}, {" 1024x768", 0, 0}};
    for (const auto& c : cases) {
        CommandLine line;
        line.options["--size"] = c.text;
        int width = 0, height = 0;
        const auto refusal = ReadSizeOption(line, "--size", width, height);
        EXPECT_EQ(!refusal, c.width > 0) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
        if (refusal) {
            EXPECT_EQ(*refusal, std::string("--size ") + c.text +
                                    ": takes a size WxH, each side a whole number from 2 to 8192");
        }
    }
    int width = 7, height = 7;
    EXPECT_FALSE(ReadSizeOption(CommandLine{}, "--size", width, height));
    EXPECT_EQ(width, 7);
}

}  // namespace
