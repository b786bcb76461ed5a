#ifndef QUIBR_CLI_PROGRAM_H_
#define QUIBR_CLI_PROGRAM_H_

#include "output/output.h"
#include "platform/platform.h"

// The whole program once its arguments are in the console's code page: the
// banner, the help check, the parse and the run, all printed to `out`.
// Returns the process's exit status, by the platform's rule (a request to
// stop ends the process by its own afterwards).
int RunProgram(Platform& platform, int argc, char** argv, Output& out);

#endif  // QUIBR_CLI_PROGRAM_H_
