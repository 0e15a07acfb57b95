// A machine run across processes. Each DOS program is its own host executable
// that links the platform; the program that starts it writes the machine state
// to a file named in the child's environment (KPC_STATE), waits, and reads the
// state back. The child takes the state over before its global objects are
// built and hands it back after they are destroyed. Every run ends with an
// explicit reason; a host failure is never mistaken for a DOS exit code.
#pragma once
#include <functional>
#include <string>

namespace pc {

// PowerOff: the window of a person's run was closed. PowerCut: the injected
// power failure before a change to a drive.
enum class EndReason { None, Exit, Int18, Idle, HostFailure, PowerOff, PowerCut };

const char* end_reason_name(EndReason r);

struct ChildResult {
  EndReason reason = EndReason::HostFailure;
  int exit_code = 0;
  std::string detail;  // host failure: what went wrong
};

// The host executable of a project program (kobatre, kobat, setup,
// pc-testprog), found beside the running executable; empty when missing.
std::string find_program_executable(const std::string& name);

// Runs a project program as a child process with the machine handed over and
// back. The machine afterwards holds what the child left.
ChildResult run_child(const std::string& host_exe);

// Ends the whole machine run from anywhere (int 18h, idle, a host failure, or
// a child that ended so): a child process hands the state back with the
// reason and stops at once; the top-level runner calls its finisher.
[[noreturn]] void end_machine_run(EndReason reason, const std::string& detail = "");

// The top-level runner's last words before the process ends.
void set_run_finisher(std::function<void(EndReason, const std::string&)> finisher);

// True in a process that was started with a handed-over machine.
bool is_child_process();

// The program end: records the exit code; the state is handed back after the
// global objects are destroyed.
void note_program_exit(int code);

}  // namespace pc
