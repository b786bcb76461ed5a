#include "cli/program.h"

#include "cli/argument_parser.h"
#include "cli/help.h"
#include "cli/program_version.h"
#include "run/rename_run.h"

int RunProgram(Platform& platform, int argc, char** argv, Output& out) {
  Print(out, "Quibrel Renamer v%s\n\n", {Text(kProgramVersion)});
  if (PrintHelpIfRequested(argc, argv, platform.NameModel(), out)) return 0;
  RunOptions options;
  if (!ParseArguments(argc, argv, &options, out)) return 0;
  return RunRename(options, platform, out);
}
