// Uninstall runs through pc boot that stop before the end: the deletion tool
// missing, a kept start file that does not go back, a restore that fails in a
// run after an earlier one was cut off. Each box says what happened, and the
// drive is as the box says; a later run without the fault ends as an uncut
// uninstall.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/boot/uninstall_drive.h"
#include "tests/fixtures/screen_text.h"
#include "tests/platform/runner_helpers.h"

namespace {

namespace fs = std::filesystem;
using kpc_test::DriveImage;
using kpc_test::HostRun;
using kpc_test::joined;

class UninstallStops : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(uninstall_test::make_uninstall_drive(c_));
    before_ = kpc_test::drive_image(c_);
  }

  // The way to the uninstall, the answers, then a screenshot box.png of the
  // box that ends it and Enter on that box.
  HostRun run(const std::string& answers, const std::vector<std::string>& more = {}) const {
    const fs::path script = dir_.path() / "script.txt";
    kpc_test::write_file(script, uninstall_test::uninstall_script(answers + "shot box.png\nkey enter\nwait 500\n"));
    std::vector<std::string> args = {"boot", "--script", script.string(), "--shots", shots().string(),
                                     "--drive", "C=" + c_.string()};
    args.insert(args.end(), more.begin(), more.end());
    HostRun r = kpc_test::run_pc(args);
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    return r;
  }
  bool box_shows(const char* gb_text) const {
    return fixtures_test::find_text_in_png((shots() / "box.png").string(), gb_text).has_value();
  }
  fs::path shots() const { return dir_.path() / "shots"; }

  // The drive an uncut uninstall leaves, from a drive of its own.
  DriveImage uncut_after() const {
    const fs::path other = dir_.path() / "uncut";
    EXPECT_TRUE(uninstall_test::make_uninstall_drive(other));
    const fs::path script = dir_.path() / "uncut.txt";
    kpc_test::write_file(script, uninstall_test::uninstall_script(uninstall_test::kConfirmed));
    const HostRun r = kpc_test::run_pc({"boot", "--script", script.string(), "--drive", "C=" + other.string()});
    EXPECT_TRUE(uninstall_test::has_line(r, "int18")) << joined(r.lines);
    return kpc_test::drive_image(other);
  }

  // The entries of an image whose name begins with one of the prefixes.
  static DriveImage part(const DriveImage& image, const std::vector<std::string>& prefixes) {
    DriveImage out;
    for (const auto& [name, bytes] : image)
      for (const std::string& p : prefixes)
        if (name.rfind(p, 0) == 0) out[name] = bytes;
    return out;
  }

  kpc_test::TempDir dir_;
  fs::path c_ = dir_.path() / "c";
  DriveImage before_;
};

TEST_F(UninstallStops, WithoutDeltreeTheBoxSaysSoAndTheProgramEndsChangingNothing) {
  const fs::path tool = c_ / "WINDOWS" / "COMMAND" / "DELTREE.EXE";
  ASSERT_TRUE(fs::remove(tool));
  // The start itself clears the attributes of the data files it reads: the
  // drive to compare with is one that a run to the menus only has seen.
  const fs::path menus = dir_.path() / "menus";
  fs::copy(c_, menus, fs::copy_options::recursive);
  const fs::path script = dir_.path() / "menus.txt";
  kpc_test::write_file(script, "wait 1000\nkey esc\nwait 500\n");
  kpc_test::run_pc({"boot", "--script", script.string(), "--drive", "C=" + menus.string()});
  const DriveImage before = kpc_test::drive_image(menus);
  const HostRun r = run("");
  EXPECT_TRUE(box_shows("Vornale系统文件丢失,请运行SETUP程序修复后!!!"));
  // The program ends and the start goes on into Windows.
  EXPECT_TRUE(uninstall_test::has_line(r, "exit 0 C:\\KOBATRE\\KOBATRE.EXE")) << joined(r.lines);
  EXPECT_FALSE(uninstall_test::has_line(r, "int18"));
  EXPECT_EQ(kpc_test::image_difference(kpc_test::drive_image(c_), before), "");
}

// The copy of one kept start file fails: the box names it, every file of
// C:\KOBATRE is still there and so is the start file in place (the boot
// program still starts); the uninstall run again without the fault ends as an
// uncut one.
class UninstallStartFileFault : public UninstallStops, public ::testing::WithParamInterface<const char*> {};

