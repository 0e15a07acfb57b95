// pc boot: real-mode DOS runs C:\AUTOEXEC.BAT, the keys left in the keyboard
// ring are typed at the prompt, and then Windows starts: the "windows" line
// says which configuration is live.
//
// The line lists "name=value" items separated by "; ", in this order:
//   user.dat, system.dat, win.ini, system.ini, protocol.ini: the
//     configuration each live file of the Windows folder names, "none" when it
//     names none, "missing" when the file is not there;
//   Personal, Favorites, Desktop, Start Menu, Programs, Startup, Recent,
//     AppData, SendTo: the User Shell Folders of the live user.dat;
//   ProgramFilesDir: of the live system.dat;
// a value that is not there reads "none".
#include <optional>
#include <vector>

#include "platform/charset.h"
#include "platform/fixtures/windows_drive.h"
#include "platform/machine.h"
#include "platform/registry/hive.h"
#include "platform/runner/commands.h"
#include "platform/session.h"
#include "platform/shell/shell.h"

namespace pc::runner {

namespace {

// A whole file by DOS path; nothing when it cannot be read.
std::optional<std::string> read_dos_file(const std::string& path) {
  dos::FileSystem& fs = machine().fs;
  int h = -1;
  if (fs.open(path, dos::Access::Read, h) != dos::kOk) return std::nullopt;
  std::string text;
  char buf[4096];
  for (;;) {
    std::uint32_t got = 0;
    if (fs.read(h, buf, sizeof buf, got) != dos::kOk) {
      fs.close(h);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buf, got);
  }
  fs.close(h);
  return text;
}

std::string or_none(const std::optional<std::string>& v) {
  return v && !v->empty() ? gb2312_to_utf8(*v) : std::string("none");
}

}  // namespace

std::string describe_live_configuration() {
  const std::string win = std::string(kFixtureWindowsFolder) + "\\";
  std::optional<std::string> user = read_dos_file(win + "USER.DAT");
  std::optional<std::string> system = read_dos_file(win + "SYSTEM.DAT");

  std::vector<std::string> items;
  auto hive_config = [](const std::optional<std::string>& text, const char* key) {
    if (!text) return std::string("missing");
    return or_none(reg::hive_value(*text, key, kConfigValueName));
  };
  items.push_back("user.dat=" + hive_config(user, kConfigKeyUser));
  items.push_back("system.dat=" + hive_config(system, kConfigKeyMachine));
  for (const char* ini : {"win.ini", "system.ini", "protocol.ini"}) {
    std::optional<std::string> text = read_dos_file(win + ini);
    items.push_back(std::string(ini) + "=" +
                    (text ? or_none(ini_configuration(*text)) : std::string("missing")));
  }
  for (const char* folder : {"Personal", "Favorites", "Desktop", "Start Menu", "Programs",
                             "Startup", "Recent", "AppData", "SendTo"}) {
    std::optional<std::string> v;
    if (user) v = reg::hive_value(*user, kUserShellFoldersKey, folder);
    items.push_back(std::string(folder) + "=" + or_none(v));
  }
  std::optional<std::string> pf;
  if (system)
    pf = reg::hive_value(*system, "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion",
                         "ProgramFilesDir");
  items.push_back("ProgramFilesDir=" + or_none(pf));

  std::string line;
  for (const auto& item : items) line += (line.empty() ? "" : "; ") + item;
  return line;
}

int boot(const RunOptions& opts) {
  if (!opts.words.empty())
    return fail(kStatusBadInput, "boot takes no command line ('" + opts.words[0] + "')");
  std::string error;
  if (!set_up_machine(opts, RunMode::RealMode, error)) return fail(kStatusBadInput, error);

  Machine& m = machine();
  if (m.fs.exists("C:\\AUTOEXEC.BAT")) shell().run_batch("C:\\AUTOEXEC.BAT", {});
  shell().type_ring_at_prompt();
  m.flush_screen_text();
  m.transcript.windows(describe_live_configuration());
  end_machine_run(EndReason::Exit);
}

}  // namespace pc::runner
