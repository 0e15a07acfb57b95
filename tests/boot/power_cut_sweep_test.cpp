// The boot program's disk work cut off at every point: a switch from system 1
// to 2 (by the countdown) and the set-up of a pending system each end, at the
// next start, with the drive as it was or as the uncut operation leaves it,
// never between; started again with the person's input, each ends as the
// uncut operation.
#include <gtest/gtest.h>

#include "tests/boot/cut_sweep.h"

namespace {

namespace fs = std::filesystem;
using cut_sweep::Start;
using cut_sweep::Sweep;

// The demo drive with system 1 live, nothing pending and a countdown of one
// second to list position 2.
void make_switch_drive(const fs::path& c) {
  cut_sweep::make_installed_drive(c);
  std::string list = kpc_test::read_file(c / "KOBATRE" / "WIN_STR");
  ASSERT_GE(list.size(), 48u);
  list[0] = 1;
  std::fill(list.begin() + 33, list.begin() + 48, '\0');
  kpc_test::write_file(c / "KOBATRE" / "WIN_STR", list);
  kpc_test::write_file(c / "KOBATRE" / "DELAY", std::string("\x01\x00\x02\x00", 4));
}

// One shard of a sweep over the drive made in base: the operation changes the
// drive, is cut off at least once, and no cut point ends mixed.
void sweep_shard(const fs::path& base, const Start& operation, const Start& next_start, int shard) {
  Sweep sweep(base, operation, next_start);
  ASSERT_NE(sweep.old_image(), sweep.new_image());
  const cut_sweep::Tally t = sweep.run_shard(shard);
  EXPECT_GT(t.cuts, 0);
  EXPECT_EQ(t.mixed, 0);
}

class SwitchCutSweep : public ::testing::TestWithParam<int> {};

// The countdown switches to position 2 with no input; a key cancels it.
TEST_P(SwitchCutSweep, EveryCutEndsOldOrNew) {
  kpc_test::TempDir tmp;
  const fs::path base = tmp.path() / "c";
  make_switch_drive(base);
  sweep_shard(base, Start{""}, Start{"key space\n"}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shards, SwitchCutSweep, ::testing::Range(0, cut_sweep::kShards));

class SetupCutSweep : public ::testing::TestWithParam<int> {};

// The demo drive as installed: GAMES (system 3) waits for its set-up, whose
// path question takes OK; with no input the question waits.
TEST_P(SetupCutSweep, EveryCutEndsOldOrNew) {
  kpc_test::TempDir tmp;
  const fs::path base = tmp.path() / "c";
  cut_sweep::make_installed_drive(base);
  sweep_shard(base, Start{"wait 1000\nkey enter\n"}, Start{""}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shards, SetupCutSweep, ::testing::Range(0, cut_sweep::kShards));

}  // namespace
