// The management program end to end: the installed demo drive in a temp
// folder of its own, build/kobat run on it through pc win (a DOS window of
// Windows), the transcript and the screenshots of the run, the records of
// win_str, user and delay as the host folder holds them afterwards, the
// attributes DOS gives the drive's files, and texts read off a screenshot with
// the real font.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/records.h"
#include "platform/charset.h"
#include "tests/fixtures/drive_reader.h"
#include "tests/fixtures/screen_text.h"
#include "tests/platform/runner_helpers.h"

namespace manager_test {

namespace fs = std::filesystem;
using kpc_test::joined;

inline const std::string kKobat = "C:\\KOBATRE\\KOBAT.EXE";
inline const std::string kExitLine = "exit 0 " + kKobat;

// The UTF-8 form of a GB2312 literal, as the transcript gives it.
inline std::string utf8(const char* gb) { return pc::gb2312_to_utf8(gb); }

// --- Script pieces. ---

// The login dialog answered: the name typed into the field that has the
// focus, Tab, the password, Enter, and time for the menu to come up.
inline std::string login(const std::string& name, const std::string& password) {
  std::string s = "wait 1000\n";
  if (!name.empty()) s += "text " + name + "\n";
  s += "key tab\n";
  if (!password.empty()) s += "text " + password + "\n";
  return s + "key enter\nwait 800\n";
}
inline std::string admin_login() { return login("admin", "1234"); }

// A left click at a screen pixel.
inline std::string click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

// The function menu's item (1 " 创建系统" to 8 "  退  出 ") chosen with a
// click on its row (the menu stands at the top-left corner of the screen, its
// rows 22 pixels apart), and time for what it opens.
inline std::string menu_item(int item) { return click(60, 39 + 22 * (item - 1)) + "wait 500\n"; }
inline std::string quit() { return menu_item(8); }

// " 创建系统" after the login, up to "增加" pressed: the dialog shot as it
// opens (dialog.png), the template chosen with `downs` steps down the list
// (0 the initial system, 1 the first system of win_str), the name typed, the
// public flag set; then the confirmation is shot (box1.png) and answered with
// `answer`.
inline std::string create_system_script(int downs, const std::string& name, bool is_public,
                                        const char* answer = "enter") {
  std::string s = admin_login() + menu_item(1) + "shot dialog.png\n";
  for (int i = 0; i < downs; ++i) s += "key down\n";
  s += "key tab\n";
  if (!name.empty()) s += "text " + name + "\n";
  s += "key tab\n";
  if (is_public) s += "key down\n";
  s += "key tab\nkey enter\nwait 500\nshot box1.png\nkey " + std::string(answer) + "\nwait 800\n";
  return s;
}
// The boxes that follow, shot (box2.png, ...) and closed one by one.
inline std::string closed_boxes(int n) {
  std::string s;
  for (int i = 2; i < 2 + n; ++i) s += "shot box" + std::to_string(i) + ".png\nkey enter\nwait 500\n";
  return s;
}

class ManagerRun : public ::testing::Test {
 protected:
  void SetUp() override { make_drive(); }

  // A fresh installed drive, in a folder of its own for each call, so that a
  // table of cases can start each case anew.
  void make_drive() {
    c_ = dir_.path() / ("c" + std::to_string(++drives_));
    const kpc_test::HostRun made = kpc_test::run_pc({"make-drive", "--installed", c_.string()});
    ASSERT_EQ(made.status, 0) << joined(made.lines);
  }

