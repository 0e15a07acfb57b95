// File built-ins: del, ren, attrib and type, and the search for the files a
// name stands for that copy shares. del and ren see only normal files, as
// find-first with no attribute bits shows them; attrib also sees hidden and
// system files. del asks before it empties a folder (named, or by "*.*").

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/shell/command_words.h"
#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

namespace {

// Turns typed names into actions on the machine's file system. del, ren and attrib let find_files
// collect the full list of matches first and act on it afterwards, so a removal or rename cannot
// disturb a running search. find_files prints nothing: an empty list means no match or a failed
// lookup, and the callers turn it into a message and a status of 1. type skips that search and
// reads its one file directly.
constexpr std::uint8_t kAttrBits = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH;

// The long name of an existing entry by its full path in short names.
std::string long_name_of(const std::string& full) {
  std::vector<dos::DirEntry> found;
  // The mask admits hidden, system and folder entries, which a plain search would skip. Anything
  // but exactly one match falls back to the last piece of the path.
  if (machine().fs.find(full, FA_HIDDEN | FA_SYSTEM | FA_DIREC, found) == dos::kOk && found.size() == 1)
    return found[0].long_name;
  return name_part(full);
}

// A name piece whose wildcards take every file name: "*.*", "????????.???".
bool names_every_file(const std::string& piece) {
  // With a star, a part may hold only stars and question marks, so "?*" passes and "A*" does not.
  // Without one it must be exactly width question marks, since fewer would miss the longest names.
  auto all = [](const std::string& part, std::size_t width) {
    if (part.find('*') != std::string::npos)
      return part.find_first_not_of("*?") == std::string::npos;
    return part == std::string(width, '?');
  };
  std::size_t dot = piece.find('.');
  if (dot == std::string::npos) return false;
  return all(piece.substr(0, dot), 8) && all(piece.substr(dot + 1), 3);
}

// del's question before it empties a folder; true for yes. It is asked again
// until the answer is Y or N; Ctrl+C answers no.
bool sure_to_delete_all() {
  say("All files in directory will be deleted!");
  for (;;) {
    say_raw("Are you sure (Y/N)?");
    std::string answer;
    // read_typed_line echoes nothing, so the answer is shown here once it is complete.
    bool typed = read_typed_line(answer);
    say(typed ? answer : "^C");
    if (!typed) return false;
    // Blanks around the letter are dropped: " y " means yes, but "yes" has three characters and
    // the question comes again.
    std::string a = strip_trailing(strip_leading_blanks(answer));
    if (a.size() == 1 && (a[0] == 'y' || a[0] == 'Y')) return true;
    if (a.size() == 1 && (a[0] == 'n' || a[0] == 'N')) return false;
  }
}

}  // namespace

// A plain name is looked up by its attributes, a pattern by a folder search. For a plain name that
// is a folder, folder_means_contents lists the files in it; otherwise dirs decides whether the
// folder itself is returned. Folders that a pattern matches are left out even when dirs is set.
std::vector<FoundFile> find_files(const std::string& name, std::uint8_t mask, bool dirs,
                                  bool folder_means_contents) {
  auto& fs = machine().fs;
  std::vector<FoundFile> out;
  std::string pattern = name;
  if (!has_wildcards(name)) {
    std::uint8_t attr = 0;
    if (fs.get_attr(name, attr) != dos::kOk) return out;
    if (attr & FA_DIREC) {
      if (!folder_means_contents) {
        if (dirs && !(attr & ~mask & (FA_HIDDEN | FA_SYSTEM))) {
          std::string full = fs.full_path(name);
          out.push_back({full, name_part(full), attr, long_name_of(full)});
        }
        return out;
      }
      // A named folder now goes through the pattern search below, as if all its contents had been
      // asked for.
      pattern = join(name, "*.*");
    } else {
      // ~mask leaves the bits the caller did not ask for. With mask 0 a hidden file keeps
      // FA_HIDDEN here and is dropped; with both bits in the mask the result is 0 and it stays.
      // Read-only and archive play no part.
      if (attr & ~mask & (FA_HIDDEN | FA_SYSTEM)) return out;
      std::string full = fs.full_path(name);
      out.push_back({full, name_part(full), attr, long_name_of(full)});
      return out;
    }
  }
  // Search entries carry bare names, so the folder is resolved once and joined to each of them to
  // give full paths.
  std::string folder = full_folder(dir_part(pattern));
  if (folder.empty()) return out;
  std::vector<dos::DirEntry> entries;
  if (fs.find(pattern, mask, entries) != dos::kOk) return out;
  for (const auto& e : entries) {
    if (e.attr & FA_DIREC) continue;
    out.push_back({join(folder, e.name), e.name, e.attr, e.long_name});
  }
  return out;
}

