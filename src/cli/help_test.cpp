#include "cli/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HelpResult {
  bool printed;
  std::string text;
};

HelpRequest RequestOf(std::vector<std::string> arguments, const CharModel& model = SingleByteModel(),
                      bool shellExpandsWildcards = true) {
  arguments.insert(arguments.begin(), "quibr");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  return FindHelpRequest(static_cast<int>(argv.size()), argv.data(), model, shellExpandsWildcards);
}

// What the program prints after the banner for these arguments, when they
// ask for a help text.
HelpResult CheckHelp(std::vector<std::string> arguments, const CharModel& model = SingleByteModel(),
                     bool shellExpandsWildcards = true) {
  HelpRequest request = RequestOf(arguments, model, shellExpandsWildcards);
  Output out;
  PrintHelp(request, out);
  return HelpResult{request != HelpRequest::kNone && request != HelpRequest::kVersion, out.pending};
}

bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const char kUsageLine[] = "Usage: quibr [/R from_string to_string] [/D string] [/T number] files\n";

TEST(HelpCheck, NoArgumentsGiveTheShortUsage) {
  HelpResult result = CheckHelp({});
  EXPECT_TRUE(result.printed);
  EXPECT_TRUE(StartsWith(result.text, kUsageLine));
  EXPECT_TRUE(EndsWith(result.text, "\nUse the flag /? for more details\n"));
  EXPECT_EQ(result.text.find("/R and /D\n"), std::string::npos);
}

TEST(HelpCheck, QuestionMarkFlagGivesTheDetailedHelpWhateverFollows) {
  HelpResult alone = CheckHelp({"/?"});
  EXPECT_TRUE(alone.printed);
  EXPECT_TRUE(StartsWith(alone.text, kUsageLine));
  EXPECT_TRUE(EndsWith(alone.text, " hello_read_this_file_first.txt -> _read_.txt\n"));
  EXPECT_EQ(alone.text.find("Use the flag /?"), std::string::npos);

  HelpResult followed = CheckHelp({"/?", "/x", "*"});
  EXPECT_TRUE(followed.printed);
  EXPECT_EQ(followed.text, alone.text);
}

TEST(HelpCheck, AnythingElseIsLeftToTheParser) {
  for (std::vector<std::string> arguments :
       std::vector<std::vector<std::string>>{{"/?x", "*"}, {"*", "/?"}, {"/D", "/?", "*"}, {""}, {"/"}}) {
    HelpResult result = CheckHelp(arguments);
    EXPECT_FALSE(result.printed) << arguments[0];
    EXPECT_EQ(result.text, "") << arguments[0];
  }
}

TEST(HelpCheck, HelpAndVersionOptionsWhereTheShellExpandsWildcards) {
  HelpResult help = CheckHelp({"--help", "/x", "*"});
  EXPECT_TRUE(help.printed);
  EXPECT_EQ(help.text, CheckHelp({"-h"}).text);
  EXPECT_EQ(RequestOf({"--version", "/D", "x", "*"}), HelpRequest::kVersion);
  EXPECT_EQ(CheckHelp({"--version"}).text, "");  // the program prints the version line itself

  // A lone -h can mean nothing else; beside other arguments it is a pattern.
  for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
           {"-h", "/D", "x"}, {"/D", "x", "-h"}, {"-h", "-h"}, {"-help"}, {"--HELP"}, {"-H"}, {"--helpx"},
           {"--version2"}, {"*", "--help"}, {"/D", "--version"}}) {
    EXPECT_EQ(RequestOf(arguments), HelpRequest::kNone) << arguments[0] << " " << arguments.size();
  }
  // The Windows build reads them as values, as it always has.
  for (const char* option : {"--help", "--version", "-h"}) {
    EXPECT_EQ(RequestOf({option}, SingleByteModel(), false), HelpRequest::kNone) << option;
  }
  EXPECT_EQ(RequestOf({"/?"}, SingleByteModel(), false), HelpRequest::kDetailedHelp);
  EXPECT_EQ(RequestOf({}, SingleByteModel(), false), HelpRequest::kShortUsage);
}

// The help for a POSIX shell names every flag with its value, and opens with
// the usage line that the reader of a saved report knows help texts by.
TEST(HelpCheck, ShellHelpShowsEveryFlagAndTheManual) {
  std::string text = CheckHelp({"--help"}).text;
  EXPECT_TRUE(StartsWith(text, kUsageLine));
  for (const char* flag : {"\n  /R from to  ", "\n  /D text     ", "\n  /C case     ", "\n  /N template ",
                           "\n  /T number   ", "\n  /X re to    ", "\n  /L          ", "\n  /S          ",
                           "\n  /U report   ", "\n  /Q          ", "'/?'", "'*.mp3'", "at most 20", "/T comes last",
                           "\nExamples:\n", "\nExit status: 0 "}) {
    EXPECT_NE(text.find(flag), std::string::npos) << flag;
  }
  EXPECT_TRUE(EndsWith(text, "\nThe manual: man quibr (in the source tree: man ./quibr.1)\n"));
  EXPECT_EQ(text.find('\t'), std::string::npos);
  size_t lineStart = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; lineStart = end + 1, end = text.find('\n', lineStart)) {
    EXPECT_LE(end - lineStart, 79u) << text.substr(lineStart, end - lineStart);
  }
}

// The first argument is compared as name text: in a double-byte code page a
// lone lead byte before the end of the argument ends it.
TEST(HelpCheck, ComparesTheFirstArgumentAsNameText) {
  std::string trailingLeadByte = "/?\x83";
  EXPECT_TRUE(CheckHelp({trailingLeadByte}, ModelForCodePage(932, nullptr)).printed);
  EXPECT_FALSE(CheckHelp({trailingLeadByte}, SingleByteModel()).printed);
}

}  // namespace
