#ifndef QUIBR_CLI_ARGUMENT_PARSER_H_
#define QUIBR_CLI_ARGUMENT_PARSER_H_

#include "output/output.h"
#include "run/run_options.h"

// Reads the arguments after the program's own name into `options` and
// applies the end checks. True when they describe a run; otherwise exactly
// one refusal has been printed.
bool ParseArguments(int argc, char** argv, RunOptions* options, Output& out);

#endif  // QUIBR_CLI_ARGUMENT_PARSER_H_
