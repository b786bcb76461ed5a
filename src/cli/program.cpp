/*
 * Turns one command line into an exit status. RunCommandLine goes through help, the check of the
 * arguments, the parse and the regexes, and the first stage that settles the matter ends it with a
 * RunOutcome. Only a command line that passes them all reaches the rename or the undo.
 * ExitStatusOf then maps the outcome to a number by the platform's rule.
 */
#include "cli/program.h"

#include <memory>
#include <string>
#include <vector>

#include "cli/argument_parser.h"
#include "cli/help.h"
#include "cli/program_version.h"
#include "output/report_lines.h"
#include "run/entry_rewrite.h"
#include "run/rename_run.h"
#include "run/undo_run.h"

namespace {

// Compiles each /X once, before any entry is touched; false after the
// refusal of the first that cannot be used. `prepared` keeps them for the run.
bool PrepareRegexes(RunOptions& options, const Platform& platform,
                    std::vector<std::unique_ptr<RegexOperation>>& prepared, Output& out) {
  for (int i = 0; i < options.operationCount; ++i) {
    RenameOperation& operation = options.operations[i];
    if (operation.kind != OperationKind::kRegex) continue;
    // Each object is allocated on its own, so the addresses already stored in earlier operations
    // stay valid when the vector grows.
    prepared.push_back(std::make_unique<RegexOperation>());
    if (!PrepareRegexOperation(operation.search, operation.replacement, Utf8ConversionOf(platform),
                               *prepared.back(), out)) {
      return false;
    }
    operation.regex = prepared.back().get();
  }
  return true;
}

int ExitStatusOf(RunOutcome outcome, ExitStatusRule rule) {
  // Under this rule a lost report gives 1 as well, while a refused command line, 2 under the other
  // rule, gives 0.
  if (rule == ExitStatusRule::kZeroButForMemory) {
    return outcome == RunOutcome::kOutOfMemory || outcome == RunOutcome::kReportLost ? 1 : 0;
  }
  switch (outcome) {
    case RunOutcome::kDone:
      return 0;
    case RunOutcome::kNotAllDone:
    case RunOutcome::kOutOfMemory:
    case RunOutcome::kReportLost:
      return 1;
    case RunOutcome::kRefused:
      return 2;
  }
  // The switch has no default, so that a compiler can warn of an enumerator without a case; this
  // line serves a value that none of the cases names.
  return 1;
}

RunOutcome RunCommandLine(Platform& platform, int argc, char** argv, Output& out) {
  bool shellExpandsWildcards = platform.ShellExpandsWildcards();
  HelpRequest help = FindHelpRequest(argc, argv, platform.NameModel(), shellExpandsWildcards);
  // The version line alone, as POSIX tools print it; every other command
  // line starts with the banner.
  if (help == HelpRequest::kVersion) {
    Print(out, "quibr %s\n", {Text(kProgramVersion)});
    return RunOutcome::kDone;
  }
  Print(out, LineText(LineKind::kBanner), {Text(kProgramVersion)});
  if (help != HelpRequest::kNone) {
    PrintHelp(help, out);
    return RunOutcome::kDone;
  }
  // Stands after the help, which needs only the first argument, and before the parse, whose
  // messages would otherwise come from altered text.
  if (!platform.ArgumentsHeldExactly()) {
    Print(out, LineText(LineKind::kArgumentNotShown));
    return RunOutcome::kRefused;
  }
  RunOptions options;
  if (!ParseArguments(argc, argv, shellExpandsWildcards, &options, out)) return RunOutcome::kRefused;
  // Owns what the operations' `regex` pointers refer to, so it has to live until the run returns.
  std::vector<std::unique_ptr<RegexOperation>> regexes;
  if (!PrepareRegexes(options, platform, regexes, out)) return RunOutcome::kRefused;
  // Printed only once nothing above can refuse the command line any more, so a refusal never
  // follows a preview line.
  if (options.listOnly) Print(out, LineText(LineKind::kPreview));
  if (options.noNeedLeftOut) Print(out, LineText(LineKind::kQuiet));
  if (options.undoReport != nullptr) {
    std::string bannerLine = BannerLine(kProgramVersion);
    return RunUndo(options, bannerLine.c_str(), platform, out);
  }
  return RunRename(options, platform, out);
}

}  // namespace

int RunProgram(Platform& platform, int argc, char** argv, Output& out) {
  return ExitStatusOf(RunCommandLine(platform, argc, argv, out), platform.StatusRule());
}
