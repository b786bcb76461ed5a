#ifndef QUIBR_CLI_HELP_H_
#define QUIBR_CLI_HELP_H_

#include "output/output.h"
#include "rewrite/char_model.h"

// What the command line asks for before any parse.
enum class HelpRequest {
  kNone,          // a command line for the parser
  kShortUsage,    // no arguments
  kDetailedHelp,  // "/?" first, whatever follows
  kShellHelp,     // where the shell expands wildcards: "--help" first, or "-h" alone
  kVersion,       // where the shell expands wildcards: "--version" first
};

// Reads the first argument as name text. "/?" and no arguments ask for the
// two help texts that both builds share; "--help", "--version" and a lone
// "-h" count only where the shell expands wildcards (`shellExpandsWildcards`),
// and elsewhere are left to the parser like any other value. "-h" beside
// other arguments is a pattern: with a flag it can be one.
HelpRequest FindHelpRequest(int argc, char** argv, const CharModel& model, bool shellExpandsWildcards);

// Prints the help text of `request` (after the banner): the usage head with
// the short notes or the detailed help, or the whole help for a POSIX shell.
// Prints nothing for kNone and kVersion.
void PrintHelp(HelpRequest request, Output& out);

#endif  // QUIBR_CLI_HELP_H_
