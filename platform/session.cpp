// STUB: replaced by the session implementation.
#include "platform/session.h"
#include <cstdlib>
namespace pc {
const char* end_reason_name(EndReason) { return "none"; }
std::string find_program_executable(const std::string&) { return ""; }
ChildResult run_child(const std::string&) { return {}; }
void end_machine_run(EndReason, const std::string&) { std::_Exit(3); }
void set_run_finisher(std::function<void(EndReason, const std::string&)>) {}
bool is_child_process() { return false; }
void note_program_exit(int) {}
}  // namespace pc
