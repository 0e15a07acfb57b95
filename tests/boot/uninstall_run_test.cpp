// The uninstall end to end through pc boot on the installed drive: the user
// menu's third item, the administrator's login, the confirmation and the note,
// then the drive as the run left it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/records.h"
#include "platform/devices/screenshot.h"
#include "tests/boot/uninstall_drive.h"
#include "tests/fixtures/drive_reader.h"
#include "tests/platform/runner_helpers.h"

namespace {

namespace fs = std::filesystem;
using kpc_test::joined;
using Tree = std::map<std::string, std::string>;  // host path below the drive -> bytes

class UninstallRun : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = dir_.path() / "c";
    ASSERT_TRUE(uninstall_test::make_uninstall_drive(c_));
  }

  // Every file of the drive (attributes included: they live in a file of the
  // drive's root).
  Tree tree() const {
    Tree out;
    for (const auto& e : fs::recursive_directory_iterator(c_))
      if (e.is_regular_file()) out[fs::relative(e.path(), c_).generic_string()] = kpc_test::read_file(e.path());
    return out;
  }

  // The system menu closed, " 卸载程序" chosen, the administrator's login,
  // then the given answers.
  kpc_test::HostRun uninstall(const std::string& answers) {
    return uninstall_script_run(uninstall_test::uninstall_script(answers));
  }
  kpc_test::HostRun uninstall_script_run(const std::string& script) {
    const fs::path f = dir_.path() / "script.txt";
    kpc_test::write_file(f, script);
    kpc_test::HostRun r = kpc_test::run_pc({"boot", "--script", f.string(), "--shots", shots().string(),
                                            "--command-shots", "--drive", "C=" + c_.string()});
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    return r;
  }
  fs::path shots() const { return dir_.path() / "shots"; }

  // The blocks of the progress bar in a screenshot: the bar's cells follow
  // the four blanks and the six characters "正在卸载中『" drawn at (146, 411),
  // one 16-pixel cell a block, inked in colour 1 on the panel's grey; -1
  // when no panel is there.
  int blocks_in(const std::string& shot) const {
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    if (!pc::read_png((shots() / shot).string(), rgb, w, h) || w != 640 || h != 480) return -2;
    const auto at = [&](int x, int y) { return rgb[static_cast<std::size_t>(y) * w + x]; };
    constexpr int x0 = 319 - 173 + 4 * 8 + 6 * 16, y0 = 239 + 172;
    if (at(x0, y0 - 4) != 0xD6D6D6) return -1;  // colour 7 as the program sets it
    int blocks = 0;
    for (int cell = 0; cell < 10; ++cell) {
      bool inked = false;
      for (int y = y0; y < y0 + 16 && !inked; ++y)
        for (int x = x0 + 16 * cell; x < x0 + 16 * cell + 16 && !inked; ++x) inked = at(x, y) == 0x0000AA;
      blocks += inked;
    }
    return blocks;
  }

  // Each command line the uninstall ran (from its change to the Windows
  // folder on), without its status and folder, with the blocks on the screen
  // as it started. A line's screenshot comes before the lines of what it
  // runs, its exec line after them.
  std::vector<std::pair<std::string, int>> bar_at_commands(const kpc_test::HostRun& r) const {
    std::vector<std::pair<std::string, int>> out;
    std::vector<std::string> open;
    bool started = false;
    for (const std::string& l : r.lines) {
      if (l.rfind("shot command-", 0) == 0) open.push_back(l.substr(5));
      if (l.rfind("exec ", 0) != 0 || open.empty()) continue;
      const std::string shot = open.back();
      open.pop_back();
      const std::string command = l.substr(l.find(' ', l.find(' ', 5) + 1) + 1);
      started = started || command == "C:";
      if (started) out.emplace_back(command, blocks_in(shot));
    }
    return out;
  }

  kpc_test::TempDir dir_;
  fs::path c_;
};

TEST_F(UninstallRun, EscAtTheConfirmationChangesNothing) {
  // The start itself writes the attribute store; the tree to compare with is
  // the one a run that only opens the menus leaves.
  uninstall_script_run("wait 1000\nkey esc\nwait 500\n");
  const Tree before = tree();
  const kpc_test::HostRun r = uninstall("key esc\nwait 500\n");
  const Tree after = tree();
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [path, bytes] : before) {
    ASSERT_TRUE(after.count(path)) << path;
    EXPECT_EQ(after.at(path), bytes) << path;
  }
  for (const std::string& l : r.lines) EXPECT_EQ(l.find("deltree"), std::string::npos) << l;
  EXPECT_TRUE(std::find(r.lines.begin(), r.lines.end(), "idle") != r.lines.end()) << joined(r.lines);
  EXPECT_TRUE(std::find(r.lines.begin(), r.lines.end(), "int18") == r.lines.end());
}

