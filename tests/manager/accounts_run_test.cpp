// " 创建用户" and " 用户设置" end to end through pc win on the installed drive,
// each reached after the administrator's login; then the drive as the run
// left it, and a boot in which the new account logs in.
#include <gtest/gtest.h>

#include <string>

#include "tests/manager/accounts_fixture.h"
#include "tests/manager/manager_fixture.h"

namespace {

using namespace manager_test;
using accounts_test::record_bytes;

constexpr int kCreateUserItem = 2;
constexpr int kUserSettingsItem = 4;

class AccountsRun : public ManagerRun {
 protected:
  // The row at which a screenshot shows a text; -1 when it shows it nowhere.
  int row_of(const std::string& shot, const char* gb_text) const {
    const auto at = find_text(shot, gb_text);
    return at ? at->second : -1;
  }

  // A boot of the drive: the pending system's path question answered, the
  // user menu's login with the pair, then the system `downs` steps below the
  // first started. The configuration that went live, or "<none>".
  std::string boot_as(const std::string& name, const std::string& password, int downs) {
    std::string s =
        "wait 1000\nkey enter\nwait 1000\nkey esc\nwait 500\nkey enter\nwait 500\n"
        "text " + name + "\nkey tab\ntext " + password + "\nkey enter\nwait 800\n";
    for (int i = 0; i < downs; ++i) s += "key down\n";
    s += "key enter\nwait 500\n";
    const fs::path f = dir_.path() / "boot.txt";
    kpc_test::write_file(f, s);
    const kpc_test::HostRun r = kpc_test::run_pc({"boot", "--script", f.string(), "--drive", "C=" + c_.string()});
    for (const std::string& l : r.lines)
      if (l.rfind("windows user.dat=", 0) == 0) return l.substr(17, l.find(';') - 17);
    return "<none>";
  }
};

// The three systems are offered in file order; the new account is appended
// and may then start the system marked for it, and no other, at the boot.
TEST_F(AccountsRun, CreatedAccountLogsInAtTheBoot) {
  const std::string before = account_bytes();
  const kpc_test::HostRun r =
      run(admin_login() + menu_item(kCreateUserItem) + "shot dialog.png\n" +
          "text zhao\nkey tab\ntext 7531\nkey tab\ntext 7531\nkey tab\nkey down\nkey space\nkey enter\nwait 500\n"
          "shot box.png\nkey enter\nwait 500\n" + quit());
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  EXPECT_TRUE(shows("dialog.png", "创 建 用 户"));
  const int a = row_of("dialog.png", "WINDOWS98"), b = row_of("dialog.png", "办公"),
            c = row_of("dialog.png", "GAMES");
  EXPECT_GE(a, 0);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_TRUE(shows("box.png", "用户创建成功"));
  EXPECT_EQ(account_bytes(), before + record_bytes("zhao", "7531", {2}));
  for (const std::string& l : r.lines) EXPECT_EQ(l.find("7531"), std::string::npos) << l;

  EXPECT_EQ(boot_as("zhao", "7531", 1), "system2");
}

// "应用" with both password fields left empty keeps the stored password:
// zhang, given system 3 as well, still logs in at the boot with 8888 and
// starts it; the administrator, renamed, still logs in with 1234.
TEST_F(AccountsRun, ApplyWithEmptyPasswordsKeepsThem) {
  kpc_test::HostRun r = run(admin_login() + menu_item(kUserSettingsItem) +
                            "key down\nkey tab\nkey tab\nkey tab\nkey tab\nkey down\nkey down\nkey space\n"
                            "key tab\nkey enter\nwait 500\n" + quit());
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  r = run(admin_login() + menu_item(kUserSettingsItem) +
          "key tab\nkey end\nkey backspace\nkey backspace\nkey backspace\nkey backspace\nkey backspace\n"
          "text root\nkey tab\nkey tab\nkey tab\nkey tab\nkey enter\nwait 500\n" + quit());
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  r = run(login("admin", "") + "shot refused.png\nkey enter\nwait 300\n");
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  EXPECT_TRUE(shows("refused.png", "登录失败"));
  r = run(login("root", "") + "shot refused.png\nkey enter\nwait 300\n");
  EXPECT_TRUE(shows("refused.png", "登录失败"));
  r = run(login("root", "1234") + "shot menu.png\n" + quit());
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  EXPECT_TRUE(shows("menu.png", "功能菜单"));
  EXPECT_FALSE(shows("menu.png", "登录失败"));
  EXPECT_EQ(boot_as("zhang", "", 0), "<none>");
  EXPECT_EQ(boot_as("zhang", "8888", 2), "system3");
}

// 删除 on a full disk: user2 cannot be made, a box says so, and user keeps
// every record; without the fault li is gone and cannot log in at the boot.
TEST_F(AccountsRun, DeleteOnAFullDiskLosesNothing) {
  const std::string before = account_bytes();
  const std::string del = admin_login() + menu_item(kUserSettingsItem) +
                          "key down\nkey down\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey enter\n"
                          "wait 500\nshot box.png\n";
  kpc_test::HostRun r = run(del + "key enter\nwait 300\nkey esc\nwait 500\n" + quit(), {"--disk-full"});
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  EXPECT_TRUE(shows("box.png", "磁盘写入失败,帐号未删除"));
  EXPECT_EQ(account_bytes(), before);
  EXPECT_FALSE(fs::exists(kobatre("USER2")));

  r = run(del + quit());
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  EXPECT_EQ(account_bytes(), before.substr(0, 100));
  EXPECT_EQ(boot_as("li", "6666", 2), "<none>");
}

}  // namespace
