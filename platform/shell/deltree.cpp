// The deltree stand-in: removes files and folders with everything inside,
// hidden, system and read-only ones included, wildcards allowed. Without /y
// it asks before each one. A name that matches nothing is no error; the exit
// code is 1 only when something could not be removed.
#include <cctype>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/shell/command_words.h"
#include "platform/shell/programs.h"
#include "platform/shell/shell_internal.h"

namespace pc {

namespace {

using namespace shell_detail;

constexpr std::uint8_t kAll = FA_HIDDEN | FA_SYSTEM | FA_DIREC;

bool confirm(const std::string& question) {
  say_raw(question);
  char c = static_cast<char>(bioskey(0) & 0xFF);
  say(std::string(1, c >= 0x20 ? c : ' '));
  return c == 'y' || c == 'Y';
}

// Removes a file or a folder tree; false when something stayed.
bool remove_tree(const std::string& path, bool is_dir) {
  auto& fs = machine().fs;
  if (!is_dir) {
    fs.set_attr(path, 0);
    return fs.remove_file(path) == dos::kOk;
  }
  bool ok = true;
  std::vector<dos::DirEntry> entries;
  fs.find(join(path, "*.*"), kAll, entries);
  for (const auto& e : entries) ok &= remove_tree(join(path, e.name), (e.attr & FA_DIREC) != 0);
  fs.set_attr(path, 0);
  int err = fs.remove_dir(path);
  if (err == dos::kCurrentDirectory) say("Cannot remove the current directory - " + path);
  return ok && err == dos::kOk;
}

}  // namespace

int stand_in_deltree(const ProgramArgs& args) {
  auto& fs = machine().fs;
  const CommandWords cw = split_command_words(args.words, {"y"});
  if (!cw.ok) return 1;
  const bool yes = cw.has("y");
  int status = 0;
  for (const auto& n : cw.names) {
    struct Target {
      std::string path;
      bool is_dir;
    };
    std::vector<Target> targets;
    if (has_wildcards(n)) {
      std::string folder = full_folder(dir_part(n));
      std::vector<dos::DirEntry> entries;
      if (!folder.empty() && fs.find(n, kAll, entries) == dos::kOk)
        for (const auto& e : entries) targets.push_back({join(folder, e.name), (e.attr & FA_DIREC) != 0});
    } else {
      std::uint8_t attr = 0;
      if (fs.get_attr(n, attr) == dos::kOk) {
        std::string full = fs.full_path(n);
        targets.push_back({full.empty() ? n : full, (attr & FA_DIREC) != 0});
      }
    }
    for (const auto& t : targets) {
      if (!yes) {
        std::string q = t.is_dir ? "Delete directory \"" + t.path + "\" and all its subdirectories? [yn] "
                                 : "Delete file \"" + t.path + "\"? [yn] ";
        if (!confirm(q)) continue;
      }
      say("Deleting " + t.path + "...");
      if (!remove_tree(t.path, t.is_dir)) {
        say("Unable to delete " + t.path);
        status = 1;
      }
    }
  }
  return status;
}

}  // namespace pc
