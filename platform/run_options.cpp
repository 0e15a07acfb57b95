/*
 * Turns command-line words into a RunOptions record, and that record into a configured machine.
 * parse_run_options finds each option in one constant table, checks its scope and passes the value
 * to the row's apply function, which checks and stores it without touching the machine.
 * set_up_machine then resets the shared machine and applies the record in a fixed order: drives,
 * faults and devices, environment, current folder, script. Both stop at the first fault with a
 * message and leave in place what was done before it. The help text comes from the same table.
 */
#include "platform/run_options.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/charset.h"
#include "platform/machine.h"

namespace pc {

namespace {

using Apply = bool (*)(RunOptions& o, const std::string& value, std::string& error);

// One option. A program started on its own parses its options before the
// library's global objects are built, so the table holds only constants.
struct OptionSpec {
  const char* name;        // without the leading "--"
  // Also decides the parsing: with a name here the option takes "=VALUE" or the next word, with
  // null it refuses a value.
  const char* value_name;  // null for a flag
  // OptionScope bits; the option is accepted when at least one of them is among the caller's.
  unsigned scopes;
  // Returns false only after setting error, since parse_run_options passes the message on as it
  // is.
  Apply apply;
  const char* help;
};

// Takes exactly one letter and returns it in upper case: "c" gives 'C', while "C:" and "" give
// nothing. The casts matter because the ctype functions are undefined for negative char values.
std::optional<char> drive_letter(const std::string& s) {
  if (s.size() != 1 || !std::isalpha(static_cast<unsigned char>(s[0]))) return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
}

bool apply_drive(RunOptions& o, const std::string& v, std::string& error) {
  // The first '=' splits, so the folder may contain more of them: "c=/tmp/a=b" gives C and
  // "/tmp/a=b".
  const std::size_t eq = v.find('=');
  const char letter = eq == std::string::npos ? '\0' : drive_letter(v.substr(0, eq)).value_or('\0');
  // Without an '=' the letter is already '\0', so the sum with npos is not evaluated. "C=" fails
  // on the second test: eq + 1 is 2, the length of the text.
  if (letter == '\0' || eq + 1 >= v.size()) {
    error = "--drive wants L=DIR (a drive letter and a host folder), not '" + v + "'";
    return false;
  }
  // Stored letters are upper case, so "c=x" after "C=y" counts as a repeat.
  for (const auto& d : o.drives) {
    if (d.letter == letter) {
      error = std::string("drive ") + letter + ": given twice";
      return false;
    }
  }
  o.drives.push_back({letter, v.substr(eq + 1)});
  return true;
}

bool apply_script(RunOptions& o, const std::string& v, std::string&) {
  o.script_path = v;
  return true;
}

bool apply_shots(RunOptions& o, const std::string& v, std::string&) {
  o.shots_dir = v;
  return true;
}

// Repeats are kept in order and set_up_machine applies them in that order, so the last one for a
// name wins. "A=B=C" sets A to "B=C".
bool apply_env(RunOptions& o, const std::string& v, std::string& error) {
  std::size_t eq = v.find('=');
  if (eq == std::string::npos || eq == 0) {
    error = "--env wants NAME=VALUE (or NAME= to unset it), not '" + v + "'";
    return false;
  }
  EnvOption e;
  e.name = v.substr(0, eq);
  e.value = v.substr(eq + 1);
  e.unset = e.value.empty();
  o.env.push_back(e);
  return true;
}

// A count from 1 of up to nine digits; false, with a message naming the option
// and what the count counts, otherwise.
bool parse_count(const std::string& v, const char* option, const char* counts, long& k,
                 std::string& error) {
  // Nine digits reach at most 999999999, which fits even a 32-bit long, so std::stol below cannot
  // throw.
  bool ok = !v.empty() && v.size() <= 9;
  for (char c : v) {
    if (!std::isdigit(static_cast<unsigned char>(c))) ok = false;
  }
  // Malformed text becomes 0 and so shares the message for a count below 1. The caller's field is
  // overwritten in that case too.
  k = ok ? std::stol(v) : 0;
  if (k < 1) {
    error = std::string("--") + option + " wants a count from 1 (" + counts + "), not '" + v + "'";
    return false;
  }
  return true;
}

bool apply_fail_rename(RunOptions& o, const std::string& v, std::string& error) {
  return parse_count(v, "fail-rename", "the k-th rename of the run fails", o.fail_rename, error);
}

bool apply_power_cut(RunOptions& o, const std::string& v, std::string& error) {
  return parse_count(v, "power-cut", "the power fails before the k-th change to a drive",
                     o.power_cut, error);
}

// May be given several times, each adding a name. The name stays in UTF-8 here; set_up_machine
// converts it for DOS.
bool apply_fail_copy(RunOptions& o, const std::string& v, std::string& error) {
  if (v.find('\\') != std::string::npos || v.find('/') != std::string::npos) {
    error = "--fail-copy wants a file name without a folder, not '" + v + "'";
    return false;
  }
  o.fail_copy.push_back(v);
  return true;
}

bool apply_disk_full(RunOptions& o, const std::string&, std::string&) {
  o.disk_full = true;
  return true;
}

bool apply_disk_free(RunOptions& o, const std::string& v, std::string& error) {
  // Unlike parse_count this accepts 0, which is a real limit; "no limit" is the default of -1,
  // which cannot be typed because a sign is not a digit.
  const bool ok = !v.empty() && v.size() <= 9 && v.find_first_not_of("0123456789") == std::string::npos;
  if (!ok) {
    error = "--disk-free wants a number of bytes from 0, not '" + v + "'";
    return false;
  }
  o.disk_free = std::stol(v);
  return true;
}

bool apply_cd(RunOptions& o, const std::string& v, std::string&) {
  o.cd = v;
  return true;
}

bool apply_config(RunOptions& o, const std::string& v, std::string& error) {
  bool ok = !v.empty() && v.size() <= 32;
  for (char c : v) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') ok = false;
  }
  if (!ok) {
    error = "--config wants a name of letters, digits, '-', '_' or '.', not '" + v + "'";
    return false;
  }
  o.config = v;
  return true;
}

bool apply_command_shots(RunOptions& o, const std::string&, std::string&) {
  o.command_shots = true;
  return true;
}

bool apply_no_mouse(RunOptions& o, const std::string&, std::string&) {
  o.no_mouse = true;
  return true;
}

bool apply_xms(RunOptions& o, const std::string& v, std::string& error) {
  // Five digits keep std::stol in range, and the test against 65535 lets set_up_machine narrow the
  // number to 16 bits without loss: "65536" passes the first check and fails the second.
  bool ok = !v.empty() && v.size() <= 5;
  for (char c : v) {
    if (!std::isdigit(static_cast<unsigned char>(c))) ok = false;
  }
  if (ok && std::stol(v) > 65535) ok = false;
  if (!ok) {
    error = "--xms wants the extended memory in KB, 0 to 65535 (0: no XMS driver), not '" + v + "'";
    return false;
  }
  o.xms_kb = std::stol(v);
  return true;
}

bool apply_video(RunOptions& o, const std::string& v, std::string& error) {
  // The card is parsed only to check the name. The text is what gets stored, and set_up_machine
  // parses it again.
  VideoCard card;
  if (!parse_video_card(v, card)) {
    error = "--video wants vga, svga, trident-256k, trident-512k, trident-768k, trident-1m or "
            "trident-bad, not '" + v + "'";
    return false;
  }
  o.video = v;
  return true;
}

bool apply_window(RunOptions& o, const std::string&, std::string&) {
  o.window = true;
  return true;
}

bool apply_installed(RunOptions& o, const std::string&, std::string&) {
  o.installed = true;
  return true;
}

bool apply_in_windows(RunOptions& o, const std::string&, std::string&) {
  o.in_windows = true;
  return true;
}

constexpr unsigned kRun = kScopeMachine;
// A new option needs a row here, an apply function and a place in RunOptions. The help lists the
// rows in this order.
constexpr OptionSpec kOptions[] = {
    {"drive", "L=DIR", kRun, apply_drive,
     "maps drive L: to host folder DIR (C: is required); A: and B: also take none, "
     "not-ready, flaky (fails its first verify) or flaky:DIR"},
    {"script", "FILE", kRun, apply_script, "the input script"},
    {"shots", "DIR", kRun, apply_shots, "host folder for screenshots (default: the current folder)"},
    {"env", "NAME=VALUE", kRun, apply_env,
     "sets a variable of the machine's environment after the defaults; NAME= unsets it"},
    {"fail-rename", "K", kRun, apply_fail_rename, "the K-th rename of the run fails"},
    {"fail-copy", "NAME", kRun, apply_fail_copy,
     "copying a file of this name fails (repeatable)"},
    {"disk-full", nullptr, kRun, apply_disk_full, "creates and writes fail as on a full disk"},
    {"disk-free", "N", kRun, apply_disk_free,
     "the disk is full once the files of the run have grown by N bytes"},
    {"power-cut", "K", kRun, apply_power_cut,
     "the machine dies just before the K-th change to a drive of the run"},
    {"command-shots", nullptr, kRun, apply_command_shots,
     "a screenshot command-N.png in the shots folder as each command line starts"},
    {"no-mouse", nullptr, kRun, apply_no_mouse,
     "no mouse at all: even a loaded mouse driver finds none"},
    {"xms", "KB", kRun, apply_xms, "extended memory in KB (default 15360); 0: no XMS driver"},
    {"video", "CARD", kRun, apply_video,
     "the video card: vga (default), svga, trident-256k, trident-512k, trident-768k, "
     "trident-1m, trident-bad (a memory code outside 1-4)"},
    {"window", nullptr, kScopeRunner, apply_window,
     "shows the screen in a window and takes the keyboard and mouse there (headless, "
     "with a final screenshot, when there is no display)"},
    {"cd", "DIR", kScopeCommand, apply_cd, "the DOS folder the command starts in"},
    {"config", "NAME", kScopeDrive, apply_config,
     "the configuration the new drive's system files name (default: base)"},
    {"installed", nullptr, kScopeDrive, apply_installed,
     "the product installed on the drive, with three systems and three accounts "
     "(--config: the configuration before the installation)"},
    {"in-windows", nullptr, kScopeProgram, apply_in_windows,
     "run as in a DOS window of Windows (windir set)"},
};

// Matches the whole name, case included, with no abbreviations. The pointer refers to the constant
// table, so it stays valid for the whole run.
const OptionSpec* find_option(const std::string& name) {
  for (const auto& entry : kOptions) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// A plain pointer to a literal needs no constructor, so it is ready when a program started on its
// own sets up its machine before its global objects are built.
const char* const kWindowsFolder = "C:\\WINDOWS";

// The what text names the option at fault in the message; error is left alone when the conversion
// succeeds.
std::optional<std::string> to_dos(const std::string& utf8, const std::string& what,
                                  std::string& error) {
  std::optional<std::string> gb = utf8_to_gb2312(utf8);
  if (!gb) error = what + " '" + utf8 + "' has characters DOS cannot hold (GB2312 only)";
  return gb;
}

bool map_host_folder(char letter, const std::string& folder, std::string& error) {
  std::error_code ec;
  // Made absolute so that the mapping does not hang on the host's current folder.
  std::filesystem::path p = std::filesystem::absolute(folder, ec);
  // A missing path, a plain file and a failed query all end in the same message.
  if (ec || !std::filesystem::is_directory(p, ec)) {
    error = std::string("drive ") + letter + ": folder '" + folder + "' does not exist";
    return false;
  }
  // Normalising works on the text alone: "/a/./b/../c" becomes "/a/c", and symbolic links are not
  // resolved.
  if (!machine().fs.map_drive(letter, p.lexically_normal().string())) {
    error = std::string("drive ") + letter + ": cannot map folder '" + folder + "'";
    return false;
  }
  return true;
}

bool map_drive_option(const DriveOption& d, std::string& error) {
  dos::FileSystem& fs = machine().fs;
  // The state words count only for A: and B:; "C=none" means a host folder called "none".
  if (d.letter == 'A' || d.letter == 'B') {
    if (d.value == "none") {
      fs.set_drive_state(d.letter, dos::DriveState::Absent);
      return true;
    }
    if (d.value == "not-ready") {
      fs.set_drive_state(d.letter, dos::DriveState::NotReady);
      return true;
    }
    if (d.value == "flaky" || d.value.rfind("flaky:", 0) == 0) {
      // "flaky" and "flaky:" have no more than six characters and map no folder; "flaky:disk" maps
      // "disk". A failed mapping returns before the state is set.
      if (d.value.size() > 6 && !map_host_folder(d.letter, d.value.substr(6), error)) return false;
      fs.set_drive_state(d.letter, dos::DriveState::Flaky);
      return true;
    }
  }
  if (!map_host_folder(d.letter, d.value, error)) return false;
  fs.set_drive_state(d.letter, dos::DriveState::Present);
  return true;
}

bool read_host_file(const std::string& path, std::string& text) {
  // Binary mode keeps line ends and control characters as they are in the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  // An empty file is a success with empty text: copying nothing marks the string stream as failed,
  // not the file stream tested here.
  return !in.bad();
}

}  // namespace

// Adds to out as it goes without clearing it first, so the caller passes a fresh record, and after
// a failure it still holds the options before the fault.
bool parse_run_options(const std::vector<std::string>& args, unsigned scopes, RunOptions& out,
                       std::string& error) {
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Words shorter than three characters, such as "-" or "-x", cannot be options. "--" falls in
    // here too and is picked out below; once it has been seen, a second "--" is an ordinary word.
    if (options_end || a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (!options_end && a == "--") {
        options_end = true;
        continue;
      }
      out.words.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    std::optional<std::string> value;
    // Only the first '=' separates name and value, so "--drive=C=/tmp" gives "drive" and "C=/tmp".
    std::size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const OptionSpec* entry = find_option(name);
    if (!entry) {
      error = "unknown option --" + name;
      return false;
    }
    if ((entry->scopes & scopes) == 0) {
      error = "option --" + name + " does not apply here";
      return false;
    }
    if (entry->value_name) {
      // A value that is absent differs from one that is empty: "--cd=" passes "" on and does not
      // use up the next word.
      if (!value) {
        if (i + 1 >= args.size()) {
          error = "option --" + name + " wants a value (" + entry->value_name + ")";
          return false;
        }
        // The next word is taken whatever it looks like, so "--script --cd" names a script "--cd".
        // Advancing i keeps it from being read again as an option.
        value = args[++i];
      }
    } else if (value) {
      error = "option --" + name + " takes no value";
      return false;
    }
    if (!entry->apply(out, value.value_or(""), error)) return false;
  }
  return true;
}

std::string run_options_help(unsigned scopes) {
  std::string out;
  for (const auto& entry : kOptions) {
    if ((entry.scopes & scopes) == 0) continue;
    std::string left = std::string("  --") + entry.name;
    if (entry.value_name) left += std::string(" ") + entry.value_name;
    // Pads to column 24 so the descriptions line up; a longer left part gets two blanks instead.
    if (left.size() < 24) left.resize(24, ' ');
    else left += "  ";
    out += left + entry.help + "\n";
  }
  return out;
}

// Sets these variables over whatever the environment holds and clears nothing, so set_up_machine
// calls it after the reset and before the --env changes.
void set_default_environment(RunMode mode) {
  dos::Environment& env = machine().env;
  const std::string w = kWindowsFolder;
  env.set("COMSPEC", w + "\\COMMAND.COM");
  env.set("PATH", w + ";" + w + "\\COMMAND");
  env.set("winbootdir", w);
  if (mode == RunMode::DosWindow) env.set("windir", w);
}

bool set_up_machine(const RunOptions& options, RunMode mode, std::string& error) {
  Machine& m = machine();
  // The reset comes first because everything below writes into the machine. A later failure
  // returns with the machine partly set up.
  m.reset();

  for (const auto& d : options.drives) {
    if (!map_drive_option(d, error)) return false;
  }
  if (!m.fs.drive_mapped('C')) {
    error = "no C: drive (give --drive C=DIR)";
    return false;
  }

  if (!options.shots_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.shots_dir, ec);
    // This test decides, not the result of the creation, so a folder that already exists is fine.
    if (!std::filesystem::is_directory(options.shots_dir, ec)) {
      error = "cannot make the screenshot folder '" + options.shots_dir + "'";
      return false;
    }
    m.settings.shots_dir = options.shots_dir;
    // Naming a screenshot folder also asks for the final screenshot.
    m.settings.final_shot = true;
  }

