// The function menu's " 背景设置", " 引导开关" and " 声音开关" end to end
// through pc win on the installed drive, each reached after the
// administrator's login, then the drive as the run left it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/manager/manager_fixture.h"

namespace {

using namespace manager_test;

constexpr int kBackgroundItem = 5;
constexpr std::size_t kPathAt = 3;  // background_path in the header

// The background dialog with a path typed, ended by the keys given; then
// the box that OK brings is answered (when one is expected) and the menu
// left.
std::string background(const std::string& path, const std::string& end, bool box = true) {
  std::string s = admin_login() + menu_item(kBackgroundItem) + "shot dialog.png\n";
  if (!path.empty()) s += "text " + path + "\n";
  s += end + "wait 500\nshot box.png\n";
  if (box) s += "key enter\nwait 500\n";
  return s + "shot menu.png\n" + quit();
}

class Background : public ManagerRun {
 protected:
  // A stored path that fills its field, so that a shorter one leaves bytes
  // of it after its NUL.
  void fill_stored_path() {
    std::string bytes = list_bytes();
    const std::string old = "C:\\KOBATRE\\WIN981\\VUDDES\\ABCD";  // 29 bytes and the NUL
    bytes.replace(kPathAt, old.size() + 1, old.c_str(), old.size() + 1);
    write(kobatre("WIN_STR"), bytes);
  }
};

// An existing file's path is stored as typed (case and relative form kept;
// only its existence is tested): the path and its NUL replace the first bytes
// of the field, every other byte of the file stays.
TEST_F(Background, ExistingPathIsStoredAsTyped) {
  for (const char* path : {"C:\\KOBATRE\\VUD.BMP", "c:\\kobatre\\vud.bmp", "KOBATRE\\VUD.BMP", "C:\\WINDOWS\\WIN.INI"}) {
    SCOPED_TRACE(path);
    make_drive();
    fill_stored_path();
    const std::string before = list_bytes();
    const kpc_test::HostRun r = run(background(path, "key enter\n"));
    EXPECT_TRUE(shows("dialog.png", "背 景 设 置"));
    EXPECT_TRUE(shows("dialog.png", "完整路径:"));
    // The two hint lines at (20, 30) and (20, 50) of the dialog at (139, 159).
    const std::pair<int, int> nowhere{-1, -1};
    EXPECT_EQ(find_text("dialog.png", "最高支持800*600,256色BMP图。").value_or(nowhere), std::make_pair(159, 189));
    EXPECT_EQ(find_text("dialog.png", "输入路径 例: C:\\KOBATRE\\VUD.BMP ").value_or(nowhere), std::make_pair(159, 209));
    EXPECT_TRUE(shows("box.png", "操作完成"));
    EXPECT_TRUE(shows("box.png", "开机背景已变换"));
    EXPECT_TRUE(shows("menu.png", " 功能菜单"));
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    std::string expected = before;
    expected.replace(kPathAt, std::strlen(path) + 1, path, std::strlen(path) + 1);
    EXPECT_EQ(list_bytes(), expected);
    EXPECT_STREQ(header()->background_path, path);
  }
}

// A path that names no file, or none at all, is refused and nothing is
// written; so is a folder, a drive that is not there and a floppy drive
// that is not ready (asked before DOS could raise its critical error).
TEST_F(Background, MissingOrEmptyPathIsRefused) {
  struct Case {
    const char* path;
    std::vector<std::string> options;
  } cases[] = {
      {"C:\\KOBATRE\\NONE.BMP", {}},
      {"", {}},
      {"C:\\KOBATRE\\WIN981", {}},
      {"X:\\VUD.BMP", {}},
      {"A:\\VUD.BMP", {"--drive", "A=not-ready"}},
  };
  for (const Case& c : cases) {
    const char* path = c.path;
    SCOPED_TRACE(path);
    make_drive();
    const std::string before = list_bytes();
    const kpc_test::HostRun r = run(background(path, "key enter\n"), c.options);
    for (const std::string& l : r.lines) EXPECT_EQ(l.rfind("critical", 0), std::string::npos) << l;
    EXPECT_TRUE(shows("box.png", "操作失败"));
    EXPECT_TRUE(shows("box.png", "路径不正确"));
    EXPECT_TRUE(shows("menu.png", " 功能菜单"));
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_EQ(list_bytes(), before);
  }
}

// Cancel, Esc and the close box end the dialog with nothing written and no
// box, even with an existing path typed.
TEST_F(Background, ClosedWithoutOkWritesNothing) {
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {
      {"Cancel", "key alt-c\n"},
      {"Esc", "key esc\n"},
      {"close box", click(153, 173)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    const std::string before = list_bytes();
    const kpc_test::HostRun r = run(background("C:\\WINDOWS\\WIN.INI", c.keys, false));
    EXPECT_FALSE(shows("box.png", "背 景 设 置"));
    EXPECT_FALSE(shows("box.png", "操作完成"));
    EXPECT_TRUE(shows("box.png", " 功能菜单"));
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_EQ(list_bytes(), before);
  }
}

// The two switches: the question names the change OK would make, OK makes
// it (twice gives the flag back as it was), Esc and the close box of the
// question change nothing.
struct SwitchCase {
  const char* what;
  int item;
  const char* flag;
  const char* title;
  const char* to_on;   // asked while the flag file is there
  const char* to_off;  // asked while it is not
};
const SwitchCase kSwitches[] = {
    {"boot login", 6, "OFF", "警 告", "确定要启动开机引导吗!!!", "确定要屏蔽开机引导吗!!!"},
    {"boot sound", 7, "SOUND", "提 示", "确定要启动开机引导声音吗!!!", "确定要屏蔽开机引导声音吗!!!"},
};

TEST_F(ManagerRun, SwitchTwiceWithOkRestoresTheFlag) {
  for (const SwitchCase& c : kSwitches) {
    SCOPED_TRACE(c.what);
    make_drive();
    const kpc_test::HostRun r = run(admin_login() + menu_item(c.item) + "shot first.png\nkey enter\nwait 500\n" +
                                    "shot between.png\n" + menu_item(c.item) + "shot second.png\nkey enter\nwait 500\n" +
                                    quit());
    EXPECT_TRUE(shows("first.png", c.title));
    EXPECT_TRUE(shows("first.png", c.to_off));
    EXPECT_FALSE(shows("first.png", c.to_on));
    EXPECT_TRUE(shows("between.png", " 功能菜单"));
    EXPECT_TRUE(shows("second.png", c.to_on));
    EXPECT_FALSE(shows("second.png", c.to_off));
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_FALSE(fs::exists(kobatre(c.flag)));
    EXPECT_FALSE(fs::exists(kobatre(c.flag == std::string("OFF") ? "SOUND" : "OFF")));
  }
}

TEST_F(ManagerRun, SwitchWithOkMakesTheChangeAsked) {
  for (const SwitchCase& c : kSwitches) {
    for (bool present : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (present ? " present" : " absent"));
      make_drive();
      if (present) {
        write(kobatre(c.flag), "");
        // A flag file that is read-only, hidden and system goes too.
        fixtures_test::map_c(c_.string());
        ASSERT_EQ(pc::machine().fs.set_attr(std::string("C:\\KOBATRE\\") + c.flag,
                                            pc::FA_RDONLY | pc::FA_HIDDEN | pc::FA_SYSTEM),
                  0);
        fixtures_test::unmap();
      }
      const kpc_test::HostRun r = run(admin_login() + menu_item(c.item) + "key enter\nwait 500\n" + quit());
      EXPECT_TRUE(ended(r)) << joined(r.lines);
      EXPECT_EQ(fs::exists(kobatre(c.flag)), !present);
      if (!present) {
        EXPECT_EQ(read(kobatre(c.flag)), "");
      }
    }
  }
}

TEST_F(ManagerRun, SwitchDeclinedChangesNothing) {
  struct Answer {
    const char* what;
    std::string keys;
  } answers[] = {{"Esc", "key esc\n"}, {"close box", click(178, 168)}};
  for (const SwitchCase& c : kSwitches) {
    for (const Answer& a : answers) {
      for (bool present : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + " " + a.what + (present ? " present" : " absent"));
        make_drive();
        if (present) write(kobatre(c.flag), "x");
        const kpc_test::HostRun r =
            run(admin_login() + menu_item(c.item) + "shot question.png\n" + a.keys + "wait 500\nshot after.png\n" + quit());
        EXPECT_TRUE(shows("question.png", present ? c.to_on : c.to_off));
        EXPECT_TRUE(shows("after.png", " 功能菜单"));
        EXPECT_FALSE(shows("after.png", c.title));
        EXPECT_TRUE(ended(r)) << joined(r.lines);
        EXPECT_EQ(fs::exists(kobatre(c.flag)), present);
        if (present) {
          EXPECT_EQ(read(kobatre(c.flag)), "x");
        }
      }
    }
  }
}

// On a full disk a change that cannot be written says so and leaves the
// drive as it was, instead of passing for done.
TEST_F(ManagerRun, FullDiskRefusesTheChangeWithABox) {
  struct Case {
    const char* what;
    std::string keys;
    const char* text;
  } cases[] = {
      {"background", menu_item(kBackgroundItem) + "text C:\\WINDOWS\\WIN.INI\nkey enter\nwait 500\n",
       "无法写入系统列表文件 win_str"},
      {"boot login", menu_item(kSwitches[0].item) + "key enter\nwait 500\n", "无法建立开关文件"},
      {"boot sound", menu_item(kSwitches[1].item) + "key enter\nwait 500\n", "无法建立开关文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    const std::string before = list_bytes();
    const kpc_test::HostRun r =
        run(admin_login() + c.keys + "shot box.png\nkey enter\nwait 500\n" + quit(), {"--disk-full"});
    EXPECT_TRUE(shows("box.png", "操作失败"));
    EXPECT_TRUE(shows("box.png", c.text));
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_EQ(list_bytes(), before);
    EXPECT_FALSE(fs::exists(kobatre("OFF")));
    EXPECT_FALSE(fs::exists(kobatre("SOUND")));
  }
}

}  // namespace
