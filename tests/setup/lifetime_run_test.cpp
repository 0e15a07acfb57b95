// One drive through the whole life of an installation, each step a run of
// build/pc as a person would go through it: the installation from the medium
// in a DOS window, the first start of the computer, a system and a user made
// with the management program, the start in which the new system is set up
// and the new user starts it, and the uninstall, after which the drive is the
// fresh one again.
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "platform/registry/hive.h"
#include "tests/manager/manager_fixture.h"
#include "tests/setup/setup_fixture.h"

namespace setup_test {
namespace {

const std::string kShellFolderKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The 50 bytes of an account: the name, the password complemented (the NUL
// and the bytes after it as 0xFF), the allowed list positions as words.
std::string account_record(const std::string& name, const std::string& password, std::initializer_list<int> allowed) {
  std::string r(50, '\0');
  r.replace(0, name.size(), name);
  for (std::size_t i = 0; i < 10; ++i) r[10 + i] = static_cast<char>(~(i < password.size() ? password[i] : '\0'));
  std::size_t at = 20;
  for (int p : allowed) {
    r[at] = static_cast<char>(p);
    at += 2;
  }
  return r;
}

struct Entry {
  const char* name;
  int number;
  bool is_public;
};
// The bytes of win_str: the live number, the entry count, the background
// picture, the pending digits, then an entry of 14 bytes for each system.
std::string system_list(int current, const char* pending, std::initializer_list<Entry> entries) {
  std::string r(48, '\0');
  r[0] = static_cast<char>(current);
  r[1] = static_cast<char>(entries.size());
  r.replace(3, 18, "C:\\KOBATRE\\VUD.BMP");
  r.replace(33, std::strlen(pending), pending);
  for (const Entry& e : entries) {
    std::string entry(14, '\0');
    entry.replace(0, std::strlen(e.name), e.name);
    entry[10] = static_cast<char>(e.number);
    entry[12] = e.is_public ? 1 : 0;
    r += entry;
  }
  return r;
}

// The path question's field holds "D:\" and the system's name; typed over.
std::string answer_path(int proposal_length, const std::string& path) {
  std::string s = "key end\n";
  for (int i = 0; i < proposal_length; ++i) s += "key backspace\n";
  return s + "text " + path + "\nkey enter\nwait 1000\n";
}

// A screenshot with the pointer parked in the bottom-right corner, where it
// hides no text read off the shot.
std::string snap(const std::string& name) { return "move 639 479\nwait 100\nshot " + name + "\n"; }

class Lifetime : public SetupRun {
 protected:
  // pc boot on drive C: with the script.
  kpc_test::HostRun boot(const std::string& script) {
    const fs::path f = dir_.path() / "boot.txt";
    kpc_test::write_file(f, script);
    kpc_test::HostRun r =
        kpc_test::run_pc({"boot", "--drive", "C=" + c_.string(), "--script", f.string(), "--shots", shots().string()});
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    return r;
  }

  // kobat in a DOS window, as a person's shortcut starts it; it must end
  // through its own exit.
  kpc_test::HostRun kobat(const std::string& script) {
    const fs::path f = dir_.path() / "kobat.txt";
    kpc_test::write_file(f, script);
    kpc_test::HostRun r = kpc_test::run_pc({"win", "--drive", "C=" + c_.string(), "--script", f.string(), "--shots",
                                            shots().string(), manager_test::kKobat});
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    EXPECT_TRUE(has_line(r, manager_test::kExitLine) && !has_line(r, "idle")) << joined(r.lines);
    return r;
  }

  // The transcript's windows line, "" when Windows did not start.
  static std::string windows_line(const kpc_test::HostRun& r) {
    for (const std::string& l : r.lines)
      if (l.rfind("windows ", 0) == 0) return l;
    return "";
  }
  // What the windows line lists for the shell folders and the program-files
  // folder of a system whose folder is `folder` below C:\KOBATRE.
  static std::string system_folders(const std::string& folder, const std::string& program_files) {
    const std::string at = "C:\\KOBATRE\\" + folder + "\\";
    return "Personal=" + at + "VUDMYD; Favorites=" + at + "VUDFAV; Desktop=" + at + "VUDDES; Start Menu=" + at +
           "VUDSTAR; Programs=" + at + "VUDSTAR\\Programs; Startup=" + at + "VUDSTAR\\Programs\\" + utf8("启动") +
           "; Recent=" + at + "VUDREC; AppData=" + at + "VUDAPP; SendTo=" + at +
           "SENDTO; ProgramFilesDir=" + program_files;
  }

  // The DOS attributes of every file and folder of a tree.
  std::map<std::string, int> attributes_of(const Tree& t) const {
    std::map<std::string, int> out;
    for (const auto& [path, bytes] : t) {
      std::string dos = "C:\\" + path;
      if (dos.back() == '/') dos.pop_back();
      for (char& c : dos)
        if (c == '/') c = '\\';
      out[path] = attributes(pc::utf8_to_gb2312(dos).value_or(dos));
    }
    return out;
  }
};

TEST_F(Lifetime, FromTheInstallationToTheUninstall) {
  const Tree fresh = tree();
  const std::map<std::string, int> fresh_attributes = attributes_of(fresh);
  ASSERT_EQ(fresh_attributes.at("WINDOWS/USER.DAT"), 7);

  // 1. The installation, the administrator boss / 42.
  setup("wait 500\ntext boss\nkey tab\ntext 42\nkey tab\ntext 42\nkey enter\nwait 8000\nshot done.png\nkey enter\n");
  EXPECT_TRUE(shows("done.png", "安装完成，请立即重启电脑!!!"));
  EXPECT_EQ(dos_file("C:\\KOBATRE\\USER"), account_record("boss", "42", {}));
  EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN_STR"), system_list(0, "", {{"WINDOWS98", 1, true}}));
  EXPECT_EQ(dos_file("C:\\AUTOEXEC.BAT"), "@echo off\r\n@c:\\kobatre\\kobatre.exe >nul\r\n");

  // 2. The first start: the hint, system 1's program-files folder, then
  // WINDOWS98 from the system menu (public: no login needed).
  kpc_test::HostRun r = boot("wait 1000\n" + snap("hint.png") + "key enter\nwait 1000\n" + snap("path1.png") +
                             answer_path(12, "C:\\Program Files") + snap("menu1.png") + "key enter\nwait 1000\n");
  EXPECT_TRUE(has_line(r, "run C:\\KOBATRE\\KOBATRE.EXE")) << joined(r.lines);
  EXPECT_TRUE(shows("hint.png", "操作提示"));
  EXPECT_TRUE(shows("path1.png", "Windows98系统的程序文件夹"));
  EXPECT_TRUE(shows("menu1.png", "WINDOWS98"));
  EXPECT_EQ(windows_line(r), "windows user.dat=base; system.dat=base; win.ini=base; system.ini=base; "
                             "protocol.ini=base; " + system_folders("WIN981", "C:\\Program Files"))
      << joined(r.lines);
  EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN_STR"), system_list(1, "", {{"WINDOWS98", 1, true}}));

  // 3. The management program: WORK (not public) made from the live system,
  // after which the program ends by itself; then ann / 7, allowed WORK.
  const std::string live_user_dat = dos_file("C:\\WINDOWS\\USER.DAT");
  r = kobat(manager_test::login("boss", "42") + manager_test::menu_item(1) +
            "key down\nkey tab\ntext WORK\nkey tab\nkey tab\nkey enter\nwait 500\nkey enter\nwait 800\n" +
            snap("created.png") + "key enter\nwait 500\n");
  EXPECT_TRUE(shows("created.png", "系统增加成功!!! 请按确认后退出"));
  EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN_STR"), system_list(1, "2", {{"WINDOWS98", 1, true}, {"WORK", 2, false}}));
  EXPECT_EQ(dos_file("C:\\WINDOWS\\VUDUSER2"), live_user_dat);
  EXPECT_EQ(attributes("C:\\WINDOWS\\VUDUSER2"), 7);
  EXPECT_EQ(folders_below("KOBATRE/WIN982"), folders_below("KOBATRE/WIN981"));
  EXPECT_EQ(contents_of("KOBATRE/WIN982/VUDDES"), contents_of("KOBATRE/WIN981/VUDDES"));

  r = kobat(manager_test::login("boss", "42") + manager_test::menu_item(2) +
            "text ann\nkey tab\ntext 7\nkey tab\ntext 7\nkey tab\nkey down\nkey space\nkey enter\nwait 500\n" +
            snap("user.png") + "key enter\nwait 500\n" + manager_test::quit());
  EXPECT_TRUE(shows("user.png", "用户创建成功"));
  EXPECT_EQ(dos_file("C:\\KOBATRE\\USER"), account_record("boss", "42", {}) + account_record("ann", "7", {2}));

  // 4. The next start asks for WORK's program-files folder and sets up its
  // stored registry; ann's login makes WORK startable, and choosing it makes
  // system 2 live with its own shell folders. System 1 is stored away with
  // its own.
  r = boot("wait 1000\n" + snap("path2.png") + answer_path(7, "E:\\Work Apps") +
           "key esc\nwait 500\nkey enter\nwait 500\ntext ann\nkey tab\ntext 7\nkey enter\nwait 800\n"
           "key down\nkey enter\nwait 1000\n");
  EXPECT_TRUE(shows("path2.png", "WORK系统的程序文件夹"));
  EXPECT_TRUE(has_line(r, "exec 0 C:\\ C:\\WINDOWS\\regedit /l:C:\\WINDOWS\\vudsys2 /r:C:\\WINDOWS\\vuduser2 "
                          "vudtemp.reg >nul"))
      << joined(r.lines);
  EXPECT_EQ(windows_line(r), "windows user.dat=base; system.dat=base; win.ini=base; system.ini=base; "
                             "protocol.ini=base; " + system_folders("win982", "E:\\Work Apps"))
      << joined(r.lines);
  EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN_STR"), system_list(2, "", {{"WINDOWS98", 1, true}, {"WORK", 2, false}}));
  EXPECT_EQ(pc::reg::hive_value(dos_file("C:\\WINDOWS\\VUDUSER1"), kShellFolderKey, "Desktop"),
            "C:\\KOBATRE\\WIN981\\VUDDES");
  EXPECT_EQ(attributes("C:\\VUDTEMP.REG"), -1);  // the script goes after its import

  // 5. The uninstall by the administrator: the drive is the fresh one again,
  // byte for byte, and the run ends in interrupt 18h. The backups were
  // renamed to the live names with their attributes cleared, so the five
  // restored system files have none (not even the archive bit they had).
  r = boot("wait 1000\nkey esc\nwait 500\nkey down\nwait 200\nkey down\nwait 200\nkey enter\nwait 500\n"
           "text boss\nkey tab\ntext 42\nkey enter\nwait 800\nkey enter\nwait 500\nkey enter\nwait 1000\n");
  EXPECT_TRUE(has_line(r, "int18")) << joined(r.lines);
  EXPECT_EQ(windows_line(r), "");
  EXPECT_FALSE(fs::exists(host("KOBATRE")));
  const Tree after = tree();
  EXPECT_EQ(tree_diff(fresh, after), "");
  std::map<std::string, int> want_attributes = fresh_attributes;
  for (const char* restored : {"USER.DAT", "SYSTEM.DAT", "WIN.INI", "SYSTEM.INI", "PROTOCOL.INI"})
    want_attributes[std::string("WINDOWS/") + restored] = 0;
  EXPECT_EQ(attributes_of(after), want_attributes);
}

}  // namespace
}  // namespace setup_test
