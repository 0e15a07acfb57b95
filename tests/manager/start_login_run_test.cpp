// The management program's start end to end through pc win on the installed
// drive: the early ends before and after graphics, the administrator's login
// and the function menu that only "  退  出 " leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/manager/manager_fixture.h"

namespace {

using namespace manager_test;

// Ends before graphics: a text line on the screen, nothing run, nothing
// written.
TEST_F(ManagerRun, EarlyEndsBeforeGraphicsLeaveTheirTextLine) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* classes;  // a classes.dat in the Windows folder
    const char* text;     // GB2312
  } cases[] = {
      {"windir unset", {"--env", "windir="}, nullptr, "This program must be run under Win32"},
      {"classes.dat", {}, "CLASSES.DAT", "请确定您的系统是Windows 9X才能运行!!!"},
      {"folder of 30 characters", {"--env", "windir=C:\\WINDOWS\\ABCDEFGH\\ABCDEFG\\AB"}, nullptr,
       "Windows 文件夹的名称不能使用"},
      {"folder with a blank", {"--env", "windir=C:\\WIN DOWS"}, nullptr, "Windows 文件夹的名称不能使用"},
      {"folder with a redirection", {"--env", "windir=C:\\WINDOWS>X"}, nullptr, "Windows 文件夹的名称不能使用"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    if (c.classes) write(windows(c.classes), "");
    const std::string list = list_bytes();
    const kpc_test::HostRun r = run("key enter\n", c.options);
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_EQ(texts(r), std::vector<std::string>{utf8(c.text)}) << joined(r.lines);
    EXPECT_TRUE(commands(r).empty()) << joined(r.lines);
    EXPECT_EQ(list_bytes(), list);
  }
}

// A folder of 29 characters is the longest the program takes.
TEST_F(ManagerRun, FolderOfTwentyNineCharactersIsTaken) {
  const kpc_test::HostRun r = run("wait 1000\nshot box.png\nkey enter\nwait 500\n",
                                  {"--env", "windir=C:\\WINDOWS\\ABCDEFGH\\ABCDEFG\\A"});
  EXPECT_TRUE(texts(r).empty()) << joined(r.lines);
  // The tools are not in that folder: the refusal after graphics shows.
  EXPECT_TRUE(shows("box.png", "Vornale系统文件丢失,请运行SETUP程序修复!!!"));
  EXPECT_TRUE(ended(r)) << joined(r.lines);
}

