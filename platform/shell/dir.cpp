// dir: a folder's entries as DOS 7 lists them. Each line holds the short name
// in its 8 + 3 columns, the size (or <DIR>), the date and time, and in a DOS
// window of Windows the long name; the listing ends with the count of files
// and their bytes and of folders and the bytes free. "." and ".." head the
// list of a folder that is not a root. /a shows hidden and system entries
// too (/a:LETTERS only those with, or with "-" without, the attributes d, h,
// s, r, a), /s goes through the subfolders, /b gives the names alone (full
// paths with /s; long names in a DOS window).
#include <sys/statvfs.h>

#include <cstdio>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

namespace {

struct DirOptions {
  bool bare = false, subfolders = false, all = false;
  std::uint8_t with = 0, without = 0;  // attribute bits an entry must have, must not have
};

struct Totals {
  std::uint64_t files = 0, dirs = 0, bytes = 0;
};

std::string with_commas(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The /a switch: "a", "a:hs", "a-d". False for a letter DOS does not know.
bool parse_attribute_switch(const std::string& s, DirOptions& o) {
  o.all = true;
  bool negate = false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == ':' && i == 1) continue;
    if (c == '-') {
      negate = true;
      continue;
    }
    std::uint8_t bit = 0;
    switch (c) {
      case 'd': bit = FA_DIREC; break;
      case 'h': bit = FA_HIDDEN; break;
      case 's': bit = FA_SYSTEM; break;
      case 'r': bit = FA_RDONLY; break;
      case 'a': bit = FA_ARCH; break;
      default: return false;
    }
    (negate ? o.without : o.with) |= bit;
    negate = false;
  }
  return true;
}

bool shown(const dos::DirEntry& e, const DirOptions& o) {
  return (e.attr & o.with) == o.with && (e.attr & o.without) == 0;
}

std::string entry_line(const dos::DirEntry& e, bool long_names) {
  std::string base = e.name, ext;
  std::size_t dot = e.name.find('.');
  if (dot != std::string::npos && dot > 0) {
    base = e.name.substr(0, dot);
    ext = e.name.substr(dot + 1);
  }
  const int hour = e.time >> 11, minute = (e.time >> 5) & 63;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-8s %-3s%14s  %02d-%02d-%02d %2d:%02d%c", base.c_str(), ext.c_str(),
                (e.attr & FA_DIREC) ? "   <DIR>      " : with_commas(e.size).c_str(), (e.date >> 5) & 15,
                e.date & 31, ((e.date >> 9) + 80) % 100, hour % 12 == 0 ? 12 : hour % 12, minute,
                hour < 12 ? 'a' : 'p');
  std::string line = buf;
  if (long_names) line += " " + e.long_name;
  return line;
}

std::string files_line(const Totals& t) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%10s file(s)%15s bytes", with_commas(t.files).c_str(),
                with_commas(t.bytes).c_str());
  return buf;
}

// The bytes free on the drive's host folder, at most what DOS reports (2 GB).
std::uint64_t bytes_free(char drive) {
  struct statvfs st {};
  if (::statvfs(machine().fs.host_root(drive).c_str(), &st) != 0) return 0;
  std::uint64_t free = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
  return free < 0x7FFF8000ULL ? free : 0x7FFF8000ULL;
}

std::string dirs_line(const Totals& t, char drive) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%10s dir(s)%16s bytes free", with_commas(t.dirs).c_str(),
                with_commas(bytes_free(drive)).c_str());
  return buf;
}

