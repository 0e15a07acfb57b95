// STUB: replaced by the interpreter implementation.
#include "platform/shell/shell.h"
namespace pc {
int Shell::run_line(const std::string&) { return 1; }
int Shell::run_batch(const std::string&, const std::vector<std::string>&) { return 1; }
void Shell::type_ring_at_prompt() {}
Shell& shell() { static Shell s; return s; }
}  // namespace pc