  // kobat through pc win on the drive with the script; options go before the
  // command line (--env NAME=VALUE, --fail-copy NAME, ...). kobat has the
  // mouse of the DOS window, or none with --no-mouse.
  //
  // Before each shot of the script the pointer moves to the bottom-right
  // corner of the screen, so that it hides no text read off the shot.
  kpc_test::HostRun run(const std::string& script, std::vector<std::string> options = {}) {
    const fs::path f = dir_.path() / "script.txt";
    kpc_test::write_file(f, fixtures_test::pointer_parked_before_shots(script));
    std::vector<std::string> args = {"win", "--drive", "C=" + c_.string(), "--script", f.string(),
                                     "--shots", shots().string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(kKobat);
    kpc_test::HostRun r = kpc_test::run_pc(args);
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    return r;
  }

  // --- The transcript. ---
  static bool has_line(const kpc_test::HostRun& r, const std::string& line) {
    for (const std::string& l : r.lines)
      if (l == line) return true;
    return false;
  }
  // The program ended through its own exit (code 0), not idle.
  static bool ended(const kpc_test::HostRun& r) { return has_line(r, kExitLine) && !has_line(r, "idle"); }
  // The command lines kobat ran (the line that started it left out).
  static std::vector<std::string> commands(const kpc_test::HostRun& r) {
    std::vector<std::string> out;
    for (const std::string& l : r.lines)
      if (l.rfind("exec ", 0) == 0 && l.find(kKobat) == std::string::npos)
        out.push_back(l);
    return out;
  }
  // The text lines the program wrote.
  static std::vector<std::string> texts(const kpc_test::HostRun& r) {
    std::vector<std::string> out;
    for (const std::string& l : r.lines)
      if (l.rfind("text ", 0) == 0) out.push_back(l.substr(5));
    return out;
  }

  // --- Files of the drive. ---
  fs::path shots() const { return dir_.path() / "shots"; }
  fs::path kobatre(const char* name) const { return c_ / "KOBATRE" / name; }
  fs::path windows(const char* name) const { return c_ / "WINDOWS" / name; }
  std::string read(const fs::path& p) const { return kpc_test::read_file(p); }
  void write(const fs::path& p, const std::string& bytes) const { kpc_test::write_file(p, bytes); }
  std::string list_bytes() const { return read(kobatre("WIN_STR")); }
  std::string account_bytes() const { return read(kobatre("USER")); }

  // The whole records of N bytes of a file's bytes from an offset on, each
  // unpacked by the program's own routine.
  template <class Record, std::size_t N>
  static std::vector<Record> records(const std::string& bytes, std::size_t from,
                                     void (*unpack)(const std::uint8_t (&)[N], Record&)) {
    std::vector<Record> out;
    for (std::size_t at = from; at + N <= bytes.size(); at += N) {
      std::uint8_t raw[N];
      std::memcpy(raw, bytes.data() + at, N);
      Record r;
      unpack(raw, r);
      out.push_back(r);
    }
    return out;
  }
  // The first record of the bytes; nothing when they are shorter than one.
  template <class Record, std::size_t N>
  static std::optional<Record> first_record(const std::string& bytes,
                                            void (*unpack)(const std::uint8_t (&)[N], Record&)) {
    const std::vector<Record> all = records(bytes.substr(0, std::min(bytes.size(), N)), 0, unpack);
    if (all.empty()) return std::nullopt;
    return all.front();
  }

  // The header of win_str; nothing when the file is shorter than one.
  std::optional<SystemListHeader> header() const { return first_record(list_bytes(), unpack_system_list_header); }
  void set_header(const SystemListHeader& h) const {
    std::string bytes = list_bytes();
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(kSystemListHeaderSize));
    std::uint8_t raw[kSystemListHeaderSize];
    pack_system_list_header(h, raw);
    bytes.replace(0, sizeof raw, reinterpret_cast<const char*>(raw), sizeof raw);
    write(kobatre("WIN_STR"), bytes);
  }
  // The entries of win_str in list order, as many whole ones as the file holds.
  std::vector<SystemEntry> systems() const {
    return records(list_bytes(), kSystemListHeaderSize, unpack_system_entry);
  }
  // The records of user, passwords in the stored form.
  std::vector<AccountEntry> accounts() const { return records(account_bytes(), 0, unpack_account_entry); }
  void set_accounts(const std::vector<AccountEntry>& list) const {
    std::string bytes;
    for (const AccountEntry& a : list) {
      std::uint8_t raw[kAccountEntrySize];
      pack_account_entry(a, raw);
      bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
    }
    write(kobatre("USER"), bytes);
  }
  // An account with a plain password, turned into the stored form.
  static AccountEntry account(const char* name, const char* password) {
    AccountEntry a;
    std::memcpy(a.name, name, strnlen(name, kNameFieldSize - 1));
    std::memcpy(a.password, password, strnlen(password, kNameFieldSize - 1));
    for (char& c : a.password) c = static_cast<char>(~c);
    return a;
  }
  // The content of delay; nothing when it is missing or short.
  std::optional<AutoBootSetting> delay() const {
    return first_record(read(kobatre("DELAY")), unpack_auto_boot_setting);
  }

  // The DOS attributes of a file of the drive (a DOS path such as
  // "C:\\KOBATRE\\WIN_STR"); -1 when it is not there.
  int attributes(const std::string& dos_path) const {
    fixtures_test::map_c(c_.string());
    const int a = fixtures_test::attr_of(dos_path);
    fixtures_test::unmap();
    return a;
  }

  // --- Texts on a screenshot. ---

  // Where the screenshot shows the GB2312 text drawn in one colour with the
  // real font (fixtures_test::find_text_in_png); nothing when it shows it
  // nowhere.
  std::optional<std::pair<int, int>> find_text(const std::string& shot, const char* gb_text) const {
    return fixtures_test::find_text_in_png((shots() / shot).string(), gb_text);
  }
  bool shows(const std::string& shot, const char* gb_text) const { return find_text(shot, gb_text).has_value(); }

  kpc_test::TempDir dir_;
  fs::path c_;
  int drives_ = 0;
};

}  // namespace manager_test
