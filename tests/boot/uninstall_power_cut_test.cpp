// The uninstall cut off by a power cut before each of its changes to the drive
// in turn (pc boot --power-cut K, K = 1, 2, ... until a run ends before its
// K-th change), then the machine started again with what a person does next:
// the same way to the uninstall. While the boot program still starts, that
// second run must end with the drive an uncut uninstall leaves, every file's
// bytes and attributes alike. Once it no longer starts, the machine starts
// Windows with the pre-install configuration, everything outside C:\KOBATRE
// is as an uncut uninstall leaves it (the pre-install AUTOEXEC.BAT in place or,
// a cut before its last rename, in C:\AUTOEXEC.VUD), and what is left of
// C:\KOBATRE is a part of what was there (and the uninstall's flag file).
//
// With and without the installer's copy of AUTOEXEC.BAT; the cut points are
// split over shards, each a test of its own, so that they run side by side.
// Under the sanitizers a stride of them is enough.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/boot/uninstall_drive.h"
#include "tests/platform/runner_helpers.h"

namespace {

namespace fs = std::filesystem;
using kpc_test::DriveImage;
using kpc_test::HostRun;
using kpc_test::joined;

// Under the sanitizers every 17th cut point, in two shards: each shard first
// makes its drive and runs the uncut uninstall, which costs more there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kShards = 2;
constexpr int kStride = 17;
#else
constexpr int kShards = 8;
constexpr int kStride = 1;
#endif

std::string line_starting(const HostRun& r, const std::string& prefix) {
  for (const std::string& l : r.lines)
    if (l.rfind(prefix, 0) == 0) return l;
  return "<none>";
}

// An image entry of a file or folder below C:\KOBATRE, or of its attributes.
bool in_install_folder(const std::string& entry) {
  const std::string path = entry.rfind("<attr> ", 0) == 0 ? entry.substr(7) : entry;
  return path == "KOBATRE" || path.rfind("KOBATRE/", 0) == 0;
}

class UninstallPowerCut : public ::testing::TestWithParam<std::tuple<bool, int>> {
 protected:
  void SetUp() override {
    kept_autoexec_ = std::get<0>(GetParam());
    ASSERT_TRUE(uninstall_test::make_uninstall_drive(start_, kept_autoexec_));
    before_ = kpc_test::drive_image(start_);
    const fs::path uncut = dir_.path() / "uncut";
    fs::copy(start_, uncut, fs::copy_options::recursive);
    const HostRun r = run(uncut, {});
    ASSERT_TRUE(uninstall_test::has_line(r, "int18")) << joined(r.lines);
    after_ = kpc_test::drive_image(uncut);
    pre_install_windows_ = line_starting(run(uncut, {}), "windows ");
    ASSERT_NE(pre_install_windows_, "<none>");
  }

  HostRun run(const fs::path& c, const std::vector<std::string>& more) const {
    const fs::path script = dir_.path() / "script.txt";
    if (!fs::exists(script)) kpc_test::write_file(script, uninstall_test::uninstall_script(uninstall_test::kConfirmed));
    std::vector<std::string> args = {"boot", "--script", script.string(), "--drive", "C=" + c.string()};
    args.insert(args.end(), more.begin(), more.end());
    HostRun r = kpc_test::run_pc(args);
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    return r;
  }

