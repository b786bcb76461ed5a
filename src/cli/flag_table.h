#ifndef QUIBR_CLI_FLAG_TABLE_H_
#define QUIBR_CLI_FLAG_TABLE_H_

#include "output/output.h"
#include "run/run_options.h"

// What the parser knows of one flag: its letter, how many arguments after it
// are its values, and how it stands beside the others. A flag is "/" and a
// letter, read in any letter case; whatever follows the letter is ignored.
struct FlagRule {
  char letter;           // upper case
  int values;            // the arguments after the flag that are its values
  bool operation;        // takes one of the kMaxOperations slots, in command-line order
  const char* twice;     // refusal when a second one's value arrives, or nullptr
  const char* notWith;   // letters of the flags it may not be combined with
  const char* refusedBeside;  // refusal when one of `notWith` is on the command line too
  // Takes the value at `index` (from 0); false after printing a refusal.
  // For a flag without values, called once with `value` null.
  bool (*take)(const char* value, int index, RunOptions* options, Output& out);
};

// The flag of `letter` (upper case), or nullptr when there is none.
const FlagRule* FindFlag(char letter);

// Every flag, for the readers of a command line beside the parser.
const FlagRule* FlagsBegin();
const FlagRule* FlagsEnd();

#endif  // QUIBR_CLI_FLAG_TABLE_H_
