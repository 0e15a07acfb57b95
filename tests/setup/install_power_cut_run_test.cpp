// The installation cut off by a power failure at every change to the drive in
// turn (--power-cut K for K = 1, 2, ... until a run ends by itself), then the
// installer started again as the person would (the repair when the install
// folder holds data files or kept start files, else a new installation),
// then the boot program's first start and the uninstall. Right after the cut
// every pre-install start file must be recoverable: in its place as it was,
// or kept whole in the install folder, and a data file that exists must be
// whole. After the second run the installation must be complete (the first
// data files, the backups and kept start files of the fresh drive, the hook),
// and after the uninstall the drive must be the fresh one again, byte for
// byte.
//
// The cut points are shared among shards, each a ctest test of its own, so
// that they run in parallel; under the sanitizers a shard takes only every
// fifth of its points.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/records.h"
#include "tests/boot/cut_sweep.h"
#include "tests/setup/setup_fixture.h"

namespace setup_test {
namespace {

using cut_sweep::kStride;  // every cut point, every fifth under the sanitizers
constexpr int kShards = 6;

// Host paths below the drive of the pre-install start files, and the names
// of their kept copies in the install folder.
struct StartFile {
  const char* path;
  const char* kept;
};
const StartFile kStartFiles[] = {{"MSDOS.SYS", "KOBATRE/MSDOS.SYS"},
                                 {"AUTOEXEC.BAT", "KOBATRE/AUTOEXEC.BAT"},
                                 {"CONFIG.SYS", "KOBATRE/CONFIG.SYS"},
                                 {"WINDOWS/DOSSTART.BAT", "KOBATRE/DOSSTART.BAT"}};

class InstallCut : public SetupRun {
 protected:
  void SetUp() override {
    SetupRun::SetUp();
    admin_.assign(kAccountEntrySize, '\0');
    admin_.replace(0, 5, "admin");
    for (int i = 0; i < kNameFieldSize; ++i) admin_[10 + i] = static_cast<char>(~(i < 4 ? "1234"[i] : 0));
    first_list_.assign(kSystemListHeaderSize + kSystemEntrySize, '\0');
    first_list_[1] = 1;
    first_list_.replace(3, 18, "C:\\KOBATRE\\VUD.BMP");
    first_list_.replace(48, 9, "WINDOWS98");
    first_list_[58] = 1;
    first_list_[60] = 1;
  }

