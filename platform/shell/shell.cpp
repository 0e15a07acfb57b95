// The command interpreter: one command line at a time, with its redirections
// applied for the duration of the command, built-ins dispatched here and
// everything else started as a program file found on the drive.
#include "platform/shell/shell.h"

#include "platform/charset.h"
#include "platform/devices/screenshot.h"
#include "platform/machine.h"
#include "platform/shell/programs.h"
#include "platform/shell/shell_internal.h"

namespace pc {

namespace shell_detail {

namespace {

// Runs one command line: it is parsed, its redirection is set up, and the command goes to a
// built-in or to a program or batch file from the drive. Recorded lines also get a transcript
// entry with their status and starting folder. A batch frame is passed down so that commands such
// as goto can act on the running batch file; it is null for a line run outside one. The errorlevel
// kept here is shared by all command lines and is set from program exit codes, not from the status
// that built-ins return.
int g_errorlevel = 0;

// Prepares where standard output goes; false with a message when the target
// cannot be used.
bool open_redirection(const Redirection& r, StdoutTarget& target, std::string& message) {
  auto& fs = machine().fs;
  bool console = false;
  // Input is checked only for existence, and before the output side, so a missing input file does
  // not create or empty the output file.
  if (!r.in.empty() && !is_device_name(r.in) && !fs.exists(r.in)) {
    message = "File not found";
    return false;
  }
  if (r.out.empty()) return true;
  // Every device but CON swallows the output here.
  if (is_device_name(r.out, &console)) {
    // A fresh target stands for the console, so "> con" leads back there even inside a command
    // whose output is redirected.
    target = StdoutTarget();
    if (!console) target.kind = StdoutTarget::Kind::Nul;
    return true;
  }
  int err = dos::kOk;
  std::string full = fs.full_path(r.out, &err);
  if (full.empty() || fs.is_dir(full)) {
    message = "File creation error";
    return false;
  }
  int h = -1;
  // Appending opens an existing file just to prove it can be written; create would empty it. A
  // file that is not there yet is created in both modes.
  if (r.append && fs.exists(full)) {
    err = fs.open(full, dos::Access::Write, h);
  } else {
    err = fs.create(full, 0, h);
  }
  if (err != dos::kOk) {
    message = "File creation error";
    return false;
  }
  // The handle serves only to test or create the file; the target carries the path, not the
  // handle.
  fs.close(h);
  target.kind = StdoutTarget::Kind::File;
  target.path = full;
  target.append = r.append;
  return true;
}

// Batch parameters are the words of the tail separated by blanks.
std::vector<std::string> batch_params(const std::string& name, const std::string& rest) {
  // The name as typed comes first, as parameter 0. Runs of blanks count as one separator and
  // quotes do not group: "a  b" gives two parameters after the name.
  std::vector<std::string> params{name};
  std::string cur;
  for (char c : rest) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) params.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) params.push_back(cur);
  return params;
}

// Starts what find_program_file finds. Only the program branch sets the errorlevel; a batch file's
// status is just returned. frame may be null.
int run_program(const std::string& name, const std::string& rest, BatchFrame* frame,
                bool via_call) {
  std::string file = find_program_file(name);
  if (file.empty()) {
    say("Bad command or file name");
    return 1;
  }
  std::string upper = dos::dos_upper(file);
  if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".BAT") == 0) {
    int status = run_batch_file(file, batch_params(name, rest));
    // DOS does not come back from a batch file named in a batch file.
    if (frame && !via_call) frame->ended = true;
    return status;
  }
  ProgramArgs args;
  args.path = file;
  args.tail = strip_trailing(rest);
  args.words = split_words(rest);
  int code = start_program(args);
  set_last_errorlevel(code);
  return code;
}

