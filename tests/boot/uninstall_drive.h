// The drive and the input of the uninstall's runs through pc boot: the
// installed demo drive with no system waiting for its set-up (so that a start
// opens on the system menu and writes no hive before the uninstall), with or
// without the installer's copy of AUTOEXEC.BAT; and the keys a person types to
// reach the uninstall from the start: the system menu closed, " 卸载程序"
// chosen from the user menu, the administrator's login.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/records.h"
#include "tests/platform/runner_helpers.h"

namespace uninstall_test {

// Makes the drive in folder c; false when make-drive failed.
inline bool make_uninstall_drive(const std::filesystem::path& c, bool kept_autoexec = true) {
  if (kpc_test::run_pc({"make-drive", "--installed", c.string()}).status != 0) return false;
  const std::filesystem::path win_str = c / "KOBATRE" / "WIN_STR";
  std::string bytes = kpc_test::read_file(win_str);
  if (bytes.size() < static_cast<std::size_t>(kSystemListHeaderSize)) return false;
  std::uint8_t raw[kSystemListHeaderSize];
  std::memcpy(raw, bytes.data(), sizeof raw);
  SystemListHeader h;
  unpack_system_list_header(raw, h);
  std::memset(h.pending_setup, 0, sizeof h.pending_setup);
  pack_system_list_header(h, raw);
  bytes.replace(0, sizeof raw, reinterpret_cast<const char*>(raw), sizeof raw);
  kpc_test::write_file(win_str, bytes);
  if (!kept_autoexec) std::filesystem::remove(c / "KOBATRE" / "AUTOEXEC.BAT");
  return true;
}

// The way to the uninstall, then the given answers.
inline std::string uninstall_script(const std::string& answers) {
  return "wait 1000\nkey esc\nwait 500\n"
         "key down\nwait 200\nkey down\nwait 200\nkey enter\nwait 500\n"
         "text admin\nkey tab\ntext 1234\nkey enter\nwait 800\n" +
         answers;
}

// Whether a run's transcript holds the line.
inline bool has_line(const kpc_test::HostRun& r, const std::string& line) {
  for (const std::string& l : r.lines)
    if (l == line) return true;
  return false;
}

// The confirmation and the note answered with Enter.
inline const std::string kConfirmed = "key enter\nwait 500\nkey enter\nwait 1000\n";

}  // namespace uninstall_test
