// The disk scanner stand-in: it only records how it was started.
#include "platform/shell/programs.h"
#include "platform/shell/shell_internal.h"

namespace pc {

int stand_in_scandisk(const ProgramArgs& args) {
  std::string tail = shell_detail::strip_trailing(shell_detail::strip_leading_blanks(args.tail));
  shell_detail::say(tail.empty() ? "ScanDisk" : "ScanDisk " + tail);
  return 0;
}

}  // namespace pc
