/*
 * Joins the platform layer to the program proper. The arguments are prepared first, then one
 * Output is filled from the platform's answers, and RunProgram prints through it and gives the
 * exit status.
 */
#include <cstdio>
#include <memory>

#include "cli/program.h"
#include "output/output.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  std::unique_ptr<Platform> platform = SystemPlatform();
  platform->PrepareArguments(argc, argv);

  // Output gathers its own blocks; the stream's buffer would only split them.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Output out;
  out.stream = stdout;
  out.errorStream = stderr;
  out.write = WriteToStandardOutput;
  out.writeFoundNoReader = WriteFoundNoReader;
  ReserveOutputBlock(out);
  out.interactive = platform->StandardOutputIsTerminal();
  out.utf8 = platform->NameModel().charSet == CharSet::kUtf8;
  out.highControls = platform->HighBytesAreControls();

  platform->CatchSignals();
  int status = RunProgram(*platform, argc, argv, out);
  // Redirected output can still hold part of a block here; it has to go out before the next call,
  // which may end the process.
  FlushOutput(out);
  platform->EndIfStopRequested();
  return status;
}