  m.faults.fail_rename_at = options.fail_rename;
  for (const auto& name : options.fail_copy) {
    std::optional<std::string> gb = to_dos(name, "--fail-copy name", error);
    if (!gb) return false;
    // Stored in upper case, so "a.txt" and "A.TXT" are one entry.
    m.faults.fail_copy_names.insert(dos::dos_upper(*gb));
  }
  m.faults.disk_full = options.disk_full;
  m.faults.disk_free = options.disk_free;
  m.faults.power_cut_at = options.power_cut;
  m.settings.command_shots = options.command_shots;
  m.mouse.set_hardware_present(!options.no_mouse);
  // Windows gives the programs of its DOS windows a mouse of its own.
  m.mouse.set_in_dos_window(mode == RunMode::DosWindow);
  // The default of -1 leaves the memory size as the reset set it; 0 is passed on.
  if (options.xms_kb >= 0) m.xms.set_total_kb(static_cast<std::uint16_t>(options.xms_kb));
  VideoCard card = VideoCard::Vga;
  parse_video_card(options.video, card);
  m.vga.set_card(card);

  if (!options.window_link.empty() && !m.attach_window(options.window_link, error)) return false;

  // The defaults go in first so that --env can replace or unset them, PATH included.
  set_default_environment(mode);
  for (const auto& e : options.env) {
    std::optional<std::string> name = to_dos(e.name, "--env name", error);
    // The value is converted only if the name was, so the one test below covers both and error
    // describes the first that failed.
    std::optional<std::string> value = name ? to_dos(e.value, "--env value", error) : std::nullopt;
    if (!value) return false;
    if (e.unset) m.env.unset(*name);
    else m.env.set(*name, *value);
  }

