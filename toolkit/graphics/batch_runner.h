// Ends the program so that the command interpreter runs a command after it:
// the command goes into the hidden batch file _.bat in the current folder,
// and the keys "_" and Enter wait in the keyboard buffer to start it.
#pragma once
#include <cstdint>

// _.bat, in text mode, five lines:
//   "@ cls "
//   "@ cd " dir
//   "@  " command
//   "@ cd " the folder current at the call
//   "@  " after        (no line end)
// then hidden (and only hidden), the two keys queued, graphics closed and the
// program ended with exit code 0. Returns 0, and changes nothing, when _.bat
// cannot be written; otherwise it does not return. A null text counts as "".
std::int16_t exit_and_run(const char* after, const char* dir, const char* command);
