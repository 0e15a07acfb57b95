// Folder built-ins: md, rd, cd and the change of the current drive.
#include <cctype>

#include "platform/machine.h"
#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

namespace {

// Implements the drive and folder commands as thin layers over the machine's file system: each
// calls it, turns its error code into a DOS message and returns 0 or 1. The current drive and
// folders live in the file system, so nothing is kept here.
bool is_drive_spec(const std::string& w) {
  return w.size() == 2 && w[1] == ':' && std::isalpha(static_cast<unsigned char>(w[0]));
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which char
// can hold for letters above 127.
char upper_letter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

int change_drive(char letter) {
  auto& fs = machine().fs;
  char l = upper_letter(letter);
  int err = fs.set_current_drive(l);
  if (err == dos::kOk) return 0;
  if (err == dos::kNotReady)
    say(std::string("Not ready reading drive ") + l);
  else
    say("Invalid drive");
  return 1;
}

int builtin_cd(const std::vector<std::string>& words) {
  auto& fs = machine().fs;
  if (words.empty()) {
    say(fs.current_dir());
    return 0;
  }
  // Long names with blanks may be given without quotes.
  std::string target = words[0];
  // "cd my folder" arrives as two words and is joined to "my folder"; a run of blanks comes back
  // as one.
  for (std::size_t i = 1; i < words.size(); ++i) target += " " + words[i];
  // A drive alone only shows that drive's current folder; it changes nothing.
  if (is_drive_spec(target)) {
    if (!fs.drive_mapped(upper_letter(target[0]))) {
      say("Invalid drive");
      return 1;
    }
    say(fs.current_dir(upper_letter(target[0])));
    return 0;
  }
  if (fs.change_dir(target) != dos::kOk) {
    say("Invalid directory");
    return 1;
  }
  return 0;
}

int builtin_md(const std::vector<std::string>& words) {
  if (words.empty()) {
    say("Required parameter missing");
    return 1;
  }
  int status = 0;
  // Every name is tried, and one failure is enough for status 1.
  for (const auto& w : words) {
    if (machine().fs.make_dir(w) != dos::kOk) {
      say("Unable to create directory");
      status = 1;
    }
  }
  return status;
}

int builtin_rd(const std::vector<std::string>& words) {
  if (words.empty()) {
    say("Required parameter missing");
    return 1;
  }
  int status = 0;
  for (const auto& w : words) {
    int err = machine().fs.remove_dir(w);
    if (err == dos::kOk) continue;
    status = 1;
    // Has its own message because the folder may well exist and be empty.
    if (err == dos::kCurrentDirectory) {
      say("Attempt to remove current directory - " + w);
    } else {
      say("Invalid path, not directory,");
      say("or directory not empty");
    }
  }
  return status;
}

}  // namespace pc::shell_detail