// The entries of folder that match pattern, with "." and ".." first for a
// folder that is not a root and a pattern that takes them.
std::vector<dos::DirEntry> folder_entries(const std::string& folder, const std::string& pattern,
                                          const DirOptions& o) {
  auto& fs = machine().fs;
  std::vector<dos::DirEntry> found, out;
  const std::uint8_t mask = FA_DIREC | (o.all ? FA_HIDDEN | FA_SYSTEM : 0);
  fs.find(join(folder, pattern), mask, found);
  if (!o.bare && folder.size() > 3 && (pattern == "*.*" || pattern == "*")) {
    std::vector<dos::DirEntry> self;
    fs.find(folder, FA_DIREC | FA_HIDDEN | FA_SYSTEM, self);
    dos::DirEntry dot;
    dot.attr = FA_DIREC;
    if (!self.empty()) {
      dot.time = self[0].time;
      dot.date = self[0].date;
    }
    for (const char* name : {".", ".."}) {
      dot.name = dot.long_name = name;
      if (shown(dot, o)) out.push_back(dot);
    }
  }
  for (auto& e : found)
    if (shown(e, o)) out.push_back(std::move(e));
  return out;
}

// Lists one folder (and with /s its subfolders); adds to the totals.
void list_folder(const std::string& folder, const std::string& pattern, const DirOptions& o,
                 Totals& total) {
  auto& fs = machine().fs;
  const bool long_names = windows_running();
  std::vector<dos::DirEntry> entries = folder_entries(folder, pattern, o);
  Totals here;
  if (!entries.empty() && !o.bare) {
    if (o.subfolders) {
      say(" Directory of " + folder);
      say("");
    }
  }
  for (const auto& e : entries) {
    if (e.attr & FA_DIREC)
      ++here.dirs;
    else {
      ++here.files;
      here.bytes += e.size;
    }
    if (!o.bare)
      say(entry_line(e, long_names));
    else
      say(o.subfolders ? join(folder, long_names ? e.long_name : e.name) : (long_names ? e.long_name : e.name));
  }
  if (!entries.empty() && !o.bare && o.subfolders) {
    say(files_line(here));
    say("");
  }
  total.files += here.files;
  total.dirs += here.dirs;
  total.bytes += here.bytes;
  if (!o.subfolders) return;
  std::vector<dos::DirEntry> subs;
  fs.find(join(folder, "*.*"), FA_DIREC | (o.all ? FA_HIDDEN | FA_SYSTEM : 0), subs);
  for (const auto& s : subs)
    if (s.attr & FA_DIREC) list_folder(join(folder, s.name), pattern, o, total);
}

}  // namespace

int builtin_dir(const std::vector<std::string>& words) {
  auto& fs = machine().fs;
  DirOptions o;
  std::vector<std::string> names;
  for (const auto& w : words) {
    if (!is_switch(w)) {
      names.push_back(w);
      continue;
    }
    const std::string s = switch_name(w);
    bool ok = true;
    if (s == "b")
      o.bare = true;
    else if (s == "s")
      o.subfolders = true;
    else if (!s.empty() && s[0] == 'a')
      ok = parse_attribute_switch(s, o);
    else
      ok = false;
    if (!ok) {
      say("Invalid switch - " + w);
      return 1;
    }
  }
  if (names.size() > 1) {
    say("Too many parameters - " + names[1]);
    return 1;
  }

  // What is listed: a folder (all of it), or a pattern in a folder; a name
  // without an extension takes any extension.
  const std::string given = names.empty() ? "" : names[0];
  std::string folder, pattern = "*.*";
  int err = dos::kOk;
  if (given.empty() || names_folder(given) || (!has_wildcards(given) && fs.is_dir(given))) {
    folder = full_folder(given, &err);
  } else {
    folder = full_folder(dir_part(given), &err);
    pattern = name_part(given);
    if (pattern.find('.') == std::string::npos) pattern += ".*";
  }
  if (folder.empty()) {
    say(err == dos::kInvalidDrive ? "Invalid drive specification" : "Path not found");
    return 1;
  }
  const char drive = folder[0];
  if (!o.bare) {
    say("");
    say(std::string(" Volume in drive ") + drive + " has no label");
    if (!o.subfolders) say(" Directory of " + folder);
    say("");
  }
  Totals total;
  list_folder(folder, pattern, o, total);
  if (total.files + total.dirs == 0) {
    say("File not found");
    return 1;
  }
  if (o.bare) return 0;
  if (o.subfolders) {
    say("Total files listed:");
  }
  say(files_line(total));
  say(dirs_line(total, drive));
  return 0;
}

}  // namespace pc::shell_detail
