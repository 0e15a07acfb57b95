// Names, paths, output and the file copy that the built-ins and the Windows
// tool stand-ins share.
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/short_names.h"
#include "platform/machine.h"
#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

// Takes DOS path strings apart and puts them together, and does the file work behind the shell's
// commands. The string helpers look only at characters, while the file helpers reach shared state
// through machine(): its file system, its fault settings and its standard output. A copy first
// checks for a staged fault, opens the source, then the destination, and moves the bytes block by
// block; if the transfer fails, the destination is removed. Failures travel as DOS error codes,
// with kOk for success, and become message text only at the end.
std::string lower(const std::string& s) {
  std::string r = s;
  // Only A to Z change, independent of the locale, so the bytes of GB2312 characters pass through
  // untouched.
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool has_wildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The separator stays on the result, so dir_part plus name_part gives the path back: "c:\a\b.txt"
// yields "c:\a\", "c:b.txt" yields "c:" and "b.txt" yields an empty string.
std::string dir_part(const std::string& path) {
  std::size_t slash = path.rfind('\\');
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return "";
}

std::string name_part(const std::string& path) { return path.substr(dir_part(path).size()); }

// No backslash is added after a colon, because "c:" plus "x" must stay "c:x", relative to that
// drive's current folder; "c:\x" would mean the root.
std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  char last = dir.back();
  if (last == '\\' || last == ':') return dir + name;
  return dir + "\\" + name;
}

// Judges by spelling alone, without looking at the drive: "c:\kobatre\" and "c:" count,
// "c:\kobatre" does not, even when it is a folder.
bool names_folder(const std::string& path) {
  if (path.empty()) return false;
  if (path.back() == '\\') return true;
  return path.size() == 2 && path[1] == ':';
}

// Builds a target name from a wildcard template and a source name, treating the name and the
// extension separately: "*.BAK" applied to "README.TXT" gives "README.BAK".
std::string apply_template(const std::string& tmpl, const std::string& name) {
  // Wildcards work by position: "?" takes the source character at the same index, or nothing past
  // its end, and "*" takes the rest from its index and ends the piece. "A?C*" on "readme" gives
  // "AeCdme".
  auto piece = [](const std::string& t, const std::string& src) {
    std::string r;
    for (std::size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      if (c == '*') {
        if (i < src.size()) r += src.substr(i);
        return r;
      }
      if (c == '?') {
        if (i < src.size()) r += src[i];
      } else {
        r += c;
      }
    }
    return r;
  };
  std::size_t tdot = tmpl.find('.');
  std::string tname = tdot == std::string::npos ? tmpl : tmpl.substr(0, tdot);
  std::string text = tdot == std::string::npos ? "" : tmpl.substr(tdot + 1);
  // "*" alone stands for "*.*".
  if (tdot == std::string::npos && !tmpl.empty() && tmpl.back() == '*') text = "*";
  // The name splits at its last dot, the template at its first, so a long name such as "a.b.txt"
  // keeps "a.b" as its name part.
  std::size_t ndot = name.rfind('.');
  std::string nname = ndot == std::string::npos ? name : name.substr(0, ndot);
  std::string next = ndot == std::string::npos ? "" : name.substr(ndot + 1);
  std::string r = piece(tname, nname);
  std::string e = piece(text, next);
  // An empty extension adds no dot, so "*" on "README" gives "README" and not "README.".
  if (!e.empty()) r += "." + e;
  return r;
}

bool windows_running() {
  const std::string* windir = machine().env.find("windir");
  return windir && !windir->empty();
}

// The name is put in upper case first, so that lower-case letters alone do not make it count as
// long.
bool is_long_name(const std::string& piece) { return !dos::is_valid_short_name(dos::dos_upper(piece)); }

