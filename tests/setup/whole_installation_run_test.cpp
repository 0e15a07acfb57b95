// The installer never leaves a drive whose start files the uninstall cannot
// give back: an install folder with data files or kept start files is
// repaired, never installed over; kept copies and product files are checked
// before a start file changes; a copy left in a destination asks nothing.
#include <string>
#include <vector>

#include "tests/setup/setup_fixture.h"

namespace setup_test {
namespace {

const std::string kHooked = "@echo off\r\n@c:\\kobatre\\kobatre.exe >nul\r\n";
const char* const kStartFiles[] = {"MSDOS.SYS", "AUTOEXEC.BAT", "CONFIG.SYS", "WINDOWS/DOSSTART.BAT"};

class WholeInstallation : public SetupRun {
 protected:
  // The DOS path of a host path below the drive.
  static std::string dos(std::string below) {
    for (char& c : below)
      if (c == '/') c = '\\';
    return "C:\\" + below;
  }
  // The start files' bytes and attributes, "<missing>" and -1 when absent.
  std::vector<std::pair<std::string, int>> start_files() const {
    std::vector<std::pair<std::string, int>> out;
    for (const char* f : kStartFiles) out.emplace_back(dos_file(dos(f)), attributes(dos(f)));
    return out;
  }
  // The repair confirmed and its closing box shot as done.png.
  static std::string repair_script() { return "wait 500\nshot offer.png\nkey enter\nwait 500\nshot done.png\nkey enter\n"; }
  void expect_ended(const kpc_test::HostRun& r) const { EXPECT_FALSE(has_line(r, "idle")) << joined(r.lines); }
};

// Each of these drives holds an installation, whole or cut off: the repair
// is offered, and it overwrites no kept start file, no data file and no
// hooked start file, and asks nothing it does not show.
TEST_F(WholeInstallation, AnInstallFolderWithDataOrKeptFilesIsRepaired) {
  struct Case {
    const char* what;
    bool demo;                        // the installed demo drive, else a fresh one
    std::vector<const char*> removed;  // host paths below the drive
    std::vector<std::pair<const char*, std::string>> planted;  // host path, bytes
  };
  const std::string user(50, 'u'), list(62, 'w');
  const Case cases[] = {
      {"the demo drive without KOBATRE.EXE and WIN981", true, {"KOBATRE/KOBATRE.EXE", "KOBATRE/WIN981"}, {}},
      {"the demo drive without KOBATRE.EXE", true, {"KOBATRE/KOBATRE.EXE"}, {}},
      {"earlier data files", false, {}, {{"KOBATRE/USER", user}, {"KOBATRE/WIN_STR", list}}},
      {"a kept AUTOEXEC.BAT alone", false, {}, {{"KOBATRE/AUTOEXEC.BAT", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_drive(c.demo);
    for (const char* p : c.removed) fs::remove_all(host(p));
    for (const auto& [p, bytes] : c.planted)
      kpc_test::write_file(host(p), bytes.empty() ? kpc_test::read_file(host("AUTOEXEC.BAT")) : bytes);
    const Tree before = tree();
    fs::remove_all(shots());
    const kpc_test::HostRun r = setup(repair_script());
    expect_ended(r);
    EXPECT_TRUE(shows("offer.png", "您要修复VORNALE吗??按确认开始,按Esc键退出"));
    EXPECT_TRUE(shows("done.png", "Vornale修复成功!!"));
    const Tree after = tree();
    for (const auto& [path, bytes] : before)
      if (path.rfind("KOBATRE/", 0) == 0 && path.find("KOBATRE.EXE") == std::string::npos) {
        EXPECT_EQ(after.count(path) ? after.at(path) : "<missing>", bytes) << path;
      }
    EXPECT_EQ(dos_file("C:\\KOBATRE\\KOBATRE.EXE"), medium_file("KOBATRE.EXE"));
    EXPECT_EQ(dos_file("C:\\AUTOEXEC.BAT"), kHooked);
    // MSDOS.SYS carries its two lines once.
    const std::string msdos = dos_file("C:\\MSDOS.SYS");
    EXPECT_EQ(msdos.find("bootdelay=0"), msdos.rfind("bootdelay=0")) << msdos;
    if (c.demo) {
      EXPECT_EQ(after.at("MSDOS.SYS"), before.at("MSDOS.SYS"));
    } else {
      // The fresh drive's start files were not kept yet (AUTOEXEC.BAT was):
      // they are now, and hooked.
      for (const char* f : {"MSDOS.SYS", "CONFIG.SYS", "WINDOWS/DOSSTART.BAT"}) {
        const std::string name = fs::path(f).filename().string();
        EXPECT_EQ(after.at("KOBATRE/" + name), before.at(f)) << f;
      }
      EXPECT_EQ(msdos, before.at("MSDOS.SYS") + "\r\nbootdelay=0\r\nlogo=0\r\n");
      EXPECT_EQ(after.count("CONFIG.SYS"), 0u);
    }
  }
}

// A user file alone is an installation cut off before its system list,
// which the repair writes as the installation would have.
TEST_F(WholeInstallation, TheRepairWritesAMissingFirstSystemList) {
  setup(install_script());
  const std::string list = dos_file("C:\\KOBATRE\\WIN_STR");
  ASSERT_EQ(list.size(), 62u);
  fs::remove(host("KOBATRE/WIN_STR"));
  setup(repair_script());
  EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN_STR"), list);
}

// A kept copy that is not in place ends the installation before any start
// file changes, and says so; the next start of the installer repairs the
// installation, and the first start and the uninstall then give the fresh
// drive back.
TEST_F(WholeInstallation, KeptCopiesAreCheckedBeforeAStartFileChanges) {
  const std::vector<std::vector<std::string>> faults = {
      {"--fail-copy", "AUTOEXEC.BAT", "--fail-copy", "CONFIG.SYS", "--fail-copy", "DOSSTART.BAT"},
      {"--fail-copy", "MSDOS.SYS"},
  };
  for (const std::vector<std::string>& options : faults) {
    SCOPED_TRACE(options[1]);
    fresh_drive();
    fs::remove_all(shots());
    const Tree fresh = tree();
    const auto starts = start_files();
    setup(install_script(), options);
    EXPECT_TRUE(shows("done.png", "启动文件备份失败,安装没有完成!!!"));
    EXPECT_FALSE(shows("done.png", "安装完成，请立即重启电脑!!!"));
    EXPECT_EQ(start_files(), starts);

    const kpc_test::HostRun repaired = setup(repair_script());
    expect_ended(repaired);
    EXPECT_TRUE(shows("offer.png", "您要修复VORNALE吗??按确认开始,按Esc键退出"));
    EXPECT_EQ(dos_file("C:\\AUTOEXEC.BAT"), kHooked);
    const kpc_test::HostRun r = first_start_and_uninstall();
    EXPECT_TRUE(has_line(r, "int18")) << joined(r.lines);
    EXPECT_EQ(tree_diff(fresh, tree()), "");
  }
}

// A product file that is not in place after its copy ends the installation
// with the start files as they were and nothing of the run left; the repair
// says so too and leaves AUTOEXEC.BAT alone.
TEST_F(WholeInstallation, ProductFilesAreCheckedBeforeAStartFileChanges) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  const Case cases[] = {{"kobatre.exe", {"--fail-copy", "KOBATRE.EXE"}},
                        {"kobat.ico", {"--fail-copy", "KOBAT.ICO"}},
                        {"a full disk", {"--disk-full"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_drive();
    fs::remove_all(shots());
    const Tree before = tree();
    const auto starts = start_files();
    setup(install_script(), c.options);
    EXPECT_TRUE(shows("done.png", "程序文件复制失败,安装没有完成!!!"));
    EXPECT_FALSE(shows("done.png", "安装完成，请立即重启电脑!!!"));
    EXPECT_EQ(start_files(), starts);
    EXPECT_EQ(tree_diff(before, tree()), "");
  }

  fresh_drive(true);
  fs::remove(host("KOBATRE/KOBATRE.EXE"));
  const std::string edited = "@echo off\r\nrem edited\r\n";
  fixtures_test::map_c(c_.string());
  pc::machine().fs.set_attr("C:\\AUTOEXEC.BAT", 0);
  fixtures_test::unmap();
  kpc_test::write_file(host("AUTOEXEC.BAT"), edited);
  fs::remove_all(shots());
  setup(repair_script(), {"--fail-copy", "KOBATRE.EXE"});
  EXPECT_TRUE(shows("done.png", "程序文件复制失败,启动文件没有改动!!!"));
  EXPECT_EQ(dos_file("C:\\AUTOEXEC.BAT"), edited);
}

// Shell folders left in WIN981 and WIN980 by an installation cut off before
// its data files: the copies overwrite them without a question and the
// installation completes.
TEST_F(WholeInstallation, CopiesOverLeftFilesAskNothing) {
  kpc_test::write_file(host("WINDOWS/SendTo/NOTE.TXT"), "new\r\n");
  kpc_test::write_file(host("KOBATRE/WIN981/SENDTO/NOTE.TXT"), "old\r\n");
  kpc_test::write_file(host("KOBATRE/KOBATRE.EXE"), "old");
  fs::create_directories(medium_ / "WIN980" / "VUDDES");
  kpc_test::write_file(medium_ / "WIN980" / "VUDDES" / "T.TXT", "template\r\n");
  kpc_test::write_file(host("KOBATRE/WIN980/VUDDES/T.TXT"), "old\r\n");
  const kpc_test::HostRun r = setup(install_script());
  expect_ended(r);
  EXPECT_TRUE(shows("done.png", "安装完成，请立即重启电脑!!!"));
  EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN981\\SENDTO\\NOTE.TXT"), "new\r\n");
  EXPECT_EQ(dos_file("C:\\KOBATRE\\WIN980\\VUDDES\\T.TXT"), "template\r\n");
  EXPECT_EQ(dos_file("C:\\KOBATRE\\KOBATRE.EXE"), medium_file("KOBATRE.EXE"));
}

}  // namespace
}  // namespace setup_test