// The complete uninstall, with the installer's copy of AUTOEXEC.BAT and
// without one: the pre-install files are live again byte for byte, the start
// files are back (or the boot program's AUTOEXEC.BAT is gone), and nothing of
// the product is left; the run ends in interrupt 18h.
TEST_F(UninstallRun, CompleteRunLeavesThePreInstallDrive) {
  for (const bool kept_autoexec : {true, false}) {
    SCOPED_TRACE(kept_autoexec ? "kept AUTOEXEC.BAT" : "no kept AUTOEXEC.BAT");
    if (!kept_autoexec) {
      fs::remove_all(c_);
      SetUp();
      fs::remove(c_ / "KOBATRE" / "AUTOEXEC.BAT");
    }
    const fs::path w = c_ / "WINDOWS";
    const std::map<std::string, std::string> backups = {
        {"USER.DAT", "VUDUSER"}, {"SYSTEM.DAT", "VUDSYS"}, {"WIN.INI", "VUDWIN"},
        {"SYSTEM.INI", "VUDINI"}, {"PROTOCOL.INI", "VUDPRO"}};
    std::map<std::string, std::string> pre_install;
    for (const auto& [live, backup] : backups) {
      pre_install[live] = kpc_test::read_file(w / backup);
      ASSERT_FALSE(pre_install[live].empty()) << backup;
      ASSERT_NE(pre_install[live], kpc_test::read_file(w / live)) << live;
    }
    std::map<std::string, std::string> start_files;  // drive path -> kept copy
    for (const char* root : {"MSDOS.SYS", "CONFIG.SYS", "AUTOEXEC.BAT"})
      if (fs::exists(c_ / "KOBATRE" / root)) start_files[root] = kpc_test::read_file(c_ / "KOBATRE" / root);
    start_files["WINDOWS/DOSSTART.BAT"] = kpc_test::read_file(c_ / "KOBATRE" / "DOSSTART.BAT");
    ASSERT_EQ(start_files.count("AUTOEXEC.BAT"), kept_autoexec ? 1u : 0u);
    // The two shortcuts are the desktop's only files.
    const auto desktop_files = [&] {
      return std::distance(fs::directory_iterator(w / "Desktop"), fs::directory_iterator());
    };
    ASSERT_EQ(desktop_files(), 2);
    // A shared library in the Windows system folder, which the uninstall
    // removes with the product.
    {
      std::ofstream dll(w / "SYSTEM" / "SHAREDLL.DLL", std::ios::binary);
      dll << "KPC-MODULE sharedll\r\n";
    }
    ASSERT_TRUE(fs::exists(w / "SYSTEM" / "SHAREDLL.DLL"));

    const kpc_test::HostRun r = uninstall(uninstall_test::kConfirmed);
    ASSERT_FALSE(r.lines.empty());
    // The stored files go first, the install folder last: nothing runs after
    // it but interrupt 18h, which ends the run.
    const auto at = [&](const std::string& line) {
      return std::find(r.lines.begin(), r.lines.end(), line) - r.lines.begin();
    };
    const std::ptrdiff_t install = at("exec 0 C:\\WINDOWS C:\\WINDOWS\\command\\deltree /y c:\\kobatre >nul");
    const std::ptrdiff_t int18 = at("int18");
    ASSERT_LT(int18, static_cast<std::ptrdiff_t>(r.lines.size())) << joined(r.lines);
    EXPECT_LT(install, int18);
    for (std::ptrdiff_t i = install + 1; i < int18; ++i)
      EXPECT_NE(r.lines[i].rfind("exec ", 0), 0u) << r.lines[i];
    // The bar as each command started: 4 blocks once the backups are live,
    // 5 with the start files back (each copied beside its place, checked,
    // then put in), 6 once what the boot program does not need is gone, 9
    // with AUTOEXEC.BAT dealt with.
    const std::string tool = "C:\\WINDOWS\\command\\deltree /y ";
    std::vector<std::pair<std::string, int>> bar = {
        {"C:", 0},
        {tool + "vud*.* >nul", 4},
        {"copy c:\\kobatre\\msdos.sys c:\\msdos.vud>nul", 4},
        {"copy c:\\kobatre\\config.sys c:\\config.vud>nul", 4},
        {"copy c:\\kobatre\\dosstart.bat dosstart.vud>nul", 4}};
    if (kept_autoexec) bar.push_back({"copy c:\\kobatre\\autoexec.bat c:\\autoexec.vud>nul", 4});
    bar.push_back({tool + "c:\\msdos.sys >nul", 4});
    for (const char* gone : {"C:\\WINDOWS\\desktop\\vornal~1.pif", "C:\\WINDOWS\\desktop\\vornal~2.pif",
                             "C:\\WINDOWS\\system\\sharedll.dll", "c:\\kobatre\\win98?", "c:\\kobatre\\kobat.*",
                             "c:\\kobatre\\*.pif"})
      bar.push_back({tool + gone + " >nul", 5});
    bar.push_back({tool + "c:\\autoexec.bat >nul", 6});
    bar.push_back({tool + "c:\\kobatre >nul", 9});
    EXPECT_EQ(bar_at_commands(r), bar) << joined(r.lines);
    for (const auto& [live, bytes] : pre_install) EXPECT_EQ(kpc_test::read_file(w / live), bytes) << live;
    for (const auto& [file, bytes] : start_files) EXPECT_EQ(kpc_test::read_file(c_ / file), bytes) << file;
    EXPECT_EQ(fs::exists(c_ / "AUTOEXEC.BAT"), kept_autoexec);
    EXPECT_FALSE(fs::exists(c_ / "KOBATRE"));
    EXPECT_FALSE(fs::exists(w / "CLASSES.DAT"));
    EXPECT_FALSE(fs::exists(w / "SYSTEM" / "SHAREDLL.DLL"));
    EXPECT_TRUE(fs::is_directory(w / "SYSTEM"));
    EXPECT_EQ(desktop_files(), 0);
    for (const auto& e : fs::recursive_directory_iterator(w)) {
      const std::string name = e.path().filename().string();
      EXPECT_NE(name.substr(0, 3), "VUD") << e.path();
    }
    // The kept MSDOS.SYS is back read-only, hidden and system.
    fixtures_test::map_c(c_.string());
    EXPECT_EQ(fixtures_test::attr_of("C:\\MSDOS.SYS"), 0x07);
    fixtures_test::unmap();
  }
}

}  // namespace