  // A --cd folder without a drive letter is therefore taken from C:\.
  m.fs.set_current_drive('C');
  m.fs.change_dir("C:\\");
  if (!options.cd.empty()) {
    std::optional<std::string> dir = to_dos(options.cd, "--cd folder", error);
    if (!dir) return false;
    // With "D:\GAMES" the drive changes to D first, then the folder. A character before the colon
    // that is not a letter, as in "1:", is refused as an invalid drive.
    if (dir->size() >= 2 && (*dir)[1] == ':') {
      std::optional<char> letter = drive_letter(dir->substr(0, 1));
      if (!letter || m.fs.set_current_drive(*letter) != dos::kOk) {
        error = "--cd: invalid drive in '" + options.cd + "'";
        return false;
      }
    }
    std::string rest = dir->size() >= 2 && (*dir)[1] == ':' ? dir->substr(2) : *dir;
    // The part after the drive only tells whether there is a folder to enter; change_dir gets the
    // full text. "D:" alone changes just the drive.
    if (!rest.empty() && m.fs.change_dir(*dir) != dos::kOk) {
      error = "--cd: no folder '" + options.cd + "'";
      return false;
    }
  }

  if (!options.script_path.empty()) {
    std::string text;
    std::error_code ec;
    // Tested apart from reading because some hosts let a folder be opened as a stream, which would
    // blur the message.
    if (std::filesystem::is_directory(options.script_path, ec)) {
      error = "the script '" + options.script_path + "' is a folder, not a file";
      return false;
    }
    if (!read_host_file(options.script_path, text)) {
      error = "cannot read the script '" + options.script_path + "'";
      return false;
    }
    std::string why;
    // The parser's own message is kept and the script's path put before it.
    if (!m.input.parse(text, why)) {
      error = "script " + options.script_path + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace pc
