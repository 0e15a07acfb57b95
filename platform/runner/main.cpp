// pc: the stand-in PC's runner. `pc make-drive DIR` makes a fresh Windows 98
// drive, `pc boot` starts the machine from C:\AUTOEXEC.BAT up to Windows, and
// `pc win CMDLINE` / `pc dos CMDLINE` run one command line in a DOS window of
// Windows or in real-mode DOS. The README describes the options and the
// transcript the runs print.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/runner/commands.h"
#include "platform/window/open.h"

namespace pc::runner {

int fail(int status, const std::string& message) {
  machine().transcript.error(message);
  return status;
}

namespace {

struct Command {
  const char* name;
  const char* args;
  unsigned scopes;
  int (*run)(const RunOptions& opts);
  const char* help;
};

int run_boot(const RunOptions& o) { return boot(o); }
int run_win(const RunOptions& o) { return command(o, RunMode::DosWindow); }
int run_dos(const RunOptions& o) { return command(o, RunMode::RealMode); }

constexpr Command kCommands[] = {
    {"make-drive", "DIR", kScopeDrive, make_drive,
     "makes a fresh Windows 98 drive C: in host folder DIR"},
    {"make-medium", "DIR", 0, make_medium,
     "makes an installation medium in host folder DIR"},
    {"boot", "", kScopeMachine | kScopeRunner, run_boot,
     "runs C:\\AUTOEXEC.BAT in real-mode DOS, then starts Windows"},
    {"win", "CMDLINE...", kScopeMachine | kScopeCommand | kScopeRunner, run_win,
     "runs a command line in a DOS window of Windows"},
    {"dos", "CMDLINE...", kScopeMachine | kScopeCommand | kScopeRunner, run_dos,
     "runs a command line in real-mode DOS"},
};

std::string usage() {
  std::string out = "usage: pc COMMAND [OPTIONS]\n\ncommands:\n";
  for (const auto& c : kCommands) {
    std::string left = std::string("  ") + c.name + " " + c.args;
    if (left.size() < 24) left.resize(24, ' ');
    out += left + c.help + "\n";
  }
  out += "\noptions of make-drive:\n" + run_options_help(kScopeDrive);
  out += "\noptions of boot, win and dos:\n" + run_options_help(kScopeMachine | kScopeRunner);
  out += "\noptions of win and dos:\n" + run_options_help(kScopeCommand);
  return out;
}

}  // namespace
}  // namespace pc::runner

int main(int argc, char** argv) {
  using namespace pc::runner;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(usage().c_str(), stdout);
    return kStatusBadInput;
  }
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    std::fputs(usage().c_str(), stdout);
    return kStatusOk;
  }
  for (const auto& c : kCommands) {
    if (args[0] != c.name) continue;
    pc::RunOptions opts;
    std::string error;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (!pc::parse_run_options(rest, c.scopes, opts, error)) return fail(kStatusBadInput, error);
    std::string note;
    if (opts.window && !pc::window::open_window(opts, note))
      std::fprintf(stderr, "pc: %s\n", note.c_str());
    return c.run(opts);
  }
  return fail(kStatusBadInput, "unknown command '" + args[0] + "' (try pc help)");
}