// Folder, extension and one trailing colon are ignored, as DOS does with device names: "con:" and
// "c:\tmp\nul.txt" both match. is_console may be null; otherwise it is set whatever the result.
bool is_device_name(const std::string& path, bool* is_console) {
  std::string base = dos::dos_upper(name_part(path));
  if (!base.empty() && base.back() == ':') base.pop_back();
  std::size_t dot = base.find('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  if (is_console) *is_console = base == "CON";
  static const char* kDevices[] = {"NUL", "CON", "PRN", "AUX", "LPT1", "LPT2", "LPT3",
                                   "COM1", "COM2", "COM3", "COM4"};
  for (const char* d : kDevices)
    if (base == d) return true;
  return false;
}

bool is_switch(const std::string& word) { return !word.empty() && word[0] == '/'; }

// Gives an empty string both for a plain word and for a lone "/", so callers cannot tell these two
// apart from the result.
std::string switch_name(const std::string& word) {
  return is_switch(word) ? lower(word.substr(1)) : "";
}

void say_raw(const std::string& text) { machine().write_stdout(text.data(), text.size()); }

void say(const std::string& text) { say_raw(text + "\r\n"); }

// Resolves a folder to its full path, or returns an empty string with the reason in err, which may
// be null. An empty dir means the current folder, and a bare "d:" means that drive's own current
// folder.
std::string full_folder(const std::string& dir, int* err) {
  auto& fs = machine().fs;
  if (err) *err = dos::kOk;
  if (dir.empty()) return fs.current_dir();
  if (dir.size() == 2 && dir[1] == ':') {
    if (!fs.drive_mapped(dir[0])) {
      if (err) *err = dos::kInvalidDrive;
      return "";
    }
    return fs.current_dir(dir[0]);
  }
  std::string d = dir;
  // "c:\kobatre\" names the folder c:\kobatre; "\" and "c:\" stay roots.
  if (d.size() > 1 && d.back() == '\\' && !(d.size() == 3 && d[1] == ':')) d.pop_back();
  int e = dos::kOk;
  std::string full = fs.full_path(d, &e);
  if (full.empty() || !fs.is_dir(full)) {
    // A path can resolve well and still not be a folder; e is then kOk, so kPathNotFound is
    // reported in its place.
    if (err) *err = e != dos::kOk ? e : static_cast<int>(dos::kPathNotFound);
    return "";
  }
  return full;
}

// Reads the bytes as they are, 1Ah included. After a read error, out holds what came before it, so
// the return value must be checked first.
int read_file(const std::string& path, std::string& out) {
  auto& fs = machine().fs;
  out.clear();
  int h = -1;
  int err = fs.open(path, dos::Access::Read, h);
  if (err != dos::kOk) return err;
  char buf[4096];
  for (;;) {
    std::uint32_t got = 0;
    err = fs.read(h, buf, sizeof buf, got);
    if (err != dos::kOk || got == 0) break;
    out.append(buf, got);
  }
  fs.close(h);
  return err;
}

// Creates each missing folder from the top down: "c:\a\b" tries "c:\a", then "c:\a\b". Existing
// folders are passed over, and the first failure stops the walk, leaving the folders made so far.
int make_dirs(const std::string& dir, bool long_names) {
  auto& fs = machine().fs;
  std::string built;
  std::size_t i = 0;
  if (dir.size() >= 2 && dir[1] == ':') {
    built = dir.substr(0, 2);
    i = 2;
  }
  // The root backslash is taken over here because the loop drops empty pieces; without it "c:\a"
  // would become the relative "c:a".
  if (i < dir.size() && dir[i] == '\\') {
    built += '\\';
    ++i;
  }
  while (i < dir.size()) {
    std::size_t next = dir.find('\\', i);
    if (next == std::string::npos) next = dir.size();
    std::string piece = dir.substr(i, next - i);
    i = next + 1;
    if (piece.empty()) continue;
    built = join(built, piece);
    // Dot pieces stay in the path, since later pieces build on them, but are never created.
    if (piece == "." || piece == "..") continue;
    if (fs.is_dir(built)) continue;
    int err = long_names && is_long_name(piece) ? fs.make_dir_long(built) : fs.make_dir(built);
    if (err != dos::kOk) return err;
  }
  return dos::kOk;
}

namespace {

// Tries the name as given, then the short and long names of the entry on the drive, so a fault set
// under one name also hits a copy that uses the other.
bool copy_fault_for(const std::string& src) {
  const Faults& faults = machine().faults;
  if (faults.copy_fails(name_part(src))) return true;
  std::vector<dos::DirEntry> found;
  if (machine().fs.find(src, FA_HIDDEN | FA_SYSTEM, found) == dos::kOk)
    for (const auto& e : found)
      if (faults.copy_fails(e.name) || faults.copy_fails(e.long_name)) return true;
  return false;
}

// An unfinished or faulty copy leaves no destination behind.
void drop_destination(const std::string& dst) {
  auto& fs = machine().fs;
  std::uint8_t attr = 0;
  // Read-only files and folders are left alone.
  if (fs.get_attr(dst, attr) == dos::kOk && !(attr & (FA_RDONLY | FA_DIREC))) fs.remove_file(dst);
}

}  // namespace

CopyOutcome copy_file(const std::string& src, const std::string& dst, bool append, bool long_name,
                      bool text_source) {
  auto& fs = machine().fs;
  CopyOutcome o;
  if (copy_fault_for(src)) {
    std::uint8_t attr = 0;
    // A read-only destination is reported ahead of the staged source fault, and stays in place.
    if (fs.get_attr(dst, attr) == dos::kOk && (attr & FA_RDONLY)) {
      o.result = CopyResult::CreateError;
      o.error = dos::kAccessDenied;
      return o;
    }
    drop_destination(dst);
    o.result = CopyResult::SourceFault;
    o.error = dos::kNotReady;
    return o;
  }
  // The source is opened before the destination is touched, so a missing source neither creates
  // nor empties the target.
  int in = -1;
  int err = fs.open(src, dos::Access::Read, in);
  if (err != dos::kOk) {
    o.result = CopyResult::ReadError;
    o.error = err;
    return o;
  }
  int out = -1;
  if (append) {
    err = fs.open(dst, dos::Access::Write, out);
    std::uint32_t pos = 0;
    // Origin 2 is the end of the file, so new bytes land after the existing ones.
    if (err == dos::kOk) err = fs.seek(out, 0, 2, pos);
  } else {
    err = long_name ? fs.create_long(dst, 0, out) : fs.create(dst, 0, out);
  }
  if (err != dos::kOk) {
    // When appending, the open can succeed and the seek fail, which leaves a handle to close.
    if (out >= 0) fs.close(out);
    fs.close(in);
    o.result = CopyResult::CreateError;
    o.error = err;
    return o;
  }
  std::vector<char> buf(16384);
  for (;;) {
    std::uint32_t got = 0, put = 0;
    err = fs.read(in, buf.data(), static_cast<std::uint32_t>(buf.size()), got);
    if (err != dos::kOk) {
      o.result = CopyResult::ReadError;
      o.error = err;
      break;
    }
    if (got == 0) break;
    bool at_eof_mark = false;
    if (text_source) {
      // A text source ends at its first 1Ah. With the mark at index 5 of a block, got becomes 5,
      // those bytes are written and the loop ends; the mark itself is not copied.
      const char* mark = static_cast<const char*>(std::memchr(buf.data(), 0x1A, got));
      if (mark) {
        got = static_cast<std::uint32_t>(mark - buf.data());
        at_eof_mark = true;
      }
    }
    // A mark at the very start of a block leaves nothing to write, so the write is skipped.
    err = got == 0 ? static_cast<int>(dos::kOk) : fs.write(out, buf.data(), got, put);
    // DOS reports a full disk as a successful write of fewer bytes than asked, hence the test of
    // put as well as err.
    if (err != dos::kOk || put < got) {
      o.result = CopyResult::WriteError;
      o.error = err != dos::kOk ? err : static_cast<int>(dos::kDiskFull);
      break;
    }
    if (at_eof_mark) break;
  }
  fs.close(out);
  fs.close(in);
  // Both handles are closed by now, so the destination is no longer open when it is removed.
  if (o.result != CopyResult::Ok) drop_destination(dst);
  return o;
}

int append_eof_mark(const std::string& path) {
  auto& fs = machine().fs;
  int h = -1;
  int err = fs.open(path, dos::Access::Write, h);
  if (err != dos::kOk) return err;
  std::uint32_t pos = 0, put = 0;
  err = fs.seek(h, 0, 2, pos);
  if (err == dos::kOk) err = fs.write(h, "\x1A", 1, put);
  if (err == dos::kOk && put < 1) err = dos::kDiskFull;
  fs.close(h);
  return err;
}

// Shortens the file to the bytes before its first 1Ah; without a mark it is not rewritten. The
// contents are read into memory first because create empties the file.
int cut_at_eof_mark(const std::string& path) {
  auto& fs = machine().fs;
  std::string bytes;
  int err = read_file(path, bytes);
  if (err != dos::kOk) return err;
  std::size_t mark = bytes.find('\x1A');
  if (mark == std::string::npos) return dos::kOk;
  std::uint8_t attr = 0;
  if (fs.get_attr(path, attr) == dos::kOk && (attr & FA_RDONLY)) return dos::kAccessDenied;
  int h = -1;
  err = fs.create(path, 0, h);
  if (err != dos::kOk) return err;
  std::uint32_t put = 0;
  // With the mark at offset 0 the newly created empty file is already the result; put and mark are
  // both 0, so the next test passes too.
  if (mark > 0) err = fs.write(h, bytes.data(), static_cast<std::uint32_t>(mark), put);
  if (err == dos::kOk && put < mark) err = dos::kDiskFull;
  fs.close(h);
  return err;
}

std::string error_text(int err) {
  switch (err) {
    case dos::kFileNotFound: return "File not found";
    case dos::kPathNotFound: return "Path not found";
    case dos::kTooManyOpen: return "Too many open files";
    case dos::kAccessDenied: return "Access denied";
    case dos::kInvalidDrive: return "Invalid drive";
    case dos::kCurrentDirectory: return "Attempt to remove current directory";
    case dos::kNotSameDevice: return "Not same device";
    case dos::kNotReady: return "Drive not ready";
    case dos::kWriteFault: return "Write fault";
    case dos::kDiskFull: return "Insufficient disk space";
    default: return "DOS error " + std::to_string(err);
  }
}

std::string copy_error_text(const CopyOutcome& o, const std::string& src, const std::string& dst) {
  // The disk_full setting counts as well as the error code, so while it is on, create and write
  // failures give the disk space message whatever code they carry.
  bool full = machine().faults.disk_full || o.error == dos::kDiskFull;
  switch (o.result) {
    case CopyResult::Ok: return "";
    case CopyResult::SourceFault: return "Read fault reading " + src;
    case CopyResult::ReadError: return error_text(o.error) + " - " + src;
    case CopyResult::CreateError:
      if (full) return "Insufficient disk space";
      if (o.error == dos::kPathNotFound) return "Path not found - " + dst;
      if (o.error == dos::kAccessDenied) return "Access denied - " + dst;
      return "File creation error - " + dst;
    case CopyResult::WriteError:
      if (full) return "Insufficient disk space";
      return "Write fault - " + dst;
  }
  return "";
}

}  // namespace pc::shell_detail
