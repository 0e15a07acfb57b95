// Program files on the drive: the marker that names what a file stands for,
// the search for a command name (current folder, then PATH; .COM, .EXE, .BAT)
// and the start of a program, in this process for a Windows tool stand-in or
// as a child process for one of the project's programs.
#include "platform/shell/programs.h"

#include "platform/charset.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/session.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_internal.h"

namespace pc {

namespace {

// Finds a program file for a command name and runs it. The search yields a path; batch files go to
// the batch runner, and for other files the marker at their start gives a name that selects either
// a function in this process or a host executable run as a child. While the program runs, the
// machine's program path and command tail describe it, and the caller's values return afterwards.
// Screen text is flushed before the run and exit events, so that the transcript keeps its order.
constexpr const char* kMarkerPrefix = "KPC-PROGRAM ";

// The interpreter's own file: "command /c LINE" runs the line.
int stand_in_command(const ProgramArgs& args) {
  std::string tail = shell_detail::strip_leading(args.tail);
  // Only a leading /c has an effect; any other tail does nothing and exits with 0.
  if (tail.size() >= 2 && tail[0] == '/' && (tail[1] == 'c' || tail[1] == 'C'))
    return shell().run_line(tail.substr(2));
  return 0;
}

struct StandInEntry {
  const char* name;
  StandIn fn;
};
// Names must be in lower case here, since find_stand_in lowers only the name it is given.
const StandInEntry kStandIns[] = {
    {"xcopy", stand_in_xcopy},       {"deltree", stand_in_deltree}, {"regedit", stand_in_regedit},
    {"scandisk", stand_in_scandisk}, {"mouse", stand_in_mouse},     {"command", stand_in_command},
};

// Expects a path already in upper case. A path that is nothing but the extension does not match.
bool has_extension(const std::string& upper_path, const char* ext) {
  std::string e = ext;
  return upper_path.size() > e.size() &&
         upper_path.compare(upper_path.size() - e.size(), e.size(), e) == 0;
}

}  // namespace

std::string program_marker(const std::string& name) { return kMarkerPrefix + name + "\r\n"; }

// An unreadable file and one without the marker both give an empty name. Only the first 96 bytes
// are read, and the 12-byte prefix leaves at most 84 for the name.
std::string program_name_of(const std::string& dos_path) {
  auto& fs = machine().fs;
  int h = -1;
  if (fs.open(dos_path, dos::Access::Read, h) != dos::kOk) return "";
  char buf[96];
  std::uint32_t got = 0;
  int err = fs.read(h, buf, sizeof buf, got);
  fs.close(h);
  if (err != dos::kOk) return "";
  std::string head(buf, got);
  std::string prefix = kMarkerPrefix;
  // A file shorter than the prefix compares as different, so it needs no length check.
  if (head.compare(0, prefix.size(), prefix) != 0) return "";
  std::size_t end = head.find_first_of("\r\n", prefix.size());
  if (end == std::string::npos) end = head.size();
  std::string name = head.substr(prefix.size(), end - prefix.size());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

StandIn find_stand_in(const std::string& name) {
  std::string l = shell_detail::lower(name);
  for (const auto& e : kStandIns)
    if (l == e.name) return e.fn;
  return nullptr;
}

int start_program(const ProgramArgs& args) {
  Machine& m = machine();
  // Batch files are plain text without a marker, so they must branch off before the marker is
  // read.
  if (has_extension(dos::dos_upper(args.path), ".BAT")) {
    std::vector<std::string> params{args.path};
    params.insert(params.end(), args.words.begin(), args.words.end());
    return shell_detail::run_batch_file(args.path, params);
  }
  std::string name = program_name_of(args.path);
  if (name.empty()) {
    m.transcript.error("not a program file: " + gb2312_to_utf8(args.path));
    return 1;
  }
  StandIn stand_in = find_stand_in(name);
  std::string exe;
  // The executable is looked up before the run event, so a program that cannot start leaves an
  // error but no run without an exit.
  if (!stand_in) {
    exe = find_program_executable(name);
    if (exe.empty()) {
      m.transcript.error("no executable for program " + gb2312_to_utf8(name) + " (" +
                         gb2312_to_utf8(args.path) + ")");
      return 1;
    }
  }
  m.flush_screen_text();
  m.transcript.run(args.path);
  // Starts can nest, as when "command /c" runs another program inside this call, so the values are
  // kept locally and put back after it.
  std::string saved_path = m.program_path, saved_tail = m.command_tail;
  m.program_path = args.path;
  m.command_tail = args.tail;
  int code = 0;
  if (stand_in) {
    code = stand_in(args);
  } else {
    ChildResult r = run_child(exe);
    // An end other than a normal exit concerns the whole machine run, not just this program's exit
    // code.
    if (r.reason != EndReason::Exit) end_machine_run(r.reason, r.detail);
    code = r.exit_code;
    m.xms.program_ended(args.path);
  }
  m.program_path = saved_path;
  m.command_tail = saved_tail;
  m.flush_screen_text();
  m.transcript.exit(code, args.path);
  return code;
}

namespace shell_detail {

// Returns the first match as a full path, or an empty string. A name with a folder is sought only
// there; a bare name is sought in the current folder, then along PATH.
std::string find_program_file(const std::string& name) {
  auto& fs = machine().fs;
  std::string dir = dir_part(name), base = name_part(name);
  if (base.empty() || has_wildcards(base)) return "";
  std::vector<std::string> dirs;
  if (!dir.empty()) {
    dirs.push_back(dir);
  } else {
    dirs.push_back("");
    if (const std::string* path = machine().env.find("PATH")) {
      std::size_t i = 0;
      // For "c:\dos;c:\win", 13 characters long, i goes 0, 7, 14 and the loop ends after the last
      // entry.
      while (i <= path->size()) {
        std::size_t semi = path->find(';', i);
        if (semi == std::string::npos) semi = path->size();
        std::string d = strip_trailing(strip_leading(path->substr(i, semi - i)));
        // Empty entries, as from ";;", are skipped; an empty folder would mean the current one
        // again.
        if (!d.empty()) dirs.push_back(d);
        i = semi + 1;
      }
    }
  }
  std::vector<std::string> exts;
  std::size_t dot = base.rfind('.');
  if (dot != std::string::npos) {
    std::string e = dos::dos_upper(base.substr(dot));
    if (e != ".COM" && e != ".EXE" && e != ".BAT") return "";
    // The name already has its extension, so one empty suffix makes the loop below try it
    // unchanged.
    exts.push_back("");
  } else {
    exts = {".COM", ".EXE", ".BAT"};
  }
  // Folders are the outer loop, so a .BAT in the current folder wins over a .COM of the same name
  // on PATH.
  for (const auto& d : dirs) {
    for (const auto& e : exts) {
      std::string candidate = join(d, base + e);
      std::uint8_t attr = 0;
      if (fs.get_attr(candidate, attr) != dos::kOk || (attr & FA_DIREC)) continue;
      std::string full = fs.full_path(candidate);
      return full.empty() ? candidate : full;
    }
  }
  return "";
}

}  // namespace shell_detail

}  // namespace pc
