// The names and switches of a command that takes only simple switches (copy,
// del, deltree): the names in order, the switches it was given.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pc::shell_detail {

struct CommandWords {
  bool ok = false;                    // false after a message was said
  std::vector<std::string> names;     // the words that are no switches
  std::vector<std::string> switches;  // switch names in lower case, as given
  bool has(std::string_view name) const;
};

// A switch not among `known` is reported ("Invalid switch - /X") as soon as
// it is met, a command without names after all words ("Required parameter
// missing"); either leaves ok false.
CommandWords split_command_words(const std::vector<std::string>& words, std::initializer_list<std::string_view> known);

}  // namespace pc::shell_detail
