#include "common/windows_folder.h"

#include <cstring>

namespace {

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Characters of a plain DOS name that mean nothing to the command interpreter.
bool plain_char(char c) {
  return letter(c) || (c >= '0' && c <= '9') || (c != '\0' && std::strchr("_-~!#$'()@{}`", c));
}

// One name or name.ext of 1 to 8 and 1 to 3 plain characters; advances p to
// the character after it.
bool component(const char*& p) {
  int name = 0;
  while (plain_char(*p)) ++name, ++p;
  if (name < 1 || name > 8) return false;
  if (*p != '.') return true;
  ++p;
  int ext = 0;
  while (plain_char(*p)) ++ext, ++p;
  return ext >= 1 && ext <= 3;
}

}  // namespace

int windows_folder_limit(Program program) { return program == Program::Boot ? 12 : 29; }

int check_windows_folder(const char* folder, Program program) {
  if (!folder) return 0;
  const std::size_t limit = static_cast<std::size_t>(windows_folder_limit(program));
  if (strnlen(folder, limit + 1) > limit) return 0;
  if (!letter(folder[0]) || folder[1] != ':' || folder[2] != '\\') return 0;
  const char* p = folder + 3;
  for (;;) {
    if (!component(p)) return 0;
    if (*p == '\0') return 1;
    if (*p != '\\') return 0;
    ++p;
  }
}
