// File built-ins: copy, del, ren and attrib. copy, del and ren see only
// normal files, as find-first with no attribute bits shows them; attrib also
// sees hidden and system files.
//
// In a DOS window of Windows copy keeps long names: a copy into a folder, or
// onto a wildcard template that leaves the (short) name as it is, gets the
// source's long name, and a typed target that is no 8.3 name is made as a
// long name. Real-mode DOS knows 8.3 names only.
#include <cstdio>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/shell/command_words.h"
#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

namespace {

// Carries out copy, del, ren and attrib on files of the emulated machine. Names typed by the user
// go through find_files, which turns a pattern, folder or single name into a list of Found
// records; the commands then work through that list. Because the list is complete before anything
// is changed, files made, renamed or removed on the way do not disturb the search. The mask and
// the two flags given to find_files decide whether hidden files, folders themselves or folder
// contents take part. Messages go out through say, and the return value is 0 or 1.
constexpr std::uint8_t kAttrBits = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH;

// One match, as it was when the search ran. The records are filled by position, so the order of
// the fields matters.
struct Found {
  std::string full;  // full DOS path
  std::string name;  // short name
  std::uint8_t attr = 0;
  std::string long_name;
};

// The long name of an existing entry by its full path in short names.
std::string long_name_of(const std::string& full) {
  std::vector<dos::DirEntry> found;
  // Folders are included in the search because ren and attrib may name one. Unless exactly one
  // entry matches, the last part of the path serves as the name.
  if (machine().fs.find(full, FA_HIDDEN | FA_SYSTEM | FA_DIREC, found) == dos::kOk && found.size() == 1)
    return found[0].long_name;
  return name_part(full);
}

// The files a name stands for: a wildcard pattern, a folder (all its files),
// or one file. Hidden and system files only when the mask has their bits;
// a folder itself only when it is named without wildcards and dirs is set.
std::vector<Found> find_files(const std::string& name, std::uint8_t mask, bool dirs,
                              bool folder_means_contents) {
  auto& fs = machine().fs;
  std::vector<Found> out;
  std::string pattern = name;
  if (!has_wildcards(name)) {
    std::uint8_t attr = 0;
    // A name that does not exist gives an empty list, which the callers report in their own words.
    if (fs.get_attr(name, attr) != dos::kOk) return out;
    if (attr & FA_DIREC) {
      if (!folder_means_contents) {
        // Nonzero when the entry is hidden or system and the mask does not allow it: attribute
        // 0x02 with mask 0 leaves 0x02 and is refused, with FA_HIDDEN in the mask it leaves 0 and
        // passes.
        if (dirs && !(attr & ~mask & (FA_HIDDEN | FA_SYSTEM))) {
          std::string full = fs.full_path(name);
          out.push_back({full, name_part(full), attr, long_name_of(full)});
        }
        return out;
      }
      // A folder that stands for its contents is handled as a pattern from here on.
      pattern = join(name, "*.*");
    } else {
      if (attr & ~mask & (FA_HIDDEN | FA_SYSTEM)) return out;
      std::string full = fs.full_path(name);
      out.push_back({full, name_part(full), attr, long_name_of(full)});
      return out;
    }
  }
  std::string folder = full_folder(dir_part(pattern));
  if (folder.empty()) return out;
  std::vector<dos::DirEntry> entries;
  if (fs.find(pattern, mask, entries) != dos::kOk) return out;
  for (const auto& e : entries) {
    // A pattern yields files only, whatever the mask lets through.
    if (e.attr & FA_DIREC) continue;
    out.push_back({join(folder, e.name), e.name, e.attr, e.long_name});
  }
  return out;
}

std::string count_line(int n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%9d file(s) copied", n);
  return buf;
}

bool same_file(const std::string& a, const std::string& b) {
  auto& fs = machine().fs;
  std::string fa = fs.full_path(a), fb = fs.full_path(b);
  // A name that cannot be resolved is compared as it was given, so two unresolvable names do not
  // count as equal just because both paths are empty.
  if (fa.empty()) fa = a;
  if (fb.empty()) fb = b;
  return dos::dos_upper(fa) == dos::dos_upper(fb);
}

}  // namespace

