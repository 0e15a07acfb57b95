// Programs on the drive. A program file's first bytes name the program it
// stands for: "KPC-PROGRAM <name>" up to the line end. The Windows tools are
// stand-ins inside the platform (xcopy, deltree, regedit, scandisk, mouse);
// the project's own programs are host executables beside the runner.
#pragma once
#include <string>
#include <vector>

namespace pc {

// The marker text a fixture writes into a program file.
std::string program_marker(const std::string& name);
// The name a program file stands for; empty when the file holds no marker.
std::string program_name_of(const std::string& dos_path);

// A stand-in gets its argument words (switches split off: "vuduser3/y" gives
// "vuduser3" and "/y") and the raw tail, and returns its exit code.
struct ProgramArgs {
  std::string path;  // full DOS path of the program file
  std::string tail;  // the command line after the name, as typed
  std::vector<std::string> words;
};
using StandIn = int (*)(const ProgramArgs& args);
// The stand-in for a name, or null.
StandIn find_stand_in(const std::string& name);

// Starts a program file: a stand-in in this process, a project program as a
// child; run and exit events go to the transcript. Returns the exit code.
int start_program(const ProgramArgs& args);

// Stand-ins, one file each.
int stand_in_xcopy(const ProgramArgs& args);
int stand_in_deltree(const ProgramArgs& args);
int stand_in_regedit(const ProgramArgs& args);
int stand_in_scandisk(const ProgramArgs& args);
int stand_in_mouse(const ProgramArgs& args);

}  // namespace pc
