// The child's side of the hand-over, for the main routine of the DOS programs
// (program_main.cpp): take the machine over from the state file the parent
// named, and hand it back with the reason the program ended for.
#pragma once
#include <string>

#include "platform/session.h"

namespace pc {

// Loads the machine from the parent's state file; from then on this process
// is a child. False, with a message, when the file cannot be read.
bool take_over_machine(const std::string& state_path, std::string& error);
// Flushes the screen line, closes the program's files and writes the machine
// with the reason, the code recorded by note_program_exit and the detail into
// the parent's state file. False when the file cannot be written.
bool hand_back_machine(EndReason reason, const std::string& detail);
// The exit code recorded by note_program_exit (0 until then).
int recorded_exit_code();

}  // namespace pc
