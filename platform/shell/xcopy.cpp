// The xcopy stand-in: files and folder trees, with the switches the Windows
// tool takes. It needs its module xcopy32.mod beside its own program file.
// Exit codes: 0 copied, 1 nothing found to copy, 4 initialization error (the
// module missing, bad syntax, a source folder or drive that does not exist,
// a cyclic copy), 5 write error (a file that could not be read or written, a
// full disk, a folder that could not be made).
//
// In a DOS window of Windows the files and folders it makes get the long
// names of their sources; a typed destination that is no 8.3 name is made as
// a long name. Real-mode DOS knows 8.3 names only.
#include <cctype>
#include <set>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/shell/programs.h"
#include "platform/shell/shell_internal.h"

namespace pc {

namespace {

using namespace shell_detail;

struct Options {
  bool i = false, s = false, e = false, y = false, h = false, r = false, k = false;
  bool c = false, q = false, f = false, l = false;
};

// Reads keys until one of the given letters comes; returns it in lower case.
char ask(const std::string& question, const std::string& letters) {
  say_raw(question);
  for (;;) {
    char c = static_cast<char>(std::tolower(bioskey(0) & 0xFF));
    if (letters.find(c) != std::string::npos) {
      say(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c)))));
      return c;
    }
  }
}

class XCopy {
 public:
  explicit XCopy(const Options& o) : o_(o), long_names_(windows_running()) {}

  // Copies the files of src_dir matching pattern into dst_dir, and with /s
  // the subfolders. Returns false when it has to stop.
  bool copy_tree(const std::string& src_dir, const std::string& pattern,
                 const std::string& dst_dir, bool make_dst) {
    auto& fs = machine().fs;
    std::uint8_t mask = o_.h ? FA_HIDDEN | FA_SYSTEM : 0;
    if (make_dst && !ensure_dir(dst_dir)) return false;
    std::vector<dos::DirEntry> files;
    fs.find(join(src_dir, pattern), mask, files);
    for (const auto& e : files) {
      if (e.attr & FA_DIREC) continue;
      const std::string dst = join(dst_dir, long_names_ ? e.long_name : e.name);
      if (!copy_one(join(src_dir, e.name), e.attr, dst, dst_dir, long_names_)) return false;
    }
    if (!o_.s) return true;
    std::vector<dos::DirEntry> subs;
    fs.find(join(src_dir, "*.*"), static_cast<std::uint8_t>(mask | FA_DIREC), subs);
    for (const auto& e : subs) {
      if (!(e.attr & FA_DIREC)) continue;
      const std::string sub = join(dst_dir, long_names_ ? e.long_name : e.name);
      if (long_names_) source_named_.insert(sub);
      if (!copy_tree(join(src_dir, e.name), pattern, sub, o_.e)) return false;
    }
    return true;
  }

  // One file onto a full destination path; long_name: a new destination is
  // made under its last piece as a long name.
  bool copy_one(const std::string& src, std::uint8_t src_attr, const std::string& dst,
                const std::string& dst_dir, bool long_name) {
    auto& fs = machine().fs;
    if (o_.l) {
      say(src);
      ++copied_;
      return true;
    }
    std::uint8_t dattr = 0;
    bool exists = fs.get_attr(dst, dattr) == dos::kOk;
    if (exists && !o_.y && !all_) {
      char a = ask("Overwrite " + dst + " (Yes/No/All)?", "yna");
      if (a == 'n') return true;
      if (a == 'a') all_ = true;
    }
    if (!ensure_dir(dst_dir)) return false;
    if (exists && (dattr & FA_RDONLY)) {
      if (!o_.r) return fail("Access denied - " + dst);
      fs.set_attr(dst, static_cast<std::uint8_t>(dattr & ~FA_RDONLY));
    }
    if (o_.f)
      say(src + " -> " + dst);
    else if (!o_.q)
      say(src);
    CopyOutcome out = copy_file(src, dst, false, long_name);
    if (out.result != CopyResult::Ok) return fail(copy_error_text(out, src, dst));
    // Hidden and system bits travel along; read-only only with /k.
    std::uint8_t keep = o_.k ? FA_RDONLY | FA_HIDDEN | FA_SYSTEM : FA_HIDDEN | FA_SYSTEM;
    std::uint8_t attr = static_cast<std::uint8_t>((src_attr & keep) | FA_ARCH);
    if (attr != FA_ARCH) fs.set_attr(dst, attr);
    ++copied_;
    return true;
  }

  bool ensure_dir(const std::string& dir) {
    if (o_.l || machine().fs.is_dir(dir)) return true;
    int err = make_folder(dir);
    if (err == dos::kOk) return true;
    return fail(machine().faults.disk_full ? "Insufficient disk space"
                                           : "Unable to create directory - " + dir);
  }

  int copied() const { return copied_; }
  bool write_failed() const { return write_failed_; }

 private:
  // A missing folder and the missing ones above it; those named after a
  // source folder under its long name.
  int make_folder(const std::string& dir) {
    auto& fs = machine().fs;
    if (!source_named_.count(dir)) return make_dirs(dir, long_names_);
    std::string parent = dir_part(dir);
    if (parent.size() > 3 && parent.back() == '\\') parent.pop_back();
    if (!fs.is_dir(parent)) {
      if (int err = make_folder(parent)) return err;
    }
    return fs.make_dir_long(dir);
  }

  bool fail(const std::string& message) {
    say(message);
    write_failed_ = true;
    return o_.c;  // /c goes on after an error
  }

  Options o_;
  bool long_names_;
  std::set<std::string> source_named_;  // destination folders named after a source folder
  int copied_ = 0;
  bool write_failed_ = false;
  bool all_ = false;
};