  // D:\SETUP.EXE from D:\ with the script, without screenshots.
  kpc_test::HostRun run_setup(const std::string& script, std::vector<std::string> options = {}) {
    const fs::path f = dir_.path() / "script.txt";
    kpc_test::write_file(f, script);
    std::vector<std::string> args = {"win",   "--drive", "C=" + c_.string(), "--drive", "D=" + medium_.string(),
                                     "--cd",  "D:\\",    "--script",         f.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("D:\\SETUP.EXE");
    return kpc_test::run_pc(args);
  }

  // The bytes at a host path below the drive; "<missing>" when absent.
  std::string at(const Tree& t, const std::string& path) const { return t.count(path) ? t.at(path) : "<missing>"; }

  // What a cut left that the uninstall could not give back, or that is not
  // whole; "" when nothing.
  std::string not_recoverable(const Tree& fresh) const {
    const Tree now = tree();
    std::string out;
    for (const StartFile& f : kStartFiles)
      if (at(now, f.path) != at(fresh, f.path) && at(now, f.kept) != at(fresh, f.path))
        out += std::string("start file ") + f.path + "\n";
    if (now.count("KOBATRE/USER") && now.at("KOBATRE/USER") != admin_) out += "user\n";
    if (now.count("KOBATRE/WIN_STR") && now.at("KOBATRE/WIN_STR") != first_list_) out += "win_str\n";
    for (const SystemFileName& f : kSystemFiles) {
      const std::string live = "WINDOWS/" + upper(f.live);
      if (at(now, live) != at(fresh, live)) out += "live " + live + "\n";
    }
    return out;
  }

  // What the second run left incomplete; "" when the installation is whole.
  std::string incomplete(const Tree& fresh) const {
    const Tree now = tree();
    std::string out;
    if (at(now, "KOBATRE/USER") != admin_) out += "user\n";
    if (at(now, "KOBATRE/WIN_STR") != first_list_) out += "win_str\n";
    for (const StartFile& f : kStartFiles)
      if (at(now, f.kept) != at(fresh, f.path)) out += std::string("kept ") + f.kept + "\n";
    if (at(now, "AUTOEXEC.BAT") != "@echo off\r\n@c:\\kobatre\\kobatre.exe >nul\r\n") out += "AUTOEXEC.BAT\n";
    if (at(now, "MSDOS.SYS") != at(fresh, "MSDOS.SYS") + "\r\nbootdelay=0\r\nlogo=0\r\n") out += "MSDOS.SYS\n";
    for (const char* gone : {"CONFIG.SYS", "WINDOWS/DOSSTART.BAT"})
      if (now.count(gone)) out += std::string(gone) + " still there\n";
    for (const SystemFileName& f : kSystemFiles)
      if (at(now, "WINDOWS/" + upper(f.stem)) != at(fresh, "WINDOWS/" + upper(f.live)))
        out += std::string("backup ") + f.stem + "\n";
    for (const char* name : {"KOBATRE.EXE", "KOBAT.EXE", "MOUSE.COM", "VUD.BMP", "CLIB16J.DOT", "KOBAT.ICO"})
      if (at(now, std::string("KOBATRE/") + name) != medium_file(name)) out += std::string("product ") + name + "\n";
    return out;
  }

  bool installation_marked() const {
    for (const char* name : {"WIN_STR", "USER", "MSDOS.SYS", "AUTOEXEC.BAT", "CONFIG.SYS", "DOSSTART.BAT"})
      if (fs::exists(host(std::string("KOBATRE/") + name))) return true;
    return false;
  }

  std::string admin_;       // the administrator admin / 1234, stored form
  std::string first_list_;  // the installation's win_str
};

class InstallPowerCut : public InstallCut, public ::testing::WithParamInterface<int> {};

TEST_P(InstallPowerCut, EveryCutIsFinishedByTheNextRunAndUndoneByTheUninstall) {
  const int shard = GetParam();

  const fs::path fresh_copy = dir_.path() / "fresh";
  fs::copy(c_, fresh_copy, fs::copy_options::recursive);
  const Tree fresh = tree();
  const std::string repair = "wait 500\nkey enter\nwait 500\nkey enter\n";

  // The drive an uncut installation leaves, which the first start and the
  // uninstall turn back into the fresh one. The programs do the same on the
  // same drive, so a second run that leaves this drive (files and
  // attributes) needs no first start and uninstall of its own.
  const kpc_test::HostRun uncut = run_setup(install_script());
  ASSERT_FALSE(has_line(uncut, "power-cut")) << joined(uncut.lines);
  const kpc_test::DriveImage installed = kpc_test::drive_image(c_);
  ASSERT_EQ(incomplete(fresh), "");
  ASSERT_TRUE(has_line(first_start_and_uninstall(), "int18"));
  ASSERT_EQ(tree_diff(fresh, tree()), "");

  int points = 0, whole = 0, finished = 0;
  std::string lost;
  for (long k = 1 + shard * kStride;; k += kShards * kStride) {
    SCOPED_TRACE("cut before change " + std::to_string(k));
    fs::remove_all(c_);
    fs::copy(fresh_copy, c_, fs::copy_options::recursive);
    const kpc_test::HostRun cut = run_setup(install_script(), {"--power-cut", std::to_string(k)});
    ASSERT_EQ(cut.status, 0) << joined(cut.lines);
    if (!cut_sweep::was_cut(cut, k)) {
      // The installation needs fewer changes: it ends whole by itself.
      EXPECT_TRUE(has_line(cut, "exit 0 D:\\SETUP.EXE")) << joined(cut.lines);
      EXPECT_EQ(incomplete(fresh), "");
      break;
    }
    ++points;
    const std::string left = not_recoverable(fresh);
    EXPECT_EQ(left, "");
    whole += left.empty();

    const bool repairing = installation_marked();
    const kpc_test::HostRun again = run_setup(repairing ? repair : install_script());
    EXPECT_TRUE(has_line(again, "exit 0 D:\\SETUP.EXE") && !has_line(again, "idle")) << joined(again.lines);
    const std::string missing = incomplete(fresh);
    EXPECT_EQ(missing, "") << (repairing ? "after the repair" : "after the new installation");

    std::string diff;
    if (kpc_test::drive_image(c_) != installed) {
      const kpc_test::HostRun boot = first_start_and_uninstall();
      EXPECT_TRUE(has_line(boot, "int18")) << joined(boot.lines);
      diff = tree_diff(fresh, tree());
      EXPECT_EQ(diff, "");
    }
    if (missing.empty() && diff.empty()) ++finished;
    else lost += " " + std::to_string(k);
  }
  std::printf("installation, shard %d: %d cut points, %d whole after the cut, %d finished by the second run, lost:%s\n",
              shard, points, whole, finished, lost.empty() ? " none" : lost.c_str());
}

// The DOS tools put in place on a drive that lacks them, cut off at each of
// their changes: the next installation puts in place what the cut left
// missing or empty, and completes.
TEST_F(InstallCut, DosToolsCutOffArePutInPlaceByTheNextRun) {
  fs::remove_all(host("WINDOWS/COMMAND"));
  fs::remove(host("WINDOWS/REGEDIT.EXE"));
  const fs::path fresh_copy = dir_.path() / "fresh";
  fs::copy(c_, fresh_copy, fs::copy_options::recursive);
  const Tree fresh = tree();
  const std::pair<const char*, const char*> tools[] = {{"WINDOWS/REGEDIT.EXE", "DATA3.CAB"},
                                                      {"WINDOWS/COMMAND/DELTREE.EXE", "DATA2.CAB"},
                                                      {"WINDOWS/COMMAND/XCOPY.EXE", "DATA.CAB"},
                                                      {"WINDOWS/COMMAND/XCOPY32.MOD", "DATA1.CAB"}};
  int points = 0;
  for (long k = 1;; k += kStride) {
    SCOPED_TRACE("cut before change " + std::to_string(k));
    fs::remove_all(c_);
    fs::copy(fresh_copy, c_, fs::copy_options::recursive);
    const kpc_test::HostRun cut = run_setup(install_script(), {"--power-cut", std::to_string(k)});
    // Past the tools once the product copy has begun.
    if (has_line(cut, "exec 0 D:\\ copy kobatre.exe c:\\kobatre>nul")) break;
    ASSERT_TRUE(cut_sweep::was_cut(cut, k)) << joined(cut.lines);
    ++points;
    const kpc_test::HostRun again = run_setup(install_script());
    EXPECT_TRUE(has_line(again, "exit 0 D:\\SETUP.EXE")) << joined(again.lines);
    for (const auto& [path, source] : tools) EXPECT_EQ(at(tree(), path), medium_file(source)) << path;
    EXPECT_EQ(incomplete(fresh), "");
  }
  EXPECT_GT(points, 1);
  std::printf("DOS tools of the installation: %d cut points\n", points);
}

std::string shard_name(const ::testing::TestParamInfo<int>& info) { return "shard" + std::to_string(info.param); }

INSTANTIATE_TEST_SUITE_P(Shards, InstallPowerCut, ::testing::Range(0, kShards), shard_name);

}  // namespace
}  // namespace setup_test