int dispatch(const CommandWord& cw, BatchFrame* frame) {
  const std::string& b = cw.builtin_name;
  // Words that are no built-in go straight to the program search, without call semantics, so a
  // batch file reached this way ends the one that named it.
  if (!cw.builtin) return run_program(cw.word, cw.rest, frame, false);
  if (b == ":") return change_drive(cw.word[0]);
  if (b == "rem" || b == "exit" || b == "cls") return 0;
  if (b == "echo") return builtin_echo(cw.rest);
  if (b == "set") return builtin_set(cw.rest);
  if (b == "path") return builtin_path(cw.rest);
  if (b == "prompt") return builtin_prompt(cw.rest);
  if (b == "pause") return builtin_pause();
  if (b == "cd" || b == "chdir") return builtin_cd(split_words(cw.rest));
  if (b == "md" || b == "mkdir") return builtin_md(split_words(cw.rest));
  if (b == "rd" || b == "rmdir") return builtin_rd(split_words(cw.rest));
  if (b == "copy") return builtin_copy(split_words(cw.rest, true));
  if (b == "del" || b == "erase") return builtin_del(split_words(cw.rest));
  if (b == "ren" || b == "rename") return builtin_ren(split_words(cw.rest));
  if (b == "attrib") return builtin_attrib(split_words(cw.rest));
  if (b == "type") return builtin_type(split_words(cw.rest));
  if (b == "dir") return builtin_dir(split_words(cw.rest));
  if (b == "lh" || b == "loadhigh") {
    // The switches of loadhigh (/L:..., /S) come before the program.
    std::string rest = strip_leading(cw.rest);
    while (!rest.empty() && rest[0] == '/') {
      std::size_t end = rest.find_first_of(" \t");
      rest = end == std::string::npos ? "" : strip_leading(rest.substr(end));
    }
    // The rest is run as a command line of its own. Redirections of the outer line are already in
    // force, and execute starts from the current target, so they cover the loaded program too.
    return execute(rest, frame);
  }
  if (b == "call") {
    CommandWord inner = split_command(strip_leading(cw.rest));
    if (inner.word.empty()) return 0;
    // A built-in after call runs as if call were not there; only a batch file makes a difference,
    // through via_call below.
    if (inner.builtin) return dispatch(inner, frame);
    return run_program(inner.word, inner.rest, frame, true);
  }
  if (b == "goto") return batch_goto(frame, cw.rest);
  if (b == "if") return batch_if(frame, cw.rest);
  if (b == "shift") return batch_shift(frame);
  // A built-in name without a branch above is still tried as a program file.
  return run_program(cw.word, cw.rest, frame, false);
}

}  // namespace

int last_errorlevel() { return g_errorlevel; }
void set_last_errorlevel(int code) { g_errorlevel = code; }

// Runs a line without recording it. The status is 1 for a line that cannot be run, 0 for an empty
// one, otherwise that of the command.
int execute(const std::string& line, BatchFrame* frame) {
  Machine& m = machine();
  ParsedLine p = parse_line(line);
  if (!p.syntax_error.empty()) {
    say(p.syntax_error);
    return 1;
  }
  // No part of a line with a pipe is run; the error goes to the transcript, not to the screen.
  if (p.pipe) {
    m.transcript.error("pipes are not supported: " + gb2312_to_utf8(strip_trailing(line)));
    return 1;
  }
  // This comes before the redirection is opened, so a line without a command creates no file.
  if (p.text.empty()) return 0;
  CommandWord cw = split_command(p.text);
  if (cw.word.empty()) return 0;
  StdoutTarget saved = m.stdout_target;
  // Starting from the current target lets a line without its own redirection inherit the one
  // around it, as the lines of a batch file started with "> log" do.
  StdoutTarget target = saved;
  std::string message;
  if (!open_redirection(p.redir, target, message)) {
    // The new target is not yet in force, so the message goes where output went before.
    say(message);
    return 1;
  }
  m.stdout_target = target;
  int status = dispatch(cw, frame);
  // Put back after each command, so a redirection ends with its line and nested lines unwind in
  // order.
  m.stdout_target = saved;
  return status;
}

int run_recorded(const std::string& line, BatchFrame* frame) {
  Machine& m = machine();
  std::string shown = strip_trailing(line);
  // Blank lines leave no screenshot and no transcript entry.
  if (strip_leading(shown).empty()) return 0;
  // Taken before the command runs, since a cd in it would change the answer.
  std::string cwd = m.fs.current_dir();
  if (m.settings.command_shots)
    take_screenshot("command-" + std::to_string(++m.settings.command_shot_count) + ".png");
  int status = execute(shown, frame);
  // Text the command left on the screen must reach the transcript ahead of its exec entry.
  m.flush_screen_text();
  m.transcript.exec(status, cwd, shown);
  return status;
}

}  // namespace shell_detail

int Shell::run_line(const std::string& line) { return shell_detail::run_recorded(line, nullptr); }

int Shell::run_batch(const std::string& path, const std::vector<std::string>& params) {
  auto& fs = machine().fs;
  std::string full = fs.full_path(path);
  if (full.empty() || !fs.exists(full) || fs.is_dir(full)) {
    shell_detail::say("Batch file missing");
    return 1;
  }
  // The path as given becomes parameter 0, while the resolved path is the one that is opened.
  std::vector<std::string> all{path};
  all.insert(all.end(), params.begin(), params.end());
  return shell_detail::run_batch_file(full, all);
}

Shell& shell() {
  // Created on first use and shared by all callers.
  static Shell s;
  return s;
}

}  // namespace pc
