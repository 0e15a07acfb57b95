// Every menu item and button of the boot program chosen by one plain click
// of the script, through pc boot on the installed demo drive: each case
// reaches its screen by keys, clicks the control once, and the screen (or
// the system made live) shows what the click did.
#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/screen_text.h"
#include "tests/platform/runner_helpers.h"

namespace {

using kpc_test::joined;
namespace fs = std::filesystem;

// The screens, reached by keys: the path question of the pending system 3
// comes first, then the system menu; Esc there gives the user menu.
const std::string kPathQuestion = "wait 1000\n";
const std::string kSystemMenu = kPathQuestion + "key enter\nwait 1000\n";
const std::string kUserMenu = kSystemMenu + "key esc\nwait 500\n";
const std::string kLogin = kUserMenu + "key enter\nwait 500\n";
const std::string kPathAdmin = kUserMenu + "key down\nkey enter\nwait 500\n";

const char* const kSystemMenuTitle = " 系统登录";
const char* const kUserMenuTitle = " 用户菜单 ";
const char* const kLoginTitle = "登 录";
const char* const kUninstallTitle = "输入管理员信息后开始卸载";

TEST(BootClicks, EveryMenuItemAndButtonTakesAPlainClick) {
  struct Case {
    const char* what;
    std::string before;
    const char* click;    // X Y
    const char* shown;    // on the screen after the click ("" none)
    const char* gone;     // no longer on it ("" none)
    const char* live;     // the system the click made live (nullptr: none)
  } cases[] = {
      {"the path question's OK", kPathQuestion, "331 286", kSystemMenuTitle, "完整路径:", nullptr},
      {"the system menu's WINDOWS98", kSystemMenu, "60 39", "", "", "system1"},
      {"the system menu's close box", kSystemMenu, "12 12", kUserMenuTitle, kSystemMenuTitle, nullptr},
      {"the user menu's login", kUserMenu, "60 39", kLoginTitle, kUserMenuTitle, nullptr},
      {"the user menu's path setting", kUserMenu, "60 61", "输入管理员信息", kUninstallTitle, nullptr},
      {"the user menu's uninstall", kUserMenu, "60 83", kUninstallTitle, kUserMenuTitle, nullptr},
      {"the user menu's close box", kUserMenu, "12 12", kSystemMenuTitle, kUserMenuTitle, nullptr},
      {"the login's OK", kLogin + "text zhang\nkey tab\ntext 8888\n", "242 306", kSystemMenuTitle, kLoginTitle,
       nullptr},
      {"the login's Cancel", kLogin, "388 306", kSystemMenuTitle, kLoginTitle, nullptr},
      {"the login's close box", kLogin, "184 153", kSystemMenuTitle, kLoginTitle, nullptr},
      {"the administrator dialog's Cancel", kPathAdmin, "388 306", kSystemMenuTitle, "输入管理员信息", nullptr},
      {"the administrator dialog's close box", kPathAdmin, "184 153", kSystemMenuTitle, "输入管理员信息",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kpc_test::TempDir dir;
    const fs::path drive = dir.path() / "c";
    ASSERT_EQ(kpc_test::run_pc({"make-drive", "--installed", drive.string()}).status, 0);
    const fs::path script = dir.path() / "script.txt";
    kpc_test::write_file(script, fixtures_test::pointer_parked_before_shots(
                                     c.before + "click " + c.click + "\nwait 500\nshot after.png\n"));
    const fs::path shots = dir.path() / "shots";
    const kpc_test::HostRun r =
        kpc_test::run_pc({"boot", "--drive", "C=" + drive.string(), "--script", script.string(), "--shots",
                          shots.string()});
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    const std::string after = (shots / (c.live ? "final.png" : "after.png")).string();
    if (*c.shown) {
      EXPECT_TRUE(fixtures_test::find_text_in_png(after, c.shown)) << c.shown;
    }
    if (*c.gone) {
      EXPECT_FALSE(fixtures_test::find_text_in_png(after, c.gone)) << c.gone;
    }
    std::string windows;  // the windows line, "" when Windows did not start
    for (const std::string& l : r.lines)
      if (l.rfind("windows ", 0) == 0) windows = l;
    if (c.live) {
      EXPECT_EQ(windows.rfind(std::string("windows user.dat=") + c.live + ";", 0), 0u) << joined(r.lines);
    } else {
      EXPECT_EQ(windows, "") << joined(r.lines);
    }
  }
}

}  // namespace
