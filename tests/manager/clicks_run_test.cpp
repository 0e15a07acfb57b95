// Every menu item and button of the management program chosen by one plain
// click of the script, through pc win on the installed demo drive: each case
// reaches its screen by keys, clicks the control once, and the screen (or the
// program's end, or the file it wrote) shows what the click did.
#include <string>

#include "tests/manager/manager_fixture.h"

namespace manager_test {
namespace {

using ManagerClicks = ManagerRun;

const char* const kMenuTitle = " 功能菜单";
const char* const kLoginTitle = "请输入管理员信息";
const char* const kCreateUserTitle = "创 建 用 户";
const char* const kBootOffQuestion = "确定要屏蔽开机引导吗!!!";

TEST_F(ManagerClicks, EveryMenuItemAndButtonTakesAPlainClick) {
  const std::string login = "wait 1000\n";
  const std::string menu = admin_login();
  const std::string create_user = menu + menu_item(2);
  // " 引导开关" asks before it switches the boot program's login off.
  const std::string boot_question = menu + menu_item(6);
  struct Case {
    const char* what;
    std::string before;
    int x, y;
    const char* shown;  // on the screen after the click ("" none)
    const char* gone;   // no longer on it ("" none)
    bool ends;          // the click ends the program
  } cases[] = {
      {"the login's OK", login + "text admin\nkey tab\ntext 1234\n", 242, 306, kMenuTitle, kLoginTitle, false},
      {"the login's Cancel", login, 388, 306, "", kLoginTitle, true},
      {"the login's close box", login, 183, 153, "", kLoginTitle, true},
      {"the menu's create system", menu, 60, 39, "创建系统", kMenuTitle, false},
      {"the menu's create user", menu, 60, 61, kCreateUserTitle, kMenuTitle, false},
      {"the menu's system settings", menu, 60, 83, "系 统 设 置", kMenuTitle, false},
      {"the menu's user settings", menu, 60, 105, "用 户 设 置", kMenuTitle, false},
      {"the menu's background", menu, 60, 127, "背 景 设 置", kMenuTitle, false},
      {"the menu's boot switch", menu, 60, 149, kBootOffQuestion, kMenuTitle, false},
      {"the menu's sound switch", menu, 60, 171, "确定要屏蔽开机引导声音吗!!!", kMenuTitle, false},
      {"the menu's quit", menu, 60, 193, "", kMenuTitle, true},
      {"the menu's close box", menu, 13, 14, kMenuTitle, "", false},
      {"a dialog's Cancel", create_user, 302, 331, kMenuTitle, kCreateUserTitle, false},
      {"a dialog's close box", create_user, 154, 103, kMenuTitle, kCreateUserTitle, false},
      {"a message box's OK", boot_question, 401, 286, kMenuTitle, kBootOffQuestion, false},
      {"a message box's close box", boot_question, 180, 168, kMenuTitle, kBootOffQuestion, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    const kpc_test::HostRun r = run(c.before + click(c.x, c.y) + "wait 500\nshot after.png\n");
    const std::string shot = c.ends ? "final.png" : "after.png";
    if (*c.shown) {
      EXPECT_TRUE(shows(shot, c.shown)) << c.shown;
    }
    if (*c.gone) {
      EXPECT_FALSE(shows(shot, c.gone)) << c.gone;
    }
    EXPECT_EQ(ended(r), c.ends) << joined(r.lines);
  }
  // The message box's OK switched the login off, its close box did not.
  make_drive();
  run(boot_question + click(180, 168) + "wait 500\n");
  EXPECT_FALSE(fs::exists(kobatre("OFF")));
  run(boot_question + click(401, 286) + "wait 500\n");
  EXPECT_TRUE(fs::exists(kobatre("OFF")));
}

// A shot right after a key shows what the key did: Space on a check box of
// " 创建用户" (drawn pressed for a moment, then checked) is shot checked, as a
// shot taken later shows it.
TEST_F(ManagerRun, AShotRightAfterSpaceShowsTheCheckBoxChecked) {
  // Written as it stands: run() would add a wait before each shot.
  const fs::path f = dir_.path() / "space.txt";
  write(f, admin_login() + menu_item(2) + "move 639 479\nkey tab\nkey tab\nkey tab\nwait 300\nshot before.png\n" +
               "key space\nshot space.png\nwait 500\nshot later.png\nkey esc\nwait 500\n" + quit());
  const kpc_test::HostRun r = kpc_test::run_pc(
      {"win", "--drive", "C=" + c_.string(), "--script", f.string(), "--shots", shots().string(), kKobat});
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  // The box of the first system, WINDOWS98.
  auto box = [this](const char* shot) {
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(pc::read_png((shots() / shot).string(), rgb, w, h)) << shot;
    std::vector<std::uint32_t> out;
    for (int y = 152; y < 168 && w == 640; ++y)
      for (int x = 372; x < 388; ++x) out.push_back(rgb[static_cast<std::size_t>(y * w + x)]);
    return out;
  };
  EXPECT_NE(box("space.png"), box("before.png"));
  EXPECT_EQ(box("space.png"), box("later.png"));
}

}  // namespace
}  // namespace manager_test