// Ends after graphics: a message box before the login dialog; OK ends the
// program, which has run nothing and written nothing.
TEST_F(ManagerRun, EarlyEndsAfterGraphicsShowTheirBoxBeforeTheLogin) {
  const char* const kTools = "Vornale系统文件丢失,请运行SETUP程序修复!!!";
  const char* const kList = "系统列表文件 win_str 已损坏或不存在";
  const char* const kUser = "帐号文件 user 已损坏或不存在";
  struct Case {
    const char* what;
    const char* remove;       // a file of the drive taken away
    const char* list_size;    // win_str cut to this many bytes ("" keeps it)
    const char* user_size;    // user cut to this many bytes
    int current_system;       // -1 keeps it
    const char* title;
    const char* text;
  } cases[] = {
      {"no regedit", "WINDOWS/REGEDIT.EXE", "", "", -1, "警 告", kTools},
      {"no deltree", "WINDOWS/COMMAND/DELTREE.EXE", "", "", -1, "警 告", kTools},
      {"no xcopy", "WINDOWS/COMMAND/XCOPY.EXE", "", "", -1, "警 告", kTools},
      {"boot program not run yet", nullptr, "", "", 0, "警 告", "请重起电脑后再运行"},
      {"no win_str", "KOBATRE/WIN_STR", "", "", -1, "操作失败", kList},
      {"win_str short of a header", nullptr, "47", "", -1, "操作失败", kList},
      {"no user", "KOBATRE/USER", "", "", -1, "操作失败", kUser},
      {"user short of a record", nullptr, "", "49", -1, "操作失败", kUser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    if (c.current_system >= 0) {
      SystemListHeader h = *header();
      h.current_system = static_cast<std::uint8_t>(c.current_system);
      set_header(h);
    }
    if (c.remove) fs::remove(c_ / c.remove);
    if (*c.list_size) write(kobatre("WIN_STR"), list_bytes().substr(0, std::stoul(c.list_size)));
    if (*c.user_size) write(kobatre("USER"), account_bytes().substr(0, std::stoul(c.user_size)));
    const std::string list = list_bytes();
    const std::string users = account_bytes();
    const kpc_test::HostRun r = run("wait 1000\nshot box.png\nkey enter\nwait 500\nshot after.png\n");
    EXPECT_TRUE(shows("box.png", c.title));
    EXPECT_TRUE(shows("box.png", c.text));
    EXPECT_FALSE(shows("box.png", "请输入管理员信息"));
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_TRUE(commands(r).empty()) << joined(r.lines);
    EXPECT_TRUE(texts(r).empty()) << joined(r.lines);
    EXPECT_EQ(list_bytes(), list);
    EXPECT_EQ(account_bytes(), users);
  }
}

// The login: the dialog starts on the name field, so typing at once fills it;
// the pair must equal the first record's name and plain password byte for
// byte. A refusal ends the program after its box, with no second attempt.
TEST_F(ManagerRun, LoginLetsOnlyTheAdministratorsPairIn) {
  struct Case {
    const char* what;
    const char* stored_password;  // the administrator's, nullptr for the drive's "1234"
    const char* name;
    const char* password;
    bool in;
  } cases[] = {
      {"right pair", nullptr, "admin", "1234", true},
      {"wrong password", nullptr, "admin", "1235", false},
      {"password a prefix", nullptr, "admin", "123", false},
      {"password longer", nullptr, "admin", "12345", false},
      {"name in capitals", nullptr, "ADMIN", "1234", false},
      {"name a prefix", nullptr, "adm", "1234", false},
      {"another account's pair", nullptr, "zhang", "8888", false},
      {"empty password stored empty", "", "admin", "", true},
      {"empty password stored set", nullptr, "admin", "", false},
      {"password in capitals", "abc", "admin", "ABC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    if (c.stored_password) {
      std::vector<AccountEntry> list = accounts();
      list[0] = account("admin", c.stored_password);
      set_accounts(list);
    }
    const std::string users = account_bytes();
    const kpc_test::HostRun r =
        run(login(c.name, c.password) + "shot after.png\n" + (c.in ? quit() : "key enter\nwait 500\n"));
    EXPECT_EQ(shows("after.png", " 功能菜单"), c.in);
    EXPECT_EQ(shows("after.png", "登录失败"), !c.in);
    EXPECT_EQ(shows("after.png", "您非管理员或者管理员帐号、密码不正确"), !c.in);
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_EQ(account_bytes(), users);
    // The password never reaches the transcript.
    if (*c.password) {
      for (const std::string& l : r.lines) EXPECT_EQ(l.find(c.password), std::string::npos) << l;
    }
  }
}

// The login dialog closed without OK ends the program at once: no box, no
// menu, nothing written.
TEST_F(ManagerRun, LoginClosedWithoutOkEndsTheProgram) {
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {
      {"Esc", "key esc\n"},
      {"Cancel by its hotkey", "key alt-c\n"},
      {"Cancel by Tab", "key tab\nkey tab\nkey tab\nkey tab\nkey enter\n"},
      {"close box", click(183, 153)},
      {"Esc after a right pair", "text admin\nkey tab\ntext 1234\nkey esc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    const std::string users = account_bytes();
    const kpc_test::HostRun r = run(std::string("wait 1000\nshot login.png\n") + c.keys + "wait 500\nshot after.png\n");
    EXPECT_TRUE(shows("login.png", "请输入管理员信息"));
    EXPECT_FALSE(shows("after.png", "请输入管理员信息"));
    EXPECT_FALSE(shows("after.png", " 功能菜单"));
    EXPECT_FALSE(shows("after.png", "登录失败"));
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_EQ(account_bytes(), users);
  }
}

// Esc, Alt+X and the close box of the function menu show it again; only
// "  退  出 " leaves it.
TEST_F(ManagerRun, FunctionMenuComesBackUntilQuit) {
  const kpc_test::HostRun r = run(admin_login() +
                                  "shot menu.png\nkey esc\nwait 500\nshot esc.png\n"
                                  "key alt-x\nwait 500\nshot altx.png\n" +
                                  click(13, 14) + "wait 500\nshot box.png\n" +
                                  quit() + "shot end.png\n");
  for (const char* shot : {"menu.png", "esc.png", "altx.png", "box.png"}) {
    SCOPED_TRACE(shot);
    for (const char* item : {" 功能菜单", " 创建系统", " 背景设置", " 声音开关", "退  出"})
      EXPECT_TRUE(shows(shot, item)) << item;
  }
  EXPECT_FALSE(shows("end.png", " 功能菜单"));
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  EXPECT_TRUE(commands(r).empty()) << joined(r.lines);
}

// A run that reaches the login has cleared the attributes of the shared data
// files, delay included.
TEST_F(ManagerRun, StartClearsTheAttributesOfTheDataFiles) {
  write(kobatre("DELAY"), std::string(4, '\0'));
  fixtures_test::map_c(c_.string());
  for (const char* f : {"C:\\KOBATRE\\WIN_STR", "C:\\KOBATRE\\USER", "C:\\KOBATRE\\DELAY"})
    ASSERT_EQ(pc::machine().fs.set_attr(f, pc::FA_RDONLY | pc::FA_HIDDEN | pc::FA_SYSTEM), 0) << f;
  fixtures_test::unmap();
  const kpc_test::HostRun r = run("wait 1000\nkey esc\nwait 500\n");
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  for (const char* f : {"C:\\KOBATRE\\WIN_STR", "C:\\KOBATRE\\USER", "C:\\KOBATRE\\DELAY"})
    EXPECT_EQ(attributes(f) & (pc::FA_RDONLY | pc::FA_HIDDEN | pc::FA_SYSTEM), 0) << f;
}

}  // namespace
