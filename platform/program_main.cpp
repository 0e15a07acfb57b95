// The main routine of every DOS program. The program is its own host
// executable; it finds its machine before any of its global objects is built
// and leaves it after the last of them is destroyed, as a DOS program's run
// time would:
//
// - Started by the runner (KPC_STATE names the parent's state file): the
//   machine is loaded from that file by a constructor function of the highest
//   priority, and written back with the reason Exit and the program's exit
//   code by a destructor function that runs after the C++ static destructors.
// - Started on its own: the command line takes the runner's options (--drive,
//   --script, --env, --cd, --in-windows...); the rest is the command tail. A
//   fresh machine is set up from them and the program prints the transcript
//   the runner would: its run line, its events and its exit line.
//
// The code here runs outside the dynamic initialisation of the program, so it
// keeps no global object with a constructor or destructor.
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/machine.h"
#include "platform/run_options.h"
#include "platform/session.h"
#include "platform/session_child.h"

int program_main();

namespace {

bool started_alone = false;

// The DOS name a program started on its own has: its host name cut to 8.3.
std::string dos_program_name(const char* argv0) {
  std::string name = argv0 ? argv0 : "PROGRAM";
  std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  std::string out;
  for (char c : name) {
    if (out.size() == 8 || c == '.') break;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return (out.empty() ? std::string("PROGRAM") : out) + ".EXE";
}

[[noreturn]] void bad_input(const std::string& message) {
  pc::machine().transcript.error(message);
  std::_Exit(2);
}

void start_alone(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  pc::RunOptions opts;
  std::string error;
  if (!pc::parse_run_options(args, pc::kScopeMachine | pc::kScopeCommand | pc::kScopeProgram, opts,
                             error))
    bad_input(error);
  if (!pc::set_up_machine(opts, opts.in_windows ? pc::RunMode::DosWindow : pc::RunMode::RealMode,
                          error))
    bad_input(error);

  std::string tail;
  for (const auto& w : opts.words) tail += " " + w;
  std::optional<std::string> dos_tail = pc::utf8_to_gb2312(tail);
  if (!dos_tail) bad_input("the command tail has characters DOS cannot hold");

  pc::Machine& m = pc::machine();
  std::string dir = m.fs.current_dir();
  m.program_path = dir + (dir.size() > 0 && dir.back() == '\\' ? "" : "\\") + dos_program_name(argv[0]);
  m.command_tail = *dos_tail;
  started_alone = true;
  m.transcript.run(m.program_path);
}

__attribute__((constructor(101))) void take_over_machine_at_start(int argc, char** argv, char**) {
  const char* state = std::getenv("KPC_STATE");
  if (state && *state) {
    std::string error;
    if (!pc::take_over_machine(state, error)) {
      // The parent still finds "none" in its file: a host failure.
      pc::machine().transcript.error(error);
      std::_Exit(3);
    }
    return;
  }
  start_alone(argc, argv);
}

__attribute__((destructor(101))) void hand_back_machine_at_end() {
  if (pc::is_child_process()) {
    if (!pc::hand_back_machine(pc::EndReason::Exit, "")) std::_Exit(3);
    return;
  }
  if (!started_alone) return;
  pc::Machine& m = pc::machine();
  m.flush_screen_text();
  m.fs.close_all();
  m.transcript.exit(pc::recorded_exit_code(), m.program_path);
  m.speaker.stop_sounding();
}

}  // namespace

int main() {
  pc::note_program_exit(program_main());
  return 0;
}
