#ifndef QUIBR_CLI_HELP_H_
#define QUIBR_CLI_HELP_H_

#include "output/output.h"
#include "rewrite/char_model.h"

// Without arguments prints the usage head and the short notes; when the
// first argument is exactly "/?" prints the usage head and the detailed help,
// ignoring whatever follows. Where the shell expands wildcards
// (`shellExpandsWildcards`), a first argument "--help" asks for the detailed
// help too, and "--version" for the banner alone, which is already printed,
// so nothing more is. True when such a request was answered; otherwise
// prints nothing and the arguments are left to the parser.
bool PrintHelpIfRequested(int argc, char** argv, const CharModel& model, bool shellExpandsWildcards,
                          Output& out);

#endif  // QUIBR_CLI_HELP_H_
