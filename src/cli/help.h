#ifndef QUIBR_CLI_HELP_H_
#define QUIBR_CLI_HELP_H_

#include "output/output.h"
#include "rewrite/char_model.h"

// Without arguments prints the usage head and the short notes; when the
// first argument is exactly "/?" prints the usage head and the detailed help,
// ignoring whatever follows. True when a help text was printed; otherwise
// prints nothing and the arguments are left to the parser.
bool PrintHelpIfRequested(int argc, char** argv, const CharModel& model, Output& out);

#endif  // QUIBR_CLI_HELP_H_