bool inside(const std::string& dir, const std::string& maybe_parent) {
  std::string d = dos::dos_upper(dir), p = dos::dos_upper(maybe_parent);
  if (d == p) return true;
  if (!p.empty() && p.back() != '\\') p += '\\';
  return d.compare(0, p.size(), p) == 0;
}

}  // namespace

int stand_in_xcopy(const ProgramArgs& args) {
  auto& fs = machine().fs;
  if (!fs.exists(join(dir_part(args.path), "XCOPY32.MOD"))) {
    say("Cannot find xcopy32.mod");
    return 4;
  }
  Options o;
  std::vector<std::string> paths;
  for (const auto& w : args.words) {
    if (!is_switch(w)) {
      paths.push_back(w);
      continue;
    }
    std::string s = switch_name(w);
    if (s == "i") o.i = true;
    else if (s == "s") o.s = true;
    else if (s == "e") o.s = o.e = true;
    else if (s == "y") o.y = true;
    else if (s == "-y") o.y = false;
    else if (s == "h") o.h = true;
    else if (s == "r") o.r = true;
    else if (s == "k") o.k = true;
    else if (s == "c") o.c = true;
    else if (s == "q") o.q = true;
    else if (s == "f") o.f = true;
    else if (s == "l") o.l = true;
    else if (s == "v" || s == "n") continue;
    else {
      say("Invalid switch - " + w);
      return 4;
    }
  }
  if (paths.empty()) {
    say("Invalid number of parameters");
    return 4;
  }
  if (paths.size() > 2) {
    say("Too many parameters - " + paths[2]);
    return 4;
  }
  const std::string& src = paths[0];
  std::string dst = paths.size() > 1 ? paths[1] : "";

  // The source: a folder (all its files), a wildcard pattern or one file.
  std::string src_dir, pattern;
  bool src_is_dir = !has_wildcards(src) && fs.is_dir(src);
  if (src_is_dir) {
    src_dir = full_folder(src);
    pattern = "*.*";
  } else {
    int err = dos::kOk;
    src_dir = full_folder(dir_part(src), &err);
    if (src_dir.empty()) {
      say(err == dos::kInvalidDrive ? "Invalid drive" : "Invalid path - " + src);
      return 4;
    }
    pattern = name_part(src);
    if (!has_wildcards(pattern)) {
      std::string full = fs.full_path(src);
      if (!full.empty()) pattern = name_part(full);
    }
  }
  if (src_dir.empty()) {
    say("Invalid path - " + src);
    return 4;
  }
  bool many = src_is_dir || has_wildcards(pattern);
  // A single source that is not there is reported before the destination is
  // looked at, so no question is asked about it.
  if (!many && !fs.exists(join(src_dir, pattern))) {
    say("File not found - " + src);
    say("0 File(s) copied");
    return 1;
  }

  // The destination: a folder, or one file name.
  std::string dst_dir, dst_file;
  if (dst.empty()) {
    dst_dir = fs.current_dir();
  } else if (fs.is_dir(dst)) {
    dst_dir = full_folder(dst);
  } else if (names_folder(dst)) {
    std::string parent = dst.size() > 3 ? dst.substr(0, dst.size() - 1) : dst;
    dst_dir = parent;
  } else if (fs.exists(dst)) {
    dst_file = fs.full_path(dst);
  } else {
    bool as_dir = o.i && many;
    if (!as_dir)
      as_dir = ask("Does " + dst + " specify a file name" + "\r\nor directory name on the target" +
                       "\r\n(F = file, D = directory)?",
                   "fd") == 'd';
    if (as_dir)
      dst_dir = dst;
    else
      dst_file = dst;
  }
  const bool long_names = windows_running();
  if (!dst_dir.empty() && (dst_dir.size() != 2 || dst_dir[1] != ':')) {
    // A folder still to be made is named by the path it will have.
    std::string full = fs.full_path(dst_dir);
    if (!full.empty()) {
      if (long_names && !fs.exists(dst_dir) && is_long_name(name_part(dst_dir)))
        full = join(dir_part(full), name_part(dst_dir));
      dst_dir = full;
    }
  }
  bool dst_file_long = false;
  if (!dst_file.empty()) {
    int err = dos::kOk;
    std::string full = fs.full_path(dst_file, &err);
    if (full.empty()) {
      say("Invalid path - " + dst);
      return 4;
    }
    if (long_names && !fs.exists(dst_file) && is_long_name(name_part(dst_file))) {
      full = join(dir_part(full), name_part(dst_file));
      dst_file_long = true;
    }
    dst_file = full;
  }
  if (!dst_dir.empty()) {
    if (dos::dos_upper(dst_dir) == dos::dos_upper(src_dir) && !o.s) {
      say("File cannot be copied onto itself");
      return 4;
    }
    if (o.s && inside(dst_dir, src_dir)) {
      say("Cannot perform a cyclic copy");
      return 4;
    }
  }

  XCopy x(o);
  if (!dst_file.empty()) {
    std::vector<dos::DirEntry> files;
    fs.find(join(src_dir, pattern), o.h ? FA_HIDDEN | FA_SYSTEM : 0, files);
    for (const auto& e : files) {
      if (e.attr & FA_DIREC) continue;
      if (!x.copy_one(join(src_dir, e.name), e.attr, dst_file, dir_part(dst_file), dst_file_long)) break;
    }
  } else {
    x.copy_tree(src_dir, pattern, dst_dir, src_is_dir && o.e);
  }
  if (x.copied() == 0 && !x.write_failed() && !(src_is_dir && o.e)) {
    say("File not found - " + src);
  }
  say(std::to_string(x.copied()) + " File(s) copied");
  if (x.write_failed()) return 5;
  if (x.copied() == 0 && !(src_is_dir && o.e)) return 1;
  return 0;
}

}  // namespace pc