TEST_P(UninstallStartFileFault, StopsWithABoxNamingItAndKeepsTheInstallFolder) {
  const std::string name = GetParam();
  const HostRun r = run(uninstall_test::kConfirmed, {"--fail-copy", name});
  EXPECT_FALSE(uninstall_test::has_line(r, "int18"));
  EXPECT_TRUE(box_shows(("启动文件" + name + "未能恢复,卸载已中止,原文件仍在C:\\KOBATRE!!!").c_str()));
  const DriveImage now = kpc_test::drive_image(c_);
  DriveImage install = part(now, {"KOBATRE/"});
  install.erase("KOBATRE/UNINST");  // the restore's own flag
  EXPECT_EQ(kpc_test::image_difference(install, part(before_, {"KOBATRE/"})), "");
  // The start files in place are those of the installation.
  for (const char* start : {"AUTOEXEC.BAT", "MSDOS.SYS", "CONFIG.SYS", "WINDOWS/DOSSTART.BAT"}) {
    const auto was = before_.find(start);
    const auto is = now.find(start);
    EXPECT_EQ(is == now.end(), was == before_.end()) << start;
    if (is != now.end() && was != before_.end()) {
      EXPECT_EQ(is->second, was->second) << start;
    }
  }

  const DriveImage after = uncut_after();
  const HostRun again = run(uninstall_test::kConfirmed);
  EXPECT_TRUE(uninstall_test::has_line(again, "run C:\\KOBATRE\\KOBATRE.EXE"));
  EXPECT_TRUE(uninstall_test::has_line(again, "int18")) << joined(again.lines);
  EXPECT_EQ(kpc_test::image_difference(kpc_test::drive_image(c_), after), "");
}

INSTANTIATE_TEST_SUITE_P(EachStartFile, UninstallStartFileFault,
                         ::testing::Values("CONFIG.SYS", "MSDOS.SYS", "DOSSTART.BAT", "AUTOEXEC.BAT"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

// A run cut off after it had put back the first two backups (protocol.ini
// and user.dat); the next run's first rename fails. Its undo puts back what
// the earlier run did too, and the box says the files are back: the Windows
// folder holds what it held before the first run (the backups lost their
// attributes, as every uninstall's first step clears them), and a third run
// uninstalls.
TEST_F(UninstallStops, AFailedRestoreAfterACutPutsBackTheEarlierRunsRenamesToo) {
  const fs::path w = c_ / "WINDOWS";
  const std::string pre_install_user = kpc_test::read_file(w / "VUDUSER");
  const fs::path start = dir_.path() / "start";
  fs::copy(c_, start, fs::copy_options::recursive);
  const fs::path script = dir_.path() / "cut.txt";
  kpc_test::write_file(script, uninstall_test::uninstall_script(uninstall_test::kConfirmed));
  bool found = false;
  for (int k = 1; k < 60 && !found; ++k) {
    fs::remove_all(c_);
    fs::copy(start, c_, fs::copy_options::recursive);
    const HostRun cut = kpc_test::run_pc(
        {"boot", "--script", script.string(), "--drive", "C=" + c_.string(), "--power-cut", std::to_string(k)});
    ASSERT_TRUE(uninstall_test::has_line(cut, "power-cut " + std::to_string(k))) << joined(cut.lines);
    found = fs::exists(w / "PROTOCOL.INI") && !fs::exists(w / "VUDUSER") && fs::exists(w / "VUDSYS");
  }
  ASSERT_TRUE(found);
  ASSERT_EQ(kpc_test::read_file(w / "USER.DAT"), pre_install_user);

  run(uninstall_test::kConfirmed, {"--fail-rename", "1"});
  EXPECT_TRUE(box_shows("系统文件无法恢复,已放回原来的文件!!!"));
  const DriveImage now = kpc_test::drive_image(c_);
  const std::set<std::string> backup_attributes = {"<attr> WINDOWS/VUDUSER", "<attr> WINDOWS/VUDSYS",
                                                   "<attr> WINDOWS/VUDWIN", "<attr> WINDOWS/VUDINI",
                                                   "<attr> WINDOWS/VUDPRO"};
  for (const auto& [name, bytes] : part(before_, {"WINDOWS/", "<attr> WINDOWS/"})) {
    if (backup_attributes.count(name)) continue;
    const auto is = now.find(name);
    EXPECT_TRUE(is != now.end() && is->second == bytes) << name;
  }
  for (const auto& [name, bytes] : part(now, {"WINDOWS/"}))
    EXPECT_TRUE(before_.count(name)) << name << " is left over";
  EXPECT_FALSE(now.count("KOBATRE/UNINST"));

  const DriveImage after = uncut_after();
  run(uninstall_test::kConfirmed);
  EXPECT_EQ(kpc_test::image_difference(kpc_test::drive_image(c_), after), "");
}

}  // namespace
