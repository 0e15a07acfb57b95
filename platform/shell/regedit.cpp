// The real-mode registry editor: imports a REGEDIT4 script into the hives.
//   regedit SCRIPT                      into system.dat and user.dat of the
//                                       Windows folder
//   regedit /l:SYSTEM /r:USER SCRIPT    into the named hive files
// HKEY_LOCAL_MACHINE goes to the system hive, HKEY_CURRENT_USER to the user
// hive. The import is all or nothing: a script that cannot be read or parsed,
// or a hive that is missing or damaged, changes and creates nothing and exits
// with 1 after a message. A hive is written whatever its attributes and keeps
// them. Success prints nothing and exits with 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/registry/hive.h"
#include "platform/shell/programs.h"

namespace pc {

namespace {

void say(const std::string& text) {
  std::string line = text + "\r\n";
  machine().write_stdout(line.data(), line.size());
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string reason(int err) {
  switch (err) {
    case dos::kFileNotFound: return "the file does not exist";
    case dos::kPathNotFound: return "the folder does not exist";
    case dos::kTooManyOpen: return "too many files are open";
    case dos::kAccessDenied: return "access denied";
    case dos::kInvalidDrive: return "no such drive";
    case dos::kNotReady: return "the drive is not ready";
    case dos::kWriteFault: return "write fault";
    case dos::kDiskFull: return "the disk is full";
    default: return "DOS error " + std::to_string(err);
  }
}

// The command line in words as COMMAND.COM would hand it over: blanks and
// switch characters separate words, double quotes keep blanks in a name, and
// redirections with their targets are left out.
std::vector<std::string> split_words(const std::string& tail) {
  std::vector<std::string> words;
  std::size_t i = 0, n = tail.size();
  auto word_end = [&](char c) { return is_blank(c) || c == '/' || c == '>' || c == '<' || c == '|'; };
  while (i < n) {
    char c = tail[i];
    if (is_blank(c)) {
      ++i;
    } else if (c == '|') {
      break;
    } else if (c == '>' || c == '<') {
      while (i < n && (tail[i] == '>' || tail[i] == '<')) ++i;
      while (i < n && is_blank(tail[i])) ++i;
      while (i < n && !word_end(tail[i])) ++i;
    } else {
      std::string word;
      if (c == '/') {
        word += c;
        ++i;
      }
      bool quoted = false;
      while (i < n) {
        c = tail[i];
        if (c == '"') {
          quoted = !quoted;
          ++i;
          continue;
        }
        if (!quoted && word_end(c)) break;
        word += c;
        ++i;
      }
      words.push_back(word);
    }
  }
  return words;
}

struct CommandLine {
  std::optional<std::string> system_hive, user_hive;
  std::string script;
};

// False after a message when the command line cannot be used.
bool parse_command_line(const ProgramArgs& args, CommandLine& cl) {
  std::string tail = args.tail;
  bool blank_tail = true;
  for (char c : tail) blank_tail = blank_tail && is_blank(c);
  if (blank_tail) {
    tail.clear();
    for (const std::string& w : args.words) {
      bool spaced = w.find(' ') != std::string::npos;
      tail += (spaced ? "\"" + w + "\"" : w) + " ";
    }
  }
  std::vector<std::string> words = split_words(tail);
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::string& w = words[k];
    if (w.empty()) continue;
    if (w[0] != '/') {
      if (!cl.script.empty()) {
        say("Only one file can be imported at a time: " + cl.script + " and " + w + ".");
        return false;
      }
      cl.script = w;
      continue;
    }
    char sw = w.size() > 1 ? static_cast<char>(w[1] | 0x20) : 0;
    if ((sw != 'l' && sw != 'r') || w.size() < 3 || w[2] != ':') {
      say("The switch " + w + " is not supported.");
      return false;
    }
    std::string path = w.substr(3);
    if (path.empty() && k + 1 < words.size() && !words[k + 1].empty() && words[k + 1][0] != '/') {
      path = words[++k];
    }
    if (path.empty()) {
      say("The switch " + w + " needs a file name.");
      return false;
    }
    (sw == 'l' ? cl.system_hive : cl.user_hive) = path;
  }
  if (cl.script.empty()) {
    say("No file to import was named.");
    return false;
  }
  return true;
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

// The live hives are in the Windows folder: winbootdir in real-mode DOS,
// windir in a DOS window of Windows, else the folder the editor lies in.
std::string windows_folder(const ProgramArgs& args) {
  for (const char* name : {"winbootdir", "windir"}) {
    const std::string* v = machine().env.find(name);
    if (v && !v->empty()) return *v;
  }
  std::size_t cut = args.path.rfind('\\');
  if (cut != std::string::npos) return args.path.substr(0, cut + 1);
  return machine().fs.current_dir();
}

int read_whole(const std::string& path, std::string& out) {
  dos::FileSystem& fs = machine().fs;
  int h = -1;
  int err = fs.open(path, dos::Access::Read, h);
  if (err != dos::kOk) return err;
  if (fs.handle_is_device(h)) {
    fs.close(h);
    return dos::kAccessDenied;
  }
  out.clear();
  char buf[4096];
  while (true) {
    std::uint32_t got = 0;
    err = fs.read(h, buf, sizeof buf, got);
    if (err != dos::kOk || got == 0) break;
    out.append(buf, got);
  }
  fs.close(h);
  return err;
}

// Replaces a file's contents, whatever its attributes, and puts the
// attributes back afterwards.
int write_keeping_attributes(const std::string& path, const std::string& text) {
  dos::FileSystem& fs = machine().fs;
  std::uint8_t attr = 0;
  int err = fs.get_attr(path, attr);
  if (err != dos::kOk) return err;
  err = fs.set_attr(path, attr & FA_ARCH);
  if (err != dos::kOk) return err;
  int h = -1;
  err = fs.create(path, 0, h);
  if (err == dos::kOk) {
    std::uint32_t put = 0;
    err = fs.write(h, text.data(), static_cast<std::uint32_t>(text.size()), put);
    if (err == dos::kOk && put != text.size()) err = dos::kDiskFull;
    int close_err = fs.close(h);
    if (err == dos::kOk) err = close_err;
  }
  int attr_err = fs.set_attr(path, attr);
  return err != dos::kOk ? err : attr_err;
}

struct HiveFile {
  reg::Root root;
  std::string path;
  std::string old_text;
  std::optional<reg::Hive> hive;
};

}  // namespace

int stand_in_regedit(const ProgramArgs& args) {
  CommandLine cl;
  if (!parse_command_line(args, cl)) return 1;

  std::string folder = windows_folder(args);
  HiveFile files[] = {
      {reg::Root::LocalMachine, cl.system_hive.value_or(join(folder, "system.dat")), "", std::nullopt},
      {reg::Root::CurrentUser, cl.user_hive.value_or(join(folder, "user.dat")), "", std::nullopt},
  };
  std::string full0 = machine().fs.full_path(files[0].path);
  if (!full0.empty() && full0 == machine().fs.full_path(files[1].path)) {
    say("The system and the user registry cannot be the same file " + files[0].path + ".");
    return 1;
  }

  std::string text;
  if (int err = read_whole(cl.script, text); err != dos::kOk) {
    say("Cannot import " + cl.script + ": " + reason(err) + ".");
    return 1;
  }
  reg::Script script;
  std::string error;
  if (!reg::parse_script(text, script, error)) {
    say("Cannot import " + cl.script + ": " + error + ".");
    return 1;
  }

  for (HiveFile& f : files) {
    if (int err = read_whole(f.path, f.old_text); err != dos::kOk) {
      say("Cannot open the registry file " + f.path + ": " + reason(err) + ".");
      return 1;
    }
    f.hive.emplace(f.root);
    if (!f.hive->parse(f.old_text, error)) {
      say("The registry file " + f.path + " is damaged: " + error + ".");
      return 1;
    }
  }

  std::vector<HiveFile*> touched;
  for (HiveFile& f : files) {
    if (f.hive->merge(script)) touched.push_back(&f);
  }
  for (std::size_t i = 0; i < touched.size(); ++i) {
    int err = write_keeping_attributes(touched[i]->path, touched[i]->hive->text());
    if (err == dos::kOk) continue;
    // Put back what was there, so that the import stays all or nothing.
    for (std::size_t j = 0; j <= i; ++j) write_keeping_attributes(touched[j]->path, touched[j]->old_text);
    say("Cannot write the registry file " + touched[i]->path + ": " + reason(err) + ".");
    return 1;
  }
  return 0;
}

}  // namespace pc
