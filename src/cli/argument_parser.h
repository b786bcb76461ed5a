#ifndef QUIBR_CLI_ARGUMENT_PARSER_H_
#define QUIBR_CLI_ARGUMENT_PARSER_H_

#include <string>

#include "output/output.h"
#include "run/run_options.h"

// The flags of `letters` (upper case) as the refusal of one operation too
// many names them: "/R and /D", "/R, /D and /C".
std::string OperationFlagList(const std::string& letters);

// Reads the arguments after the program's own name into `options` and
// applies the end checks. True when they describe a run; otherwise exactly
// one refusal has been printed.
//
// Where the shell expands wildcards (`shellExpandsWildcards`), three more
// rules hold: an argument that begins with "/" and holds another "/" is a
// value (an absolute path; no flag holds a second slash); a "--" where no
// flag awaits its value ends the flags, so that every argument after it is a
// pattern; and a command line with more than one pattern, most likely a
// pattern that the shell expanded, is refused as the last end check.
bool ParseArguments(int argc, char** argv, bool shellExpandsWildcards, RunOptions* options, Output& out);

#endif  // QUIBR_CLI_ARGUMENT_PARSER_H_
