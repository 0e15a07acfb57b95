// copy: files and wildcards into a folder, onto a name or onto a wildcard
// template, and sources joined into one file, with '+' between them or as a
// wildcard (or a folder) copied onto one file name. copy sees only normal
// files, as find-first with no attribute bits shows them.
//
// Text and binary: /a after a name reads that source as text (up to its first
// Ctrl+Z) or makes the destination end with one Ctrl+Z; /b takes the file
// whole and adds nothing. A switch holds for the name before it and every name
// after it until the next /a or /b; a switch before the first name holds from
// the start. Without one, a join is made as text and a plain copy as binary.
//
// In a DOS window of Windows copy keeps long names: a copy into a folder, or
// onto a wildcard template that leaves the (short) name as it is, gets the
// source's long name, and a typed target that is no 8.3 name is made as a
// long name. Real-mode DOS knows 8.3 names only.
#include <cstdio>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

namespace {

enum class Mode { Unset, Text, Binary };

struct CopyName {
  std::string name;
  Mode mode = Mode::Unset;
};

struct CopyCommand {
  std::vector<CopyName> sources;  // in order; more than one only with '+'
  bool plus = false;              // a '+' was given: the sources are joined
  bool has_dest = false;
  CopyName dest;
  Mode trailing = Mode::Unset;  // the mode after the last word
};

// The words of a copy command line; false after a message.
bool parse_copy(const std::vector<std::string>& words, CopyCommand& out) {
  Mode current = Mode::Unset;
  // The name a switch right after it applies to.
  enum class Last { None, Source, Dest } last = Last::None;
  bool want_source = true;
  for (const auto& w : words) {
    if (w == "+") {
      out.plus = true;
      want_source = true;
      last = Last::None;
      continue;
    }
    if (is_switch(w)) {
      const std::string s = switch_name(w);
      if (s == "a" || s == "b") {
        current = s == "a" ? Mode::Text : Mode::Binary;
        if (last == Last::Source) out.sources.back().mode = current;
        if (last == Last::Dest) out.dest.mode = current;
        continue;
      }
      if (s == "y" || s == "-y" || s == "v") continue;
      say("Invalid switch - " + w);
      return false;
    }
    if (want_source) {
      out.sources.push_back({w, current});
      last = Last::Source;
      want_source = false;
    } else if (!out.has_dest) {
      out.has_dest = true;
      out.dest = {w, current};
      last = Last::Dest;
    } else {
      say("Too many parameters - " + w);
      return false;
    }
  }
  if (out.sources.empty()) {
    say("Required parameter missing");
    return false;
  }
  out.trailing = current;
  return true;
}

std::string count_line(int n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%9d file(s) copied", n);
  return buf;
}

int refused(const std::string& message) {
  say(message);
  say(count_line(0));
  return 1;
}

struct Source {
  FoundFile file;
  bool text = false;
};

// Where the copies go: into a folder, onto names made from a wildcard
// template, or onto one file.
struct Destination {
  std::string folder, tmpl, file;
  bool file_is_long = false;
};

bool resolve_destination(const std::string& dst, Destination& d, std::string& message) {
  auto& fs = machine().fs;
  int err = dos::kOk;
  if (dst.empty() || fs.is_dir(dst) || names_folder(dst)) {
    d.folder = full_folder(dst, &err);
  } else if (has_wildcards(name_part(dst))) {
    d.folder = full_folder(dir_part(dst), &err);
    d.tmpl = name_part(dst);
  } else {
    d.file = fs.full_path(dst, &err);
    if (!d.file.empty() && windows_running() && !fs.exists(dst) && is_long_name(name_part(dst))) {
      d.file = join(dir_part(d.file), name_part(dst));
      d.file_is_long = true;
    }
    if (!d.file.empty()) return true;
  }
  if (!d.folder.empty()) return true;
  message = error_text(err) + " - " + dst;
  return false;
}

// The target of one source copied on its own (into a folder or by template).
std::string target_for(const Destination& d, const FoundFile& s, bool& long_target) {
  if (!d.file.empty()) {
    long_target = d.file_is_long;
    return d.file;
  }
  std::string made = d.tmpl.empty() ? s.name : apply_template(d.tmpl, s.name);
  long_target = windows_running() && dos::dos_upper(made) == s.name;
  return join(d.folder, long_target ? s.long_name : made);
}

// The sources joined into one target; the target ends with a Ctrl+Z when
// text_dest. Returns whether it worked.
bool join_sources(const std::vector<Source>& sources, const std::string& target, bool long_target,
                  bool text_dest) {
  bool started = false;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Source& s = sources[i];
    say(s.file.name);
    if (same_file(target, s.file.full)) {
      if (i == 0) {
        // The first source is the target: the others are added to it.
        int err = s.text ? cut_at_eof_mark(target) : static_cast<int>(dos::kOk);
        if (err != dos::kOk) {
          say(error_text(err) + " - " + target);
          return false;
        }
        started = true;
      } else {
        say("Content of destination lost before copy");
      }
      continue;
    }
    CopyOutcome o = copy_file(s.file.full, target, started, long_target && !started, s.text);
    if (o.result != CopyResult::Ok) {
      say(copy_error_text(o, s.file.full, target));
      return false;
    }
    started = true;
  }
  if (!started) return false;
  if (text_dest) {
    int err = append_eof_mark(target);
    if (err != dos::kOk) {
      say(error_text(err) + " - " + target);
      return false;
    }
  }
  return true;
}

}  // namespace