// Compares full paths in upper case, so different spellings of one path count as equal. A name
// that has no full path is compared as it was typed.
bool same_file(const std::string& a, const std::string& b) {
  auto& fs = machine().fs;
  std::string fa = fs.full_path(a), fb = fs.full_path(b);
  if (fa.empty()) fa = a;
  if (fb.empty()) fb = b;
  return dos::dos_upper(fa) == dos::dos_upper(fb);
}

int builtin_del(const std::vector<std::string>& words) {
  auto& fs = machine().fs;
  const CommandWords cw = split_command_words(words, {"p", "q"});
  if (!cw.ok) return 1;
  int status = 0;
  for (const auto& n : cw.names) {
    // Emptying a folder, named or by "*.*", is asked about first.
    if ((!has_wildcards(n) && (fs.is_dir(n) || names_folder(n))) || names_every_file(name_part(n))) {
      // A no skips this name only; the names after it are still handled and the status is
      // unchanged.
      if (!sure_to_delete_all()) continue;
    }
    // With these arguments a folder name stands for the files in it; its subfolders and the folder
    // itself stay.
    std::vector<FoundFile> files = find_files(n, 0, false, true);
    if (files.empty()) {
      say("File not found");
      status = 1;
      continue;
    }
    for (const auto& f : files) {
      int err = fs.remove_file(f.full);
      if (err == dos::kOk) continue;
      say(err == dos::kAccessDenied ? "Access denied - " + f.name : error_text(err) + " - " + f.name);
      status = 1;
    }
  }
  return status;
}

int builtin_ren(const std::vector<std::string>& words) {
  auto& fs = machine().fs;
  std::vector<std::string> names;
  for (const auto& w : words)
    if (!is_switch(w)) names.push_back(w);
  if (names.size() < 2) {
    say("Required parameter missing");
    return 1;
  }
  if (names.size() > 2) {
    say("Too many parameters - " + names[2]);
    return 1;
  }
  const std::string& to = names[1];
  // The new name must be bare, because each target is built in the folder of the file it renames.
  if (to.find_first_of("\\:") != std::string::npos) {
    say("Invalid parameter - " + to);
    return 1;
  }
  // dirs is true so that a folder given by its plain name can be renamed as well.
  std::vector<FoundFile> files = find_files(names[0], 0, true, false);
  if (files.empty()) {
    say("Duplicate file name or file not found");
    return 1;
  }
  int status = 0;
  for (const auto& f : files) {
    std::string target = join(dir_part(f.full), apply_template(to, f.name));
    // An existing target that is the file itself is no duplicate, so renaming a file to its own
    // name in other letter case is not refused here.
    if (fs.exists(target) && !same_file(target, f.full)) {
      say("Duplicate file name or file not found");
      status = 1;
      continue;
    }
    int err = fs.rename(f.full, target);
    if (err != dos::kOk) {
      say(err == dos::kAccessDenied ? "Access denied" : "Duplicate file name or file not found");
      status = 1;
    }
  }
  return status;
}

