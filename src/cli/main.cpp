#include <cstdio>

#include "cli/argument_parser.h"
#include "cli/help.h"
#include "cli/program_version.h"
#include "output/output.h"
#include "platform/platform.h"
#include "rewrite/char_model.h"
#include "run/rename_run.h"

int main(int argc, char** argv) {
  PrepareConsoleCodePage();
  for (int i = 0; i < argc; ++i) ConvertArgumentToConsoleCodePage(argv[i]);

  SystemCodePage page = QuerySystemCodePage();
  CharModel model = ModelForCodePage(page.number, page.doubleByte ? page.leadBytes : nullptr);

  // Output gathers its own blocks; the stream's buffer would only split them.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Output out;
  out.stream = stdout;
  out.interactive = StandardOutputIsTerminal();
  out.utf8 = model.charSet == CharSet::kUtf8;

  Print(out, "Quibrel Renamer v%s\n\n", {Text(kProgramVersion)});
  int status = 0;
  if (!PrintHelpIfRequested(argc, argv, model, out)) {
    RunOptions options;
    if (ParseArguments(argc, argv, &options, out)) status = RunRename(options, model, out);
  }
  FlushOutput(out);
  return status;
}