// Collects the sources, settles on one of three kinds of target, then copies file by file. The
// count line is printed even when nothing was found or the target is invalid.
int builtin_copy(const std::vector<std::string>& words) {
  auto& fs = machine().fs;
  const CommandWords cw = split_command_words(words, {"y", "-y", "a", "b", "v"});
  if (!cw.ok) return 1;
  const std::vector<std::string>& paths = cw.names;
  if (paths.size() > 2) {
    say("Too many parameters - " + paths[2]);
    return 1;
  }
  const std::string& src = paths[0];
  std::string dst = paths.size() > 1 ? paths[1] : "";
  // Depends on how the source was typed, not on the number of matches: "*.txt" with a single match
  // still lists the file name.
  bool multi = has_wildcards(src) || fs.is_dir(src);
  const bool long_names = windows_running();
  std::vector<Found> sources = find_files(src, 0, false, true);
  if (sources.empty()) {
    say("File not found - " + src);
    say(count_line(0));
    return 1;
  }

  // Where the copies go: into a folder, onto names made from a wildcard
  // template, or onto one file (several sources are then joined into it).
  std::string folder, tmpl, file;
  // After the three branches below, file is filled only for a single target file; in the other two
  // cases folder is filled, and tmpl as well if there was a template.
  bool file_is_long = false;
  if (dst.empty() || fs.is_dir(dst) || names_folder(dst)) {
    int err = dos::kOk;
    folder = full_folder(dst, &err);
    if (folder.empty()) {
      say(error_text(err) + " - " + dst);
      say(count_line(0));
      return 1;
    }
  } else if (has_wildcards(name_part(dst))) {
    int err = dos::kOk;
    folder = full_folder(dir_part(dst), &err);
    tmpl = name_part(dst);
    if (folder.empty()) {
      say(error_text(err) + " - " + dst);
      say(count_line(0));
      return 1;
    }
  } else {
    int err = dos::kOk;
    file = fs.full_path(dst, &err);
    if (file.empty()) {
      say(error_text(err) + " - " + dst);
      say(count_line(0));
      return 1;
    }
    // An existing target keeps the name it has; the typed long name is used only when a new file
    // will be made.
    if (long_names && !fs.exists(dst) && is_long_name(name_part(dst))) {
      // The folder comes from the resolved path but the last part from what was typed, as the long
      // name has to survive.
      file = join(dir_part(file), name_part(dst));
      file_is_long = true;
    }
  }

  // "copy *.txt all.txt" with three matches writes the first file to all.txt and appends the other
  // two; the count line then says 1.
  bool join_into_file = multi && !file.empty();
  int copied = 0;
  bool failed = false;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Found& s = sources[i];
    std::string target = file;
    bool long_target = file_is_long;
    if (file.empty()) {
      std::string made = tmpl.empty() ? s.name : apply_template(tmpl, s.name);
      // The long name is passed on only if the template left the short name unchanged; a changed
      // name has no long form to inherit.
      long_target = long_names && dos::dos_upper(made) == s.name;
      target = join(folder, long_target ? s.long_name : made);
    }
    if (multi) say(s.name);
    bool append = join_into_file && i > 0;
    // While joining, the target may itself match the pattern; from the second source on it is
    // passed over silently rather than appended to itself.
    if (same_file(target, s.full)) {
      if (append) continue;
      say("File cannot be copied onto itself");
      failed = true;
      continue;
    }
    CopyOutcome o = copy_file(s.full, target, append, long_target);
    if (o.result != CopyResult::Ok) {
      say(copy_error_text(o, s.full, target));
      failed = true;
      // A joined file with a part missing is of no use, so joining stops at the first error, while
      // separate copies go on with the next source.
      if (join_into_file) break;
      continue;
    }
    // Counts targets written, not sources read, so appended files add nothing.
    if (!append) ++copied;
  }
  say(count_line(copied));
  return failed || copied == 0 ? 1 : 0;
}

