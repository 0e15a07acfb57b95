// Power-cut sweeps through pc boot: an operation is cut off before each of
// its changes to the drive in turn (--power-cut K), the machine is started
// again as a person would start it, and the whole drive (every file's bytes
// and attributes) is compared with the drive an uncut run leaves without the
// operation ("old") and with it ("new").
//
// The cut points are shared out among the shards of a sweep, each its own
// ctest test, so that a sweep runs in parallel; a shard goes on until a run
// makes fewer changes than its cut point. Under the sanitizers every fifth
// cut point is enough, taken evenly along the operation.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/runner_helpers.h"

namespace cut_sweep {

namespace fs = std::filesystem;

constexpr int kShards = 4;
constexpr long kStride = kpc_test::kPowerCutStride;

// The input of one start of the machine.
struct Start {
  std::string script;  // input script items, "" for none
};

// How the cut points of one shard ended.
struct Tally {
  long cuts = 0;      // cut points that cut the operation off
  long ends_old = 0;  // the next start left the drive as it was without the operation
  long ends_new = 0;  // ... as the uncut operation leaves it
  long mixed = 0;     // ... neither
  long resumed = 0;   // a start with the person's input then ended as the uncut operation
};

inline kpc_test::HostRun boot(const fs::path& drive, const fs::path& scratch, const Start& start,
                              long cut = 0) {
  std::vector<std::string> args = {"boot", "--drive", "C=" + drive.string()};
  if (!start.script.empty()) {
    const fs::path f = scratch / "script.txt";
    kpc_test::write_file(f, start.script);
    args.insert(args.end(), {"--script", f.string()});
  }
  if (cut > 0) args.insert(args.end(), {"--power-cut", std::to_string(cut)});
  return kpc_test::run_pc(args);
}

inline bool was_cut(const kpc_test::HostRun& r, long cut) {
  return !r.lines.empty() && r.lines.back() == "power-cut " + std::to_string(cut);
}

inline void copy_drive(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// The sweep of one shard over the drive made in `base`. `operation` is the
// person's input for the operation, `next_start` the input of the start after
// a cut that does not take the operation up (it only shows where the cut
// left the drive), and the start with `operation` after that must end as the
// uncut operation does.
class Sweep {
 public:
  Sweep(const fs::path& base, Start operation, Start next_start)
      : base_(base), operation_(std::move(operation)), next_(std::move(next_start)) {
    old_ = run_uncut(next_);
    new_ = run_uncut(operation_);
  }

  const kpc_test::DriveImage& old_image() const { return old_; }
  const kpc_test::DriveImage& new_image() const { return new_; }

  Tally run_shard(int shard) {
    Tally t;
    const fs::path work = scratch_.path() / "work";
    for (long k = 1 + shard * kStride;; k += kShards * kStride) {
      copy_drive(base_, work);
      const kpc_test::HostRun cut = boot(work, scratch_.path(), operation_, k);
      EXPECT_EQ(cut.status, 0) << k << "\n" << kpc_test::joined(cut.lines);
      if (!was_cut(cut, k)) {
        // Fewer changes than k: the run was the uncut operation.
        EXPECT_EQ(kpc_test::drive_image(work), new_)
            << k << "\n" << kpc_test::image_difference(kpc_test::drive_image(work), new_);
        break;
      }
      ++t.cuts;
      boot(work, scratch_.path(), next_);
      const kpc_test::DriveImage after_next = kpc_test::drive_image(work);
      if (after_next == old_) ++t.ends_old;
      else if (after_next == new_) ++t.ends_new;
      else {
        ++t.mixed;
        ADD_FAILURE() << "cut at " << k << " ends neither old nor new:\nagainst old:\n"
                      << kpc_test::image_difference(after_next, old_) << "against new:\n"
                      << kpc_test::image_difference(after_next, new_);
      }
      boot(work, scratch_.path(), operation_);
      const kpc_test::DriveImage resumed = kpc_test::drive_image(work);
      if (resumed == new_) ++t.resumed;
      else
        ADD_FAILURE() << "cut at " << k << ": the operation started again does not end as an uncut one:\n"
                      << kpc_test::image_difference(resumed, new_);
      if (k > 2000) {
        ADD_FAILURE() << "the operation never ends";
        break;
      }
    }
    std::printf("shard %d: cut points %ld, ends old %ld, ends new %ld, mixed %ld, resumed %ld\n", shard,
                t.cuts, t.ends_old, t.ends_new, t.mixed, t.resumed);
    return t;
  }

 private:
  kpc_test::DriveImage run_uncut(const Start& start) {
    const fs::path work = scratch_.path() / "uncut";
    copy_drive(base_, work);
    const kpc_test::HostRun r = boot(work, scratch_.path(), start);
    EXPECT_EQ(r.status, 0) << kpc_test::joined(r.lines);
    kpc_test::DriveImage image = kpc_test::drive_image(work);
    fs::remove_all(work);
    return image;
  }

  fs::path base_;
  Start operation_;
  Start next_;
  kpc_test::TempDir scratch_;
  kpc_test::DriveImage old_;
  kpc_test::DriveImage new_;
};

// The installed demo drive in folder c.
inline void make_installed_drive(const fs::path& c) {
  const kpc_test::HostRun made = kpc_test::run_pc({"make-drive", "--installed", c.string()});
  ASSERT_EQ(made.status, 0) << kpc_test::joined(made.lines);
}

}  // namespace cut_sweep
