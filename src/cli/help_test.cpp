#include "cli/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HelpResult {
  bool printed;
  std::string text;
};

HelpResult CheckHelp(std::vector<std::string> arguments, const CharModel& model = SingleByteModel(),
                     bool shellExpandsWildcards = true) {
  arguments.insert(arguments.begin(), "quibr");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  Output out;
  bool printed =
      PrintHelpIfRequested(static_cast<int>(argv.size()), argv.data(), model, shellExpandsWildcards, out);
  return HelpResult{printed, out.pending};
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
  EXPECT_EQ(help.text, CheckHelp({"/?"}).text);
  HelpResult version = CheckHelp({"--version", "/D", "x", "*"});
  EXPECT_TRUE(version.printed);
  EXPECT_EQ(version.text, "");  // the banner, printed before, is the answer

  for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
           {"-h"}, {"-help"}, {"--HELP"}, {"--helpx"}, {"--version2"}, {"*", "--help"}, {"/D", "--version"}}) {
    HelpResult result = CheckHelp(arguments);
    EXPECT_FALSE(result.printed) << arguments[0];
    EXPECT_EQ(result.text, "") << arguments[0];
  }
  for (const char* option : {"--help", "--version"}) {
    HelpResult onWindows = CheckHelp({option}, SingleByteModel(), false);
    EXPECT_FALSE(onWindows.printed) << option;
    EXPECT_EQ(onWindows.text, "") << option;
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