  // The drive a cut left once the boot program no longer starts: checked
  // against the uncut uninstall's and the one it began with; what is left of
  // the product is added to `left`.
  void expect_pre_install(const DriveImage& now, std::string& left) const {
    const auto in = [](const DriveImage& image, const std::string& name) {
      const auto it = image.find(name);
      return it == image.end() ? std::string("<missing>") : it->second;
    };
    for (const auto& [name, bytes] : after_) {
      if (name == "AUTOEXEC.BAT" || name == "<attr> AUTOEXEC.BAT") continue;
      EXPECT_EQ(in(now, name), bytes) << name;
    }
    for (const auto& [name, bytes] : now) {
      if (after_.count(name) || name == "AUTOEXEC.BAT" || name == "<attr> AUTOEXEC.BAT") continue;
      if (name == "AUTOEXEC.VUD") {
        // The checked copy of the kept AUTOEXEC.BAT, which its place lacks.
        EXPECT_EQ(bytes, in(after_, "AUTOEXEC.BAT"));
        EXPECT_EQ(in(now, "AUTOEXEC.BAT"), "<missing>");
        left += " AUTOEXEC.VUD (no AUTOEXEC.BAT)";
        continue;
      }
      // Of the install folder only its files' bytes count: the deletion
      // clears attributes before it deletes. The uninstall's own flag file
      // is there once the restore has begun.
      EXPECT_TRUE(in_install_folder(name)) << name;
      if (name.rfind("<attr> ", 0) != 0 && name != "KOBATRE/UNINST") {
        EXPECT_EQ(bytes, in(before_, name)) << name;
      }
    }
    if (!now.count("AUTOEXEC.VUD")) {
      EXPECT_EQ(in(now, "AUTOEXEC.BAT"), in(after_, "AUTOEXEC.BAT"));
    }
    long install_files = 0;
    for (const auto& [name, bytes] : now)
      if (in_install_folder(name) && name != "KOBATRE" && name.rfind("<attr> ", 0) != 0) ++install_files;
    if (now.count("KOBATRE")) left += " C:\\KOBATRE with " + std::to_string(install_files) + " files";
  }

  kpc_test::TempDir dir_;
  fs::path start_ = dir_.path() / "start";
  bool kept_autoexec_ = true;
  DriveImage before_, after_;
  std::string pre_install_windows_;
};

TEST_P(UninstallPowerCut, EachCutIsFinishedByTheNextRunOrLeavesThePreInstallWindows) {
  const int shard = std::get<1>(GetParam());
  int cuts = 0, old = 0, resumed = 0, gone = 0;
  bool ended = false;
  for (int k = 1 + shard * kStride; !ended; k += kShards * kStride) {
    SCOPED_TRACE("power cut before change " + std::to_string(k));
    const fs::path c = dir_.path() / "c";
    fs::remove_all(c);
    fs::copy(start_, c, fs::copy_options::recursive);
    const HostRun cut = run(c, {"--power-cut", std::to_string(k)});
    if (!uninstall_test::has_line(cut, "power-cut " + std::to_string(k))) {
      // The uninstall makes fewer changes: it ran whole.
      EXPECT_TRUE(uninstall_test::has_line(cut, "int18")) << joined(cut.lines);
      EXPECT_EQ(kpc_test::image_difference(kpc_test::drive_image(c), after_), "");
      ended = true;
      break;
    }
    ++cuts;
    const DriveImage left_by_cut = kpc_test::drive_image(c);
    const HostRun next = run(c, {});
    if (uninstall_test::has_line(next, "run C:\\KOBATRE\\KOBATRE.EXE")) {
      EXPECT_TRUE(uninstall_test::has_line(next, "int18")) << joined(next.lines);
      EXPECT_EQ(kpc_test::image_difference(kpc_test::drive_image(c), after_), "");
      ++(left_by_cut == before_ ? old : resumed);
    } else {
      ++gone;
      EXPECT_EQ(line_starting(next, "windows "), pre_install_windows_) << joined(next.lines);
      std::string left;
      expect_pre_install(kpc_test::drive_image(c), left);
      std::printf("cut %d after the boot program is gone leaves:%s\n", k, left.empty() ? " nothing" : left.c_str());
    }
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(cuts, 0);
  std::printf("%s AUTOEXEC.BAT, shard %d: %d cut points, %d left the drive as it was, %d finished by the second run, "
              "%d after the boot program was gone\n",
              kept_autoexec_ ? "kept" : "no kept", shard, cuts, old, resumed, gone);
}

INSTANTIATE_TEST_SUITE_P(Shards, UninstallPowerCut,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                           return std::string(std::get<0>(info.param) ? "KeptAutoexec" : "NoKeptAutoexec") +
                                  "Shard" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
