// The path setting end to end through pc boot on the installed drive: the
// user menu's second item, the administrator's login, "更改" on a system of
// the list, and the hive that system's registry lives in.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/hive.h"
#include "tests/platform/runner_helpers.h"

namespace {

namespace fs = std::filesystem;
using kpc_test::joined;

const char kVersionKey[] = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion";

class PathSettingRun : public ::testing::Test {
 protected:
  // A fresh installed drive in a folder of its own for each call.
  void SetUp() override {
    c_ = dir_.path() / ("c" + std::to_string(++drives_));
    const kpc_test::HostRun made = kpc_test::run_pc({"make-drive", "--installed", c_.string()});
    ASSERT_EQ(made.status, 0) << joined(made.lines);
  }

  // The script up to the path dialog: the pending system's path question
  // answered, the system menu closed, " 路径设置" chosen, the login typed.
  static std::string to_path_dialog(const std::string& name, const std::string& password) {
    return "wait 1000\nkey enter\n"
           "wait 1000\nkey esc\nwait 500\n"
           "key down\nkey enter\nwait 500\n"
           "text " + name + "\nkey tab\ntext " + password + "\nkey enter\nwait 800\n";
  }

  kpc_test::HostRun boot(const std::string& script) {
    const fs::path f = dir_.path() / "script.txt";
    kpc_test::write_file(f, script);
    const fs::path shots = dir_.path() / "shots";
    kpc_test::HostRun r = kpc_test::run_pc(
        {"boot", "--script", f.string(), "--shots", shots.string(), "--drive", "C=" + c_.string()});
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    return r;
  }

  std::string windows_file(const char* name) const { return kpc_test::read_file(c_ / "WINDOWS" / name); }
  std::optional<std::string> value(const char* hive, const char* name) const {
    return pc::reg::hive_value(windows_file(hive), kVersionKey, name);
  }
  static bool has_text(const kpc_test::HostRun& r, const std::string& part) {
    for (const std::string& l : r.lines)
      if (l.rfind("text ", 0) == 0 && l.find(part) != std::string::npos) return true;
    return false;
  }

  kpc_test::TempDir dir_;
  fs::path c_;
  int drives_ = 0;

  // The whole change: the login, the list stepped down, "更改", the path
  // typed over the proposal, OK (or Cancel), then "退出".
  static std::string change(const std::string& name, const std::string& password, int downs, bool cancel) {
    std::string script = to_path_dialog(name, password) + "shot dialog.png\n";
    for (int i = 0; i < downs; ++i) script += "key down\nwait 300\n";
    script += "key tab\nwait 300\nkey enter\nwait 500\nshot question.png\nkey end\n";
    for (int i = 0; i < 12; ++i) script += "key backspace\n";
    script += "text E:\\Apps\n";
    script += cancel ? "key esc\nwait 800\n" : "key enter\nwait 800\n";
    return script + "shot after.png\nkey tab\nkey tab\nkey enter\nwait 500\n";
  }
};

// "更改" on the live system writes its live SYSTEM.DAT, on a stored system
// that system's stored hive; the other hive stays as it was. (The pending
// system's question at the start writes system 3's hives only.)
TEST_F(PathSettingRun, ChangeWritesTheHiveOfTheChosenSystem) {
  struct Case {
    const char* what;
    int downs;              // list steps from the first system
    const char* written;    // the hive that gets the new path
    const char* untouched;  // a hive that must not change
    bool without_second;    // the list holds the systems numbered 1 and 3 only
  } cases[] = {
      {"live system", 0, "SYSTEM.DAT", "VUDSYS2", false},
      {"stored system 2", 1, "VUDSYS2", "SYSTEM.DAT", false},
      {"system 3 at position 2", 1, "VUDSYS3", "VUDSYS2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.without_second) {
      std::string list = kpc_test::read_file(c_ / "KOBATRE" / "WIN_STR");
      ASSERT_EQ(list.size(), 48u + 3 * 14);
      list[1] = 2;
      list.erase(48 + 14, 14);
      kpc_test::write_file(c_ / "KOBATRE" / "WIN_STR", list);
    }
    const std::string untouched = windows_file(c.untouched);
    ASSERT_FALSE(untouched.empty());
    const kpc_test::HostRun r = boot(change("admin", "1234", c.downs, false));
    EXPECT_EQ(value(c.written, "ProgramFilesDir"), "E:\\Apps") << joined(r.lines);
    EXPECT_EQ(value(c.written, "ProgramFilesPath"), "E:\\Apps");
    EXPECT_EQ(windows_file(c.untouched), untouched);
    EXPECT_FALSE(fs::exists(c_ / "VUDTEMP.REG"));
  }
}

// Cancel in the path question, and the same keys after a refused login, write
// nothing. A refused login shows one and the same box ("登录失败") whatever was
// wrong, a screen the administrator's login does not show.
TEST_F(PathSettingRun, CancelAndARefusedLoginWriteNothing) {
  struct Case {
    const char* what;
    const char* name;
    const char* password;
    bool cancel;
  } cases[] = {
      {"cancel", "admin", "1234", true},
      {"not the administrator", "zhang", "8888", false},
      {"wrong password", "admin", "123", false},
      {"name a prefix", "adm", "1234", false},
      {"name in capitals", "ADMIN", "1234", false},
  };
  std::string admin_screen, refusal_screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int downs : {0, 1}) {
      SetUp();
      const std::string live = windows_file("SYSTEM.DAT");
      const std::string stored = windows_file("VUDSYS2");
      ASSERT_FALSE(stored.empty());
      const kpc_test::HostRun r = boot(change(c.name, c.password, downs, c.cancel));
      EXPECT_EQ(windows_file("SYSTEM.DAT"), live) << downs << joined(r.lines);
      EXPECT_EQ(windows_file("VUDSYS2"), stored) << downs;
      EXPECT_FALSE(fs::exists(c_ / "VUDTEMP.REG"));
      if (downs != 0) continue;
      const std::string screen = kpc_test::read_file(dir_.path() / "shots" / "dialog.png");
      ASSERT_FALSE(screen.empty());
      std::string& kept = c.cancel ? admin_screen : refusal_screen;
      if (kept.empty()) kept = screen;
      EXPECT_EQ(screen, kept);
    }
  }
  EXPECT_NE(admin_screen, refusal_screen);
}

}  // namespace
