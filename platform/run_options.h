// The options of a machine run, shared by the runner `pc` and by a DOS program
// started on its own: a table of options (easy to extend), their parsing, and
// the set-up of a fresh machine from them.
//
// Options are "--name VALUE" or "--name=VALUE" and may stand anywhere among
// the other words; "--" ends the options and every word after it is taken as
// it is. Words that are not options are kept in order (the runner's command
// and its command line; a program's command tail).
#pragma once
#include <string>
#include <vector>

namespace pc {

// Where an option may be given.
enum OptionScope : unsigned {
  kScopeDrive = 1u << 0,    // pc make-drive
  kScopeMachine = 1u << 1,  // every machine run: drives, script, faults, environment
  kScopeCommand = 1u << 2,  // a run of one command line (pc win, pc dos, a program)
  kScopeProgram = 1u << 3,  // a program started on its own
  kScopeRunner = 1u << 4,   // a machine run of the runner pc (boot, win, dos)
};

struct DriveOption {
  char letter = 'C';
  std::string value;  // a host folder; for A: and B: also none, not-ready, flaky, flaky:DIR
};

struct EnvOption {
  std::string name;   // UTF-8 as given
  std::string value;
  bool unset = false;  // "--env NAME="
};

struct RunOptions {
  std::vector<DriveOption> drives;
  std::string script_path;
  std::string shots_dir;
  std::vector<EnvOption> env;
  long fail_rename = 0;                // 0: no rename fails
  std::vector<std::string> fail_copy;  // file names, UTF-8 as given
  bool disk_full = false;
  long disk_free = -1;                 // bytes the files may still grow by; -1: no limit
  long power_cut = 0;                  // 0: the power holds
  bool command_shots = false;          // a screenshot as each command line starts
  bool no_mouse = false;               // no mouse at all: a loaded driver finds none
  long xms_kb = -1;                    // extended memory in KB, 0 no XMS driver; -1 the default
  std::string video = "vga";           // the video card (parse_video_card names)
  std::string cd;                      // DOS path, UTF-8 as given
  std::string config = "base";
  bool installed = false;              // make-drive --installed: the product installed on it
  bool in_windows = false;             // a program on its own, as in a DOS window
  bool window = false;                 // --window: the run shows in a window
  std::string window_link;             // set by the runner: the window's shared memory
  std::vector<std::string> words;      // what is not an option, in order
};

// Parses the arguments for the scopes given. False, with a message, on an
// unknown option, an option outside the scopes, or a malformed value.
bool parse_run_options(const std::vector<std::string>& args, unsigned scopes, RunOptions& out,
                       std::string& error);

// One line per option of the scopes: "  --name VALUE  what it does".
std::string run_options_help(unsigned scopes);

// Which DOS the machine starts in.
enum class RunMode {
  RealMode,    // real-mode DOS of Windows 98: winbootdir set, windir not
  DosWindow,   // a DOS window of Windows: windir set as well
};

// The environment real-mode DOS of Windows 98 starts with, and a DOS window
// of Windows: COMSPEC, PATH, winbootdir, and windir in a DOS window.
void set_default_environment(RunMode mode);

// A fresh machine from the options: the drives mapped (C: required), the
// faults, the default environment with the --env changes applied after it,
// C:\ current (or the --cd folder), the script parsed, the window joined
// when window_link names one. False, with a message for the person who gave
// the options, on bad input.
bool set_up_machine(const RunOptions& options, RunMode mode, std::string& error);

}  // namespace pc
