// The command interpreter, as COMMAND.COM takes its command lines: built-ins
// (copy, del, ren, dir, type, md, rd, cd, cls, echo, attrib, set, path,
// prompt, pause, rem, call, lh, and in batch files goto, if, shift), drive changes,
// programs found with or without extension through PATH, batch files, the
// switches and redirections glued to names, and the prompt that types what
// waits in the keyboard ring. It runs inside the emulated DOS, so a drive or
// folder change that a command makes carries over to whoever ran it.
#pragma once
#include <string>
#include <vector>

namespace pc {

class Shell {
 public:
  // One command line; returns its exit status (a program's exit code, 0 for a
  // built-in that worked, 1 for one that failed or a command not found).
  // Every line run is an exec event of the transcript.
  int run_line(const std::string& line);
  // A batch file with its parameters: %0 is the batch file itself as named,
  // params are %1 and on.
  int run_batch(const std::string& path, const std::vector<std::string>& params);
  // The prompt: takes what waits in the keyboard ring, line by line up to
  // each Enter, and runs the lines; the rest is dropped.
  void type_ring_at_prompt();
};

// The command interpreter of the machine.
Shell& shell();

}  // namespace pc
