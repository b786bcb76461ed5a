#include "cli/help.h"

#include "output/report_lines.h"

namespace {

void PrintUsageHead(Output& out) {
  Print(out, LineText(LineKind::kUsage));
  Print(out,
        "  /R\tReplace the matching part of the filename\n"
        "  /D\tDelete the matching part of the filename\n"
        "  /T\tTruncate to specified number of letters\n\n");
}

void PrintShortNotes(Output& out) {
  Print(out, "Note: The T-flag can only be specified once\n\n");
  Print(out, "Example usage:\n");
  Print(out, " quibr /R a o *.mp3\n quibr /D hello /T 10 *\n");
  Print(out, "\nUse the flag /? for more details\n");
}

void PrintDetailedHelp(Output& out) {
  Print(out, "/R and /D\n");
  Print(out, " The order of these flags is specified by the order in the command line.\n");
  Print(out, " As apposed to /T, these flags will touch the extension.\n");
  Print(out, " Both these flags are case sensitive.\n");
  Print(out, " If you want to input a string with a space, use \"\" around it.\n\n");
  Print(out, "/T\n");
  Print(out, " This flag can only be specified once.\n");
  Print(out, " The truncation length is the whole filename including extension,\n");
  Print(out, " but it will leave the extension intact.\n\n");
  Print(out, "Examples:\n");
  Print(out, " quibr /R a o *.mp3\n");
  Print(out, " Tovarn.mp3 -> Tovorn.mp3\n");
  Print(out, " \n");
  Print(out, " quibr /D hello /T 10 *\n");
  Print(out, " hello_read_this_file_first.txt -> _read_.txt\n");
}

}  // namespace

bool PrintHelpIfRequested(int argc, char** argv, const CharModel& model, bool shellExpandsWildcards,
                          Output& out) {
  bool noArguments = argc <= 1;
  if (!noArguments) {
    if (shellExpandsWildcards && NameTextsEqual(model, argv[1], "--version")) return true;
    bool asksForHelp = NameTextsEqual(model, argv[1], "/?") ||
                       (shellExpandsWildcards && NameTextsEqual(model, argv[1], "--help"));
    if (!asksForHelp) return false;
  }
  PrintUsageHead(out);
  if (noArguments) {
    PrintShortNotes(out);
  } else {
    PrintDetailedHelp(out);
  }
  return true;
}