int builtin_del(const std::vector<std::string>& words) {
  auto& fs = machine().fs;
  const CommandWords cw = split_command_words(words, {"p", "q"});
  if (!cw.ok) return 1;
  int status = 0;
  for (const auto& n : cw.names) {
    // A folder name stands for the normal files in it; the folder itself stays. Hidden and system
    // files count as not found.
    std::vector<Found> files = find_files(n, 0, false, true);
    if (files.empty()) {
      say("File not found");
      status = 1;
      continue;
    }
    for (const auto& f : files) {
      // A failure sets the status but the remaining files are still tried.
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
  // The new name must be a bare name: the file stays in its folder, and the target path is built
  // from the source's own folder.
  if (to.find_first_of("\\:") != std::string::npos) {
    say("Invalid parameter - " + to);
    return 1;
  }
  // Unlike del, a folder named here means the folder itself, so it can be renamed.
  std::vector<Found> files = find_files(names[0], 0, true, false);
  if (files.empty()) {
    say("Duplicate file name or file not found");
    return 1;
  }
  int status = 0;
  for (const auto& f : files) {
    std::string target = join(dir_part(f.full), apply_template(to, f.name));
    // An entry may be renamed onto itself, for instance to change only its case; any other
    // existing target is refused.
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

// Bits to switch on and off. With neither, attrib lists the attributes instead of changing them.
struct AttribChange {
  std::uint8_t set = 0, clear = 0;
  bool any() const { return set != 0 || clear != 0; }
};

// Handles one folder and, with recurse, everything below it. Returns whether anything matched at
// any level, so that "File not found" appears only when the whole tree had no match.
bool attrib_one(const std::string& dir, const std::string& piece, const AttribChange& change,
                bool recurse, bool named_folder_ok) {
  auto& fs = machine().fs;
  bool found = false;
  std::string name = join(dir, piece);
  std::vector<Found> files =
      find_files(name, FA_HIDDEN | FA_SYSTEM, named_folder_ok, false);
  for (const auto& f : files) {
    found = true;
    if (change.any()) {
      // Clears first, then sets: 0x21 with -r and +h becomes 0x20, then 0x22. The mask keeps the
      // directory bit of a folder out of set_attr.
      std::uint8_t a = static_cast<std::uint8_t>(((f.attr & ~change.clear) | change.set) & kAttrBits);
      int err = fs.set_attr(f.full, a);
      if (err != dos::kOk) say(error_text(err) + " - " + f.full);
    } else {
      std::string flags(11, ' ');
      if (f.attr & FA_ARCH) flags[0] = 'A';
      if (f.attr & FA_SYSTEM) flags[3] = 'S';
      if (f.attr & FA_HIDDEN) flags[4] = 'H';
      if (f.attr & FA_RDONLY) flags[5] = 'R';
      say(flags + f.full);
    }
  }
  // The same last name part is looked for in each subfolder. Folders are matched by name only at
  // the starting level, hence the final false.
  if (recurse) {
    std::string folder = full_folder(dir);
    std::vector<dos::DirEntry> subs;
    if (!folder.empty() &&
        fs.find(join(folder, "*.*"), FA_HIDDEN | FA_SYSTEM | FA_DIREC, subs) == dos::kOk) {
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
      // Setting bit 0x20 turns an ASCII capital into its small letter, so +R and +r are the same.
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
      if (w[0] == '+') {
        change.set |= bit;
        // Removing the bit from the opposite mask makes the last switch win: "+r -r" ends with r
        // only in clear.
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
    // Folder and last part are passed separately so that the recursion can replace the folder and
    // keep the pattern.
    if (!attrib_one(dir_part(n), name_part(n), change, recurse, !has_wildcards(n))) {
      say("File not found - " + n);
      status = 1;
    }
  }
  return status;
}

}  // namespace pc::shell_detail
