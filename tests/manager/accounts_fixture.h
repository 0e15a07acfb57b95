// A fresh machine for the in-process tests of the account dialogs: the
// installed demo drive as C: in a temp folder, a DOS window's environment
// with C:\ current, graphics and the mouse started as a dialog test has them,
// the management program's copy of the common routines with the drive's
// Windows folder, the run-wide values as the start-up leaves them for the
// demo drive (three systems, system 1 live), and the user-settings dialog
// built anew.
//
// Records are compared as the bytes of the file, so the expected ones are
// spelt out byte by byte here, independent of the program's own packing.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "manager/tool_state.h"
#include "manager/user_settings.h"
#include "platform/bios.h"
#include "tests/fixtures/installed_machine.h"

namespace accounts_test {

inline const std::string kUser = "C:\\KOBATRE\\USER";
inline const std::string kUser2 = "C:\\KOBATRE\\USER2";
inline const std::string kList = "C:\\KOBATRE\\WIN_STR";

// The 50 bytes of an account: the name and its NUL, zeros after it; the
// password complemented, its NUL and the zeros after it held as 0xFF; the
// allowed positions as little-endian words, then 0 words.
inline std::string record_bytes(const std::string& name, const std::string& password,
                                std::initializer_list<int> allowed) {
  std::string r(50, '\0');
  r.replace(0, name.size(), name);
  for (int i = 0; i < 10; ++i)
    r[10 + i] = static_cast<char>(~(i < static_cast<int>(password.size()) ? password[i] : '\0'));
  int at = 20;
  for (int p : allowed) {
    r[at] = static_cast<char>(p & 0xFF);
    r[at + 1] = static_cast<char>((p >> 8) & 0xFF);
    at += 2;
  }
  return r;
}

class AccountDrive : public fixtures_test::InstalledMachine {
 protected:
  void SetUp() override {
    start("kpc-accounts", "", pc::RunMode::DosWindow, Program::Manager);
    if (HasFatalFailure()) return;
    tool_system_count = 3;
    tool_current_system = 1;
    // The program's global dialog as a program starting on this machine
    // builds it: its screen save finds the machine's XMS driver.
    user_settings_dialog.~Dialog();
    new (&user_settings_dialog) Dialog();
    shots_.clear();
    // The machine's own sink writes the shot files of the tests after these;
    // it is put back when the test ends.
    saved_sink_ = pc::machine().input.shot_sink();
    pc::machine().input.set_shot_sink([this](const std::string& name) { shots_[name] = screen(); });
  }

  void TearDown() override {
    if (saved_sink_) pc::machine().input.set_shot_sink(saved_sink_);
    saved_sink_ = nullptr;
    stop();
  }

  // A new drive and machine for the next case of a table.
  void fresh() {
    TearDown();
    SetUp();
  }

  // True when the Esc that ends a script waits in the keyboard ring, unread:
  // the dialog it was meant for had closed before it.
  static bool esc_left_over() { return pc::bioskey(1) == KEY_ESC; }
  // True when every key of the script was read.
  static bool all_read() { return pc::bioskey(1) == 0 && script_spent(); }

  static std::string user_bytes() { return read(kUser); }
  // Record k (from 1) of user; "" past its end.
  static std::string record(int k) {
    const std::string bytes = user_bytes();
    const std::size_t at = static_cast<std::size_t>(50) * (k - 1);
    return at + 50 <= bytes.size() ? bytes.substr(at, 50) : "";
  }

  // win_str with `count` systems: the demo's three, then "SYS4" ... as
  // numbers 4 ...; the run-wide count follows.
  static void use_systems(int count) {
    std::string bytes = read(kList);
    bytes.resize(48 + 14 * 3);
    for (int p = 4; p <= count; ++p) {
      std::string e(14, '\0');
      const std::string name = "SYS" + std::to_string(p);
      e.replace(0, name.size(), name);
      e[10] = static_cast<char>(p);
      bytes += e;
    }
    bytes[1] = static_cast<char>(count);
    bytes[2] = 0;
    write(kList, bytes);
    tool_system_count = static_cast<std::int16_t>(count);
  }

  // The screen as the script's shot item found it.
  const std::vector<std::uint8_t>& shot(const std::string& name) { return shots_[name]; }
  // How many pixels of a rectangle of a shot have a colour.
  int count_in(const std::string& name, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    const std::vector<std::uint8_t>& s = shot(name);
    if (s.size() != 640u * 480u) return -1;
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += s[static_cast<std::size_t>(y) * 640 + x] == colour ? 1 : 0;
    return n;
  }
  // The pixels of a rectangle of a shot, row by row.
  std::vector<std::uint8_t> cut(const std::string& name, int x1, int y1, int x2, int y2) {
    const std::vector<std::uint8_t>& s = shot(name);
    std::vector<std::uint8_t> out;
    if (s.size() != 640u * 480u) return out;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) out.push_back(s[static_cast<std::size_t>(y) * 640 + x]);
    return out;
  }

  std::map<std::string, std::vector<std::uint8_t>> shots_;
  pc::Input::ShotSink saved_sink_;
};

}  // namespace accounts_test
