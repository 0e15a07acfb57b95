// pc win CMDLINE... / pc dos CMDLINE...: one command line, typed at the prompt
// of a DOS window of Windows or of real-mode DOS, then whatever it left in the
// keyboard ring.
#include <optional>

#include "platform/charset.h"
#include "platform/machine.h"
#include "platform/runner/commands.h"
#include "platform/session.h"
#include "platform/shell/shell.h"

namespace pc::runner {

int command(const RunOptions& opts, RunMode mode) {
  std::string line;
  for (const auto& w : opts.words) line += (line.empty() ? "" : " ") + w;
  if (line.empty()) return fail(kStatusBadInput, "no command line given");
  std::optional<std::string> dos_line = utf8_to_gb2312(line);
  if (!dos_line) return fail(kStatusBadInput, "the command line has characters DOS cannot hold");

  std::string error;
  if (!set_up_machine(opts, mode, error)) return fail(kStatusBadInput, error);
  shell().run_line(*dos_line);
  shell().type_ring_at_prompt();
  end_machine_run(EndReason::Exit);
}

}  // namespace pc::runner
