/*
 * Sorts a command's words into names and lower-case switches in one pass and stops at the first
 * unknown switch, so callers must test ok before using either list.
 */
#include "platform/shell/command_words.h"

#include <algorithm>

#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

bool CommandWords::has(std::string_view name) const {
  return std::find(switches.begin(), switches.end(), name) != switches.end();
}

CommandWords split_command_words(const std::vector<std::string>& words, std::initializer_list<std::string_view> known) {
  CommandWords out;
  for (const auto& w : words) {
    if (!is_switch(w)) {
      out.names.push_back(w);
      continue;
    }
    std::string s = switch_name(w);
    // The name is already in lower case here, so known needs lower-case entries.
    if (std::find(known.begin(), known.end(), s) == known.end()) {
      say("Invalid switch - " + w);
      return out;
    }
    out.switches.push_back(s);
  }
  if (out.names.empty()) {
    say("Required parameter missing");
    return out;
  }
  out.ok = true;
  return out;
}

}  // namespace pc::shell_detail