int builtin_copy(const std::vector<std::string>& words) {
  auto& fs = machine().fs;
  CopyCommand cmd;
  if (!parse_copy(words, cmd)) return 1;

  // Several files from one name (wildcards, a folder) joined onto one file
  // name are a join too.
  bool multi = false;
  for (const CopyName& n : cmd.sources) multi = multi || has_wildcards(n.name) || fs.is_dir(n.name);
  const std::string dst = cmd.has_dest ? cmd.dest.name : "";
  Destination d;
  std::string message;
  if (cmd.has_dest || !cmd.plus) {
    if (!resolve_destination(dst, d, message)) return refused(message);
  }
  const bool join = cmd.plus || (multi && !d.file.empty());
  const Mode fallback = join ? Mode::Text : Mode::Binary;
  auto text = [fallback](Mode m) { return (m == Mode::Unset ? fallback : m) == Mode::Text; };

  std::vector<Source> sources;
  for (const CopyName& n : cmd.sources)
    for (FoundFile& f : find_files(n.name, 0, false, true)) sources.push_back({std::move(f), text(n.mode)});
  if (sources.empty()) return refused("File not found - " + cmd.sources[0].name);
  const bool text_dest = text(cmd.has_dest ? cmd.dest.mode : cmd.trailing);

  if (join) {
    // Without a destination the sources are added to the first of them.
    bool long_target = false;
    std::string target = cmd.has_dest ? target_for(d, sources[0].file, long_target) : sources[0].file.full;
    bool ok = join_sources(sources, target, long_target, text_dest);
    say(count_line(ok ? 1 : 0));
    return ok ? 0 : 1;
  }

  int copied = 0;
  bool failed = false;
  for (const Source& s : sources) {
    bool long_target = false;
    std::string target = target_for(d, s.file, long_target);
    if (multi) say(s.file.name);
    if (same_file(target, s.file.full)) {
      say("File cannot be copied onto itself");
      failed = true;
      continue;
    }
    CopyOutcome o = copy_file(s.file.full, target, false, long_target, s.text);
    int err = o.result == CopyResult::Ok && text_dest ? append_eof_mark(target) : dos::kOk;
    if (o.result != CopyResult::Ok || err != dos::kOk) {
      say(o.result != CopyResult::Ok ? copy_error_text(o, s.file.full, target)
                                     : error_text(err) + " - " + target);
      failed = true;
      continue;
    }
    ++copied;
  }
  say(count_line(copied));
  return failed || copied == 0 ? 1 : 0;
}

}  // namespace pc::shell_detail
