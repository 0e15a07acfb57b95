// The installer end to end: the early ends, a complete installation on a
// fresh drive and the boot program's first start on its result, the drives
// that lack some of what the installation touches, the DOS tools put in
// place, the account dialog's refusals, the account record, and the backups
// that cannot be taken.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/records.h"
#include "fixtures/medium.h"
#include "setup/product_copy.h"
#include "tests/setup/setup_fixture.h"

namespace setup_test {
namespace {

const std::string kAutoexec = "@echo off\r\n@c:\\kobatre\\kobatre.exe >nul\r\n";

TEST_F(SetupRun, EarlyEndsChangeNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* text;  // GB2312, on standard output
    bool classes_dat;
  };
  const Case cases[] = {
      {"windir unset", {"--env", "windir="}, "This program must be run under Win32", false},
      {"classes.dat", {}, "请确定您的系统是Windows 9X才能安装!!!", true},
      {"a Windows folder of 30 characters",
       {"--env", "windir=C:\\WINDOWS\\ABCDEFGH\\ABCDEFGH\\AB"},
       "Windows 文件夹的名称太长(超过29个字符)或不能使用,无法安装!!!",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.classes_dat) kpc_test::write_file(host("WINDOWS/CLASSES.DAT"), "classes\r\n");
    const Tree before = tree();
    const kpc_test::HostRun r = setup("", c.options);
    EXPECT_TRUE(has_line(r, "text " + utf8(c.text))) << joined(r.lines);
    for (const std::string& l : r.lines)
      if (l.rfind("exec ", 0) == 0) {
        EXPECT_EQ(l, "exec 0 D:\\ D:\\SETUP.EXE");
      }
    EXPECT_EQ(tree_diff(before, tree()), "");
    fs::remove(host("WINDOWS/CLASSES.DAT"));
  }
}

// What a complete installation leaves on a fresh drive, read back through DOS.
TEST_F(SetupRun, CompleteInstallationOnAFreshDrive) {
  const std::string msdos = kpc_test::read_file(host("MSDOS.SYS"));
  const std::string autoexec = kpc_test::read_file(host("AUTOEXEC.BAT"));
  const std::string config = kpc_test::read_file(host("CONFIG.SYS"));
  const std::string dosstart = kpc_test::read_file(host("WINDOWS/DOSSTART.BAT"));
  ASSERT_FALSE(msdos.empty() || autoexec.empty() || config.empty() || dosstart.empty());
  std::map<std::string, std::string> live;  // live name -> pre-install bytes
  for (const SystemFileName& f : kSystemFiles) live[f.live] = dos_file(std::string("C:\\WINDOWS\\") + f.live);
  ASSERT_EQ(attributes("C:\\WINDOWS\\USER.DAT"), 7);

  const kpc_test::HostRun r = setup(install_script());

  // The install folder, read-only and hidden, with the product files.
  EXPECT_EQ(attributes("C:\\KOBATRE"), pc::FA_DIREC | pc::FA_RDONLY | pc::FA_HIDDEN);
  for (const char* name : {"KOBATRE.EXE", "KOBAT.EXE", "MOUSE.COM", "VUD.BMP", "CLIB16J.DOT", "KOBAT.ICO"})
    EXPECT_EQ(dos_file(std::string("C:\\KOBATRE\\") + name), medium_file(name)) << name;

  // The first data files, byte for byte.
  std::string win_str(kSystemListHeaderSize + kSystemEntrySize, '\0');
  win_str[1] = 1;
  std::memcpy(&win_str[3], "C:\\KOBATRE\\VUD.BMP", 18);
  std::memcpy(&win_str[48], "WINDOWS98", 9);
  win_str[58] = 1;
  win_str[60] = 1;
  EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN_STR"), win_str);
  std::string user(kAccountEntrySize, '\0');
  std::memcpy(&user[0], "admin", 5);
  const char stored[] = {'\xCE', '\xCD', '\xCC', '\xCB'};  // "1234" complemented
  std::memcpy(&user[10], stored, 4);
  std::fill(user.begin() + 14, user.begin() + 20, '\xFF');
  EXPECT_EQ(dos_file("C:\\KOBATRE\\USER"), user);

  // The start files: the new ones and the kept pre-install ones.
  EXPECT_EQ(dos_file("C:\\AUTOEXEC.BAT"), kAutoexec);
  EXPECT_EQ(attributes("C:\\AUTOEXEC.BAT"), pc::FA_HIDDEN | pc::FA_SYSTEM);
  EXPECT_EQ(dos_file("C:\\MSDOS.SYS"), msdos + "\r\nbootdelay=0\r\nlogo=0\r\n");
  EXPECT_EQ(attributes("C:\\MSDOS.SYS"), 7);
  EXPECT_EQ(attributes("C:\\CONFIG.SYS"), -1);
  EXPECT_EQ(attributes("C:\\WINDOWS\\DOSSTART.BAT"), -1);
  EXPECT_EQ(dos_file("C:\\KOBATRE\\MSDOS.SYS"), msdos);
  EXPECT_EQ(dos_file("C:\\KOBATRE\\AUTOEXEC.BAT"), autoexec);
  EXPECT_EQ(dos_file("C:\\KOBATRE\\CONFIG.SYS"), config);
  EXPECT_EQ(dos_file("C:\\KOBATRE\\DOSSTART.BAT"), dosstart);

  // The pre-install backups and the initial system, stored with attributes 7;
  // the live files as they were, their attributes cleared for the backups
  // (USER.DAT and SYSTEM.DAT were read-only, hidden and system).
  const char* initial_sources[] = {"DATAI.CAB", "DATAI1.CAB", "DATAI3.CAB", "DATAI2.CAB", "DATAI5.CAB"};
  for (int i = 0; i < kSystemFileCount; ++i) {
    const std::string stem = std::string("C:\\WINDOWS\\") + kSystemFiles[i].stem;
    EXPECT_EQ(dos_file(stem), live[kSystemFiles[i].live]) << stem;
    EXPECT_EQ(attributes(stem), 7) << stem;
    EXPECT_EQ(dos_file(stem + "0"), medium_file(initial_sources[i])) << stem << "0";
    EXPECT_EQ(attributes(stem + "0"), 7) << stem << "0";
    EXPECT_EQ(dos_file(std::string("C:\\WINDOWS\\") + kSystemFiles[i].live), live[kSystemFiles[i].live]);
    EXPECT_EQ(attributes(std::string("C:\\WINDOWS\\") + kSystemFiles[i].live), 0) << kSystemFiles[i].live;
  }

  // The system folders: WIN980 from the medium, WIN981 from the running
  // system's shell folders; the shortcuts on both desktops.
  const std::vector<std::string> seven = {"SENDTO", "VUDAPP", "VUDDES", "VUDFAV", "VUDMYD", "VUDREC",
                                          "VUDSTAR", "VUDSTAR/PROGRAMS", "VUDSTAR/PROGRAMS/" + utf8("启动")};
  EXPECT_EQ(folders_below("KOBATRE/WIN980"), seven);
  EXPECT_EQ(folders_below("KOBATRE/WIN981"), seven);
  std::vector<std::string> shortcuts = {medium_file("vornale管理系统.pif"), medium_file("vornale引导系统.pif")};
  std::sort(shortcuts.begin(), shortcuts.end());
  ASSERT_FALSE(shortcuts[0].empty());
  EXPECT_EQ(contents_of("WINDOWS/Desktop"), shortcuts);
  EXPECT_EQ(contents_of("KOBATRE/WIN981/VUDDES"), shortcuts);

  // One pass of the backups was enough.
  EXPECT_EQ(count_lines(r, "exec 0 C:\\WINDOWS copy user.dat vuduser>nul"), 1) << joined(r.lines);

  // The closing message over the progress bar at its full width: the bar's
  // right edge lies on the trough's, whose inside is white while the bar
  // has still to reach it.
  EXPECT_TRUE(shows("done.png", "安装完成，请立即重启电脑!!!"));
  const Shot s = shot("done.png");
  ASSERT_EQ(s.w, 640);
  constexpr int kRow = 239 + 185;
  const std::uint32_t white = s.at(319, 239 + 204);  // the trough's light bevel
  const std::uint32_t fill = s.at(319 - 170, kRow);
  EXPECT_NE(fill, white);
  EXPECT_EQ(s.at(319 + 180 - 3, kRow), fill);
  EXPECT_NE(s.at(319 + 180, kRow), white);
}

// The demo drive of pc make-drive --installed stands for an installation
// followed by a boot and two created systems: for everything the installer
// itself writes it must agree with a real installation from the medium.
TEST_F(SetupRun, AgreesWithTheInstalledDemoDrive) {
  setup(install_script());
  const fs::path demo = dir_.path() / "demo";
  ASSERT_EQ(kpc_test::run_pc({"make-drive", "--installed", demo.string()}).status, 0);
  std::vector<std::string> paths = {"C:\\KOBATRE", "C:\\AUTOEXEC.BAT", "C:\\MSDOS.SYS", "C:\\CONFIG.SYS",
                                    "C:\\WINDOWS\\DOSSTART.BAT"};
  for (const char* name : {"KOBATRE.EXE", "KOBAT.EXE", "MOUSE.COM", "VUD.BMP", "CLIB16J.DOT", "KOBAT.ICO",
                           "MSDOS.SYS", "AUTOEXEC.BAT", "CONFIG.SYS", "DOSSTART.BAT"})
    paths.push_back(std::string("C:\\KOBATRE\\") + name);
  // The shortcuts by their long names.
  for (const char* folder : {"C:\\KOBATRE\\", "C:\\WINDOWS\\DESKTOP\\", "C:\\KOBATRE\\WIN981\\VUDDES\\"})
    for (const char* name : {fixtures::kManagerShortcut, fixtures::kBootShortcut})
      paths.push_back(std::string(folder) + name);
  for (const SystemFileName& f : kSystemFiles) {
    paths.push_back(std::string("C:\\WINDOWS\\") + f.stem);
    paths.push_back(std::string("C:\\WINDOWS\\") + f.stem + "0");
  }
  for (const std::string& p : paths) {
    EXPECT_EQ(dos_file(p), dos_file_on(demo, p)) << p;
    EXPECT_EQ(attributes(p), attributes_on(demo, p)) << p;
  }
  for (const char* folder : {"WIN980", "WIN981"}) {
    std::vector<std::string> demo_folders;
    for (const auto& e : fs::recursive_directory_iterator(demo / "KOBATRE" / folder))
      if (e.is_directory()) demo_folders.push_back(upper(fs::relative(e.path(), demo / "KOBATRE" / folder).generic_string()));
    std::sort(demo_folders.begin(), demo_folders.end());
    EXPECT_EQ(folders_below(std::string("KOBATRE/") + folder), demo_folders) << folder;
  }
}

// The end-to-end proof: the drive the installer leaves boots into the boot
// program's first start, which makes system 1 live with its shell folders
// in WIN981.
TEST_F(SetupRun, TheInstalledDriveBootsIntoTheFirstStart) {
  setup(install_script());
  const fs::path script = dir_.path() / "boot.txt";
  // The hint, the path question, then WINDOWS98 from the system menu.
  kpc_test::write_file(script, "wait 1000\nkey enter\nwait 1000\nkey enter\nwait 1000\nkey enter\nwait 1000\n");
  const kpc_test::HostRun r = kpc_test::run_pc({"boot", "--drive", "C=" + c_.string(), "--script", script.string()});
  ASSERT_EQ(r.status, 0) << joined(r.lines);
  EXPECT_TRUE(has_line(r, "run C:\\KOBATRE\\KOBATRE.EXE")) << joined(r.lines);
  ASSERT_FALSE(r.lines.empty());
  const std::string& windows = r.lines.back();
  EXPECT_EQ(windows.rfind("windows user.dat=base;", 0), 0u) << joined(r.lines);
  EXPECT_NE(windows.find("Desktop=C:\\KOBATRE\\WIN981\\VUDDES;"), std::string::npos) << windows;
  EXPECT_NE(windows.find("Personal=C:\\KOBATRE\\WIN981\\VUDMYD;"), std::string::npos) << windows;
  EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN_STR")[0], 1);  // current_system
}

// The shortcuts land under their long names, the manager's first in each
// folder, so that the aliases the uninstall deletes from the desktop
// (VORNAL~1.PIF, VORNAL~2.PIF) name them: uninstalling right after the
// installation leaves the desktop as it was.
TEST_F(SetupRun, TheUninstallRemovesTheInstalledShortcuts) {
  ASSERT_TRUE(fs::is_empty(host("WINDOWS/Desktop")));
  setup(install_script());
  for (const char* folder : {"C:\\KOBATRE\\", "C:\\WINDOWS\\DESKTOP\\", "C:\\KOBATRE\\WIN981\\VUDDES\\"}) {
    EXPECT_EQ(dos_file(std::string(folder) + "VORNAL~1.PIF"), medium_file(fixtures::kManagerShortcut)) << folder;
    EXPECT_EQ(dos_file(std::string(folder) + "VORNAL~2.PIF"), medium_file(fixtures::kBootShortcut)) << folder;
  }
  ASSERT_FALSE(fs::is_empty(host("WINDOWS/Desktop")));

  const kpc_test::HostRun r = first_start_and_uninstall();
  ASSERT_EQ(r.status, 0) << joined(r.lines);
  EXPECT_TRUE(has_line(r, "int18")) << joined(r.lines);
  EXPECT_FALSE(fs::exists(host("KOBATRE")));
  EXPECT_TRUE(fs::is_empty(host("WINDOWS/Desktop")));
}

// A drive without CONFIG.SYS, DOSSTART.BAT, protocol.ini and My Documents,
// whose MSDOS.SYS ends without a line end: what is missing is passed over.
TEST_F(SetupRun, WhatTheDriveLacksIsPassedOver) {
  for (const char* gone : {"CONFIG.SYS", "WINDOWS/DOSSTART.BAT", "WINDOWS/PROTOCOL.INI"}) fs::remove(host(gone));
  fs::remove_all(host("My Documents"));
  kpc_test::write_file(host("MSDOS.SYS"), "[Options]\r\nBootGUI=1");

  const kpc_test::HostRun r = setup(install_script());
  EXPECT_EQ(dos_file("C:\\MSDOS.SYS"), "[Options]\r\nBootGUI=1\r\nbootdelay=0\r\nlogo=0\r\n");
  EXPECT_EQ(dos_file("C:\\AUTOEXEC.BAT"), kAutoexec);
  for (const char* absent : {"C:\\KOBATRE\\CONFIG.SYS", "C:\\KOBATRE\\DOSSTART.BAT", "C:\\CONFIG.SYS",
                             "C:\\WINDOWS\\DOSSTART.BAT", "C:\\WINDOWS\\VUDPRO", "C:\\WINDOWS\\PROTOCOL.INI",
                             "C:\\KOBATRE\\WIN981\\VUDMYD"})
    EXPECT_EQ(attributes(absent), -1) << absent;
  for (const char* stem : {"VUDUSER", "VUDSYS", "VUDWIN", "VUDINI"})
    EXPECT_EQ(attributes(std::string("C:\\WINDOWS\\") + stem), 7) << stem;
  EXPECT_EQ(count_lines(r, "exec 0 C:\\WINDOWS copy user.dat vuduser>nul"), 1) << joined(r.lines);
  EXPECT_EQ(attributes("C:\\KOBATRE\\WIN981\\VUDDES"), pc::FA_DIREC);
  EXPECT_TRUE(shows("done.png", "安装完成，请立即重启电脑!!!"));
}

// Each missing DOS tool, or one left empty by a copy cut off before it
// wrote, is put in place from the medium, its folder made when needed, by
// the installation before its account dialog (cancelled here) and by the
// repair.
TEST_F(SetupRun, MissingDosToolsArePutInPlace) {
  struct Case {
    const char* what;
    std::vector<const char*> removed;  // host paths below the drive
    bool repair;                       // on the installed demo drive
    std::vector<std::pair<const char*, const char*>> placed;  // DOS path, medium file
  };
  const Case cases[] = {
      {"regedit", {"WINDOWS/REGEDIT.EXE"}, false, {{"C:\\WINDOWS\\REGEDIT.EXE", "DATA3.CAB"}}},
      {"an empty deltree left by a cut copy",
       {"WINDOWS/COMMAND/DELTREE.EXE"},
       false,
       {{"C:\\WINDOWS\\COMMAND\\DELTREE.EXE", "DATA2.CAB"}}},
      {"the whole command folder",
       {"WINDOWS/COMMAND"},
       false,
       {{"C:\\WINDOWS\\COMMAND\\DELTREE.EXE", "DATA2.CAB"},
        {"C:\\WINDOWS\\COMMAND\\XCOPY.EXE", "DATA.CAB"},
        {"C:\\WINDOWS\\COMMAND\\XCOPY32.MOD", "DATA1.CAB"}}},
      {"xcopy at a repair",
       {"WINDOWS/COMMAND/XCOPY.EXE", "WINDOWS/COMMAND/XCOPY32.MOD"},
       true,
       {{"C:\\WINDOWS\\COMMAND\\XCOPY.EXE", "DATA.CAB"}, {"C:\\WINDOWS\\COMMAND\\XCOPY32.MOD", "DATA1.CAB"}}},
      {"the whole command folder at a repair",
       {"WINDOWS/COMMAND"},
       true,
       {{"C:\\WINDOWS\\COMMAND\\DELTREE.EXE", "DATA2.CAB"},
        {"C:\\WINDOWS\\COMMAND\\XCOPY.EXE", "DATA.CAB"},
        {"C:\\WINDOWS\\COMMAND\\XCOPY32.MOD", "DATA1.CAB"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_drive(c.repair);
    for (const char* p : c.removed) fs::remove_all(host(p));
    if (std::strstr(c.what, "empty")) kpc_test::write_file(host(c.removed[0]), "");
    const Tree before = tree();
    setup(c.repair ? "wait 500\nkey enter\nwait 500\nkey enter\n" : "wait 500\nkey esc\n");
    Tree after = tree();
    for (const auto& [dos_path, source] : c.placed) EXPECT_EQ(dos_file(dos_path), medium_file(source)) << dos_path;
    if (c.repair) {
      // Rewritten after its deletion, by the deltree the repair put in place
      // where it was missing: appended to the old one it would be doubled.
      EXPECT_EQ(dos_file("C:\\AUTOEXEC.BAT"), kAutoexec);
      continue;
    }
    // Nothing else has changed.
    Tree expected = before;
    for (const auto& [dos_path, source] : c.placed) {
      std::string rel = std::string(dos_path + 3);
      std::replace(rel.begin(), rel.end(), '\\', '/');
      after.erase(rel);
      expected.erase(rel);
    }
    after.erase("WINDOWS/COMMAND/");
    expected.erase("WINDOWS/COMMAND/");
    EXPECT_EQ(tree_diff(expected, after), "");
  }
}

// The repair of an installed drive: Esc changes nothing; OK puts the product
// files and AUTOEXEC.BAT back and leaves the kept start files and the data
// files alone.
TEST_F(SetupRun, RepairOfAnInstalledDrive) {
  fresh_drive(true);
  kpc_test::write_file(host("KOBATRE/KOBAT.EXE"), "damaged");
  fs::remove(host("KOBATRE/CLIB16J.DOT"));
  fixtures_test::map_c(c_.string());
  pc::machine().fs.set_attr("C:\\AUTOEXEC.BAT", 0);
  fixtures_test::unmap();
  kpc_test::write_file(host("AUTOEXEC.BAT"), "@echo off\r\nrem edited\r\n");

  const Tree before = tree();
  const kpc_test::HostRun esc = setup("wait 500\nkey esc\n");
  EXPECT_EQ(tree_diff(before, tree()), "");
  for (const std::string& l : esc.lines) EXPECT_NE(l.rfind("exec 0 D:\\ copy", 0), 0u) << l;

  setup("wait 500\nkey enter\nwait 500\nshot done.png\nkey enter\n");
  EXPECT_TRUE(shows("done.png", "Vornale修复成功!!"));
  for (const char* name : {"KOBATRE.EXE", "KOBAT.EXE", "MOUSE.COM", "VUD.BMP", "CLIB16J.DOT", "KOBAT.ICO"})
    EXPECT_EQ(dos_file(std::string("C:\\KOBATRE\\") + name), medium_file(name)) << name;
  EXPECT_EQ(dos_file("C:\\AUTOEXEC.BAT"), kAutoexec);
  EXPECT_EQ(attributes("C:\\AUTOEXEC.BAT"), pc::FA_HIDDEN | pc::FA_SYSTEM);
  const Tree after = tree();
  for (const char* kept : {"KOBATRE/AUTOEXEC.BAT", "KOBATRE/MSDOS.SYS", "KOBATRE/CONFIG.SYS", "KOBATRE/DOSSTART.BAT",
                           "KOBATRE/WIN_STR", "KOBATRE/USER", "MSDOS.SYS"})
    EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
  EXPECT_EQ(after.count("CONFIG.SYS"), 0u);
}

// Every refusal of the account dialog ends the program with only the DOS
// tools put in place; the password check comes before the name check.
TEST_F(SetupRun, AccountDialogRefusalsLeaveOnlyTheDosTools) {
  struct Case {
    const char* what;
    const char* answers;
    const char* message;  // GB2312; null for none
  };
  const Case cases[] = {
      {"cancel", "text admin\nkey tab\ntext 1\nkey tab\ntext 1\nkey tab\nkey tab\nkey tab\nkey enter\n", nullptr},
      {"the close box", "text admin\nkey tab\ntext 1\nkey tab\ntext 1\nkey tab\nkey enter\n", nullptr},
      {"esc", "text admin\nkey esc\n", nullptr},
      {"unequal passwords before the empty name", "key tab\ntext 12\nkey tab\ntext 34\nkey enter\n",
       "密码和确认密码输入不相等!!!"},
      {"empty name", "key tab\ntext 12\nkey tab\ntext 12\nkey enter\n", "帐号不能为空"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_drive();
    fs::remove(host("WINDOWS/REGEDIT.EXE"));
    const Tree before = tree();
    fs::remove_all(shots());
    const kpc_test::HostRun r = setup(std::string("wait 500\n") + c.answers + "wait 500\nshot after.png\nkey enter\n");
    Tree after = tree();
    EXPECT_EQ(dos_file("C:\\WINDOWS\\REGEDIT.EXE"), medium_file("DATA3.CAB"));
    after.erase("WINDOWS/REGEDIT.EXE");
    EXPECT_EQ(tree_diff(before, after), "");
    for (const char* text : {"密码和确认密码输入不相等!!!", "帐号不能为空"})
      EXPECT_EQ(shows("after.png", text), c.message != nullptr && std::strcmp(text, c.message) == 0) << utf8(text);
    EXPECT_EQ(count_lines(r, "exec 0 D:\\ copy kobatre.exe c:\\kobatre>nul"), 0);
  }
}

// The administrator's record: the typed name in its 10 bytes (at most 9
// taken), the password complemented with its NUL and the zeros after it.
TEST_F(SetupRun, AdministratorRecordBytes) {
  struct Case {
    const char* typed_name;
    const char* password;
    const char* stored_name;
  };
  const Case cases[] = {{"abcde", "", "abcde"}, {"abcdefghijk", "x", "abcdefghi"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed_name);
    fresh_drive();
    const std::string pw = *c.password ? std::string("key tab\ntext ") + c.password + "\nkey tab\ntext " + c.password + "\n" : "";
    setup(std::string("wait 500\ntext ") + c.typed_name + "\n" + pw + "key enter\nwait 8000\nkey enter\n");
    std::string want(kAccountEntrySize, '\0');
    std::memcpy(&want[0], c.stored_name, std::strlen(c.stored_name));
    for (int i = 0; i < kNameFieldSize; ++i)
      want[10 + i] = static_cast<char>(~static_cast<unsigned char>(c.password[0] != 0 && i == 0 ? c.password[0] : 0));
    EXPECT_EQ(dos_file("C:\\KOBATRE\\USER"), want);
    EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN_STR").size(), 62u);
  }
}

// Backups that cannot be taken end the installation after the last attempt
// with a message, and what the run made goes again: the install folder, the
// initial system and the backups it took, so that the next start installs
// afresh. An install folder that was there before stays, and so do the
// Windows folder's files that were.
TEST_F(SetupRun, BackupsThatFailEndTheInstallation) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* failing;  // the copy that fails at each attempt
    bool leftovers;       // an install folder and a backup of an installation cut off early
  };
  const char* user_dat = "copy user.dat vuduser>nul";
  const Case cases[] = {{"user.dat cannot be copied", {"--fail-copy", "USER.DAT"}, user_dat, false},
                        {"system.ini cannot be copied", {"--fail-copy", "SYSTEM.INI"}, "copy system.ini vudini>nul", false},
                        {"user.dat cannot be copied, with leftovers", {"--fail-copy", "USER.DAT"}, user_dat, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_drive();
    fs::remove_all(shots());
    if (c.leftovers) {
      kpc_test::write_file(host("KOBATRE/WIN981/VUDDES/NOTE.TXT"), "note\r\n");
      fs::copy_file(host("WINDOWS/SYSTEM.DAT"), host("WINDOWS/VUDSYS"));
    }
    const Tree before = tree();
    const kpc_test::HostRun r = setup(install_script(), c.options);
    EXPECT_EQ(count_lines(r, std::string("exec 1 C:\\WINDOWS ") + c.failing), kBackupAttempts) << joined(r.lines);
    EXPECT_TRUE(shows("done.png", "系统文件无法备份,安装没有完成!!!"));
    Tree after = tree();
    if (c.leftovers) {
      // The product files and WIN980 copied into the folder stay with it.
      for (auto it = after.begin(); it != after.end();)
        it = it->first.rfind("KOBATRE/", 0) == 0 && !before.count(it->first) ? after.erase(it) : std::next(it);
    } else {
      EXPECT_TRUE(has_line(r, "exec 0 C:\\WINDOWS C:\\WINDOWS\\command\\deltree /y c:\\kobatre >nul"))
          << joined(r.lines);
    }
    EXPECT_EQ(tree_diff(before, after), "");
  }
}

}  // namespace
}  // namespace setup_test