namespace {

// A bit sits in at most one of set and clear, because builtin_attrib takes it out of one when it
// adds it to the other. With both zero, attrib only displays.
struct AttribChange {
  std::uint8_t set = 0, clear = 0;
  bool any() const { return set != 0 || clear != 0; }
};

// Returns true when something matched in dir or, with recurse, anywhere below it. Subfolders are
// visited with named_folder_ok false, so there a plain name matches files only.
bool attrib_one(const std::string& dir, const std::string& piece, const AttribChange& change,
                bool recurse, bool named_folder_ok) {
  auto& fs = machine().fs;
  bool found = false;
  std::string name = join(dir, piece);
  std::vector<FoundFile> files =
      find_files(name, FA_HIDDEN | FA_SYSTEM, named_folder_ok, false);
  for (const auto& f : files) {
    found = true;
    if (change.any()) {
      // Clearing comes before setting, and the final mask drops FA_DIREC for folders. A file with
      // 0x21 (archive, read-only) under -r +h becomes 0x20 | 0x02 = 0x22.
      std::uint8_t a = static_cast<std::uint8_t>(((f.attr & ~change.clear) | change.set) & kAttrBits);
      int err = fs.set_attr(f.full, a);
      if (err != dos::kOk) say(error_text(err) + " - " + f.full);
    } else {
      // The fixed width of eleven keeps the paths aligned: an archived read-only file shows A,
      // four blanks, R, five blanks, then its path.
      std::string flags(11, ' ');
      if (f.attr & FA_ARCH) flags[0] = 'A';
      if (f.attr & FA_SYSTEM) flags[3] = 'S';
      if (f.attr & FA_HIDDEN) flags[4] = 'H';
      if (f.attr & FA_RDONLY) flags[5] = 'R';
      say(flags + f.full);
    }
  }
  if (recurse) {
    // Subfolders are looked up by "*.*" and not by piece, so "*.TXT" also reaches files in folders
    // whose own names do not match it.
    std::string folder = full_folder(dir);
    std::vector<dos::DirEntry> subs;
    if (!folder.empty() &&
        fs.find(join(folder, "*.*"), FA_HIDDEN | FA_SYSTEM | FA_DIREC, subs) == dos::kOk) {
      // The |= below makes the call for each subfolder even when found is already true; a
      // short-circuiting || would stop the descent at the first match.
      for (const auto& e : subs)
        if (e.attr & FA_DIREC)
          found |= attrib_one(join(folder, e.name), piece, change, true, false);
    }
  }
  return found;
}

}  // namespace

int builtin_attrib(const std::vector<std::string>& words) {
  AttribChange change;
  bool recurse = false;
  std::vector<std::string> names;
  for (const auto& w : words) {
    if (w.size() == 2 && (w[0] == '+' || w[0] == '-')) {
      std::uint8_t bit = 0;
      // Setting bit 0x20 turns an upper case letter into lower case: 'R' 0x52 becomes 'r' 0x72.
      switch (w[1] | 0x20) {
        case 'r': bit = FA_RDONLY; break;
        case 'h': bit = FA_HIDDEN; break;
        case 's': bit = FA_SYSTEM; break;
        case 'a': bit = FA_ARCH; break;
        default: break;
      }
      if (bit == 0) {
        say("Invalid switch - " + w);
        return 1;
      }
      // The last sign given for a letter wins: "+r -r" ends with the bit in clear only.
      if (w[0] == '+') {
        change.set |= bit;
        change.clear &= static_cast<std::uint8_t>(~bit);
      } else {
        change.clear |= bit;
        change.set &= static_cast<std::uint8_t>(~bit);
      }
    } else if (is_switch(w)) {
      if (switch_name(w) != "s") {
        say("Invalid switch - " + w);
        return 1;
      }
      recurse = true;
    } else {
      names.push_back(w);
    }
  }
  if (names.empty()) names.push_back("*.*");
  int status = 0;
  for (const auto& n : names) {
    if (!attrib_one(dir_part(n), name_part(n), change, recurse, !has_wildcards(n))) {
      say("File not found - " + n);
      status = 1;
    }
  }
  return status;
}

int builtin_type(const std::vector<std::string>& words) {
  auto& fs = machine().fs;
  const CommandWords cw = split_command_words(words, {});
  if (!cw.ok) return 1;
  if (cw.names.size() > 1) {
    say("Too many parameters - " + cw.names[1]);
    return 1;
  }
  // Indexing is valid because split_command_words leaves ok false when no name was given.
  const std::string& name = cw.names[0];
  std::string bytes;
  if (has_wildcards(name) || is_device_name(name) || !fs.exists(name)) {
    say("File not found - " + name);
    return 1;
  }
  // A folder passes the exists test above, so it is caught here before read_file.
  if (fs.is_dir(name)) {
    say("Access denied - " + name);
    return 1;
  }
  int err = read_file(name, bytes);
  if (err != dos::kOk) {
    say(error_text(err) + " - " + name);
    return 1;
  }
  // A text file ends at its first Ctrl+Z.
  std::size_t mark = bytes.find('\x1A');
  if (mark != std::string::npos) bytes.resize(mark);
  say_raw(bytes);
  machine().flush_screen_text();
  return 0;
}

}  // namespace pc::shell_detail
