// The system settings end to end through pc win on the installed demo drive:
// " 系统设置" from the function menu after the administrator's login.
#include <string>

#include "tests/manager/manager_fixture.h"

namespace manager_test {
namespace {

using SystemSettingsRun = ManagerRun;

std::string tabs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "key tab\n";
  return s;
}

TEST_F(SystemSettingsRun, StartOnTheThirdSystemWritesItsPosition) {
  const kpc_test::HostRun r = run(admin_login() + menu_item(3) + "key down\nkey down\n" + tabs(5) + "text 5\n" +
                                  tabs(2) + "key enter\nwait 500\nshot start.png\nkey enter\nwait 300\nkey esc\n" +
                                  "wait 500\n" + quit());
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  EXPECT_EQ(read(kobatre("DELAY")), std::string("\x05\x00\x03\x00", 4));
  EXPECT_TRUE(shows("start.png", "操作完成"));
  EXPECT_TRUE(shows("start.png", "以后在引导时,如鼠标在5秒内不移动,就自动引导GAMES系统"));
}

// A removed system's number is free again: the next system created gets it,
// with a folder copied anew and its digit pending after those left.
TEST_F(SystemSettingsRun, RemovedNumberIsTakenByTheNextSystem) {
  const std::string live_user = read(windows("USER.DAT"));
  // Something of the removed system's own, which its folder takes with it.
  write(kobatre("WIN982") / "VUDDES" / "OLD.TXT", "system 2");
  const kpc_test::HostRun r =
      run(admin_login() + menu_item(3) + "key down\n" + tabs(8) + "key enter\nwait 500\nshot confirm.png\n" +
          "key enter\nwait 800\nshot done.png\nkey enter\nwait 300\nkey esc\nwait 500\n" + menu_item(1) +
          "key down\nkey tab\ntext NEW\nkey tab\nkey tab\nkey enter\nwait 500\nkey enter\nwait 800\nkey enter\n"
          "wait 500\n");
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  EXPECT_TRUE(shows("confirm.png", "确定删除办公系统?(按ESC键取消)"));
  EXPECT_TRUE(shows("done.png", "系统删除成功!!!"));
  const std::vector<SystemEntry> list = systems();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_STREQ(list[0].name, "WINDOWS98");
  EXPECT_STREQ(list[1].name, "GAMES");
  EXPECT_STREQ(list[2].name, "NEW");
  EXPECT_EQ(list[2].number, 2);
  EXPECT_STREQ(header()->pending_setup, "32");
  EXPECT_EQ(read(windows("VUDUSER2")), live_user);
  EXPECT_TRUE(fs::is_directory(kobatre("WIN982") / "VUDDES"));
  EXPECT_FALSE(fs::exists(kobatre("WIN982") / "VUDDES" / "OLD.TXT"));
  EXPECT_EQ(accounts()[1].allowed_systems[0], 1);
  EXPECT_EQ(accounts()[1].allowed_systems[1], 0);
  EXPECT_EQ(accounts()[2].allowed_systems[0], 2);
}

}  // namespace
}  // namespace manager_test
