// The power cut: the machine dies just before the K-th change to a drive of
// the whole run, every drive left as the changes before it left it, with one
// transcript line and status 0; a run with fewer changes ends as it would.
#include <gtest/gtest.h>

#include "runner_helpers.h"

namespace {

using kpc_test::drive_image;
using kpc_test::DriveImage;
using kpc_test::image_difference;
using kpc_test::joined;
using kpc_test::run_host;
using kpc_test::run_pc;
using kpc_test::TempDir;
using kpc_test::write_file;

// One change a line, of every kind, one of them made by a program started in
// between; the copy at the end makes two (the create, then the write).
const char* const kSteps[] = {
    "MD D1", "REN A1 B1", "DEL A2", "ATTRIB +R A3", "RD D0", "TESTPROG run ren A4 B4", "COPY A5 C5",
};
constexpr long kStepCount = sizeof kSteps / sizeof kSteps[0];
constexpr long kChanges = kStepCount + 1;

// A test drive with the files the steps work on and an AUTOEXEC.BAT of the
// first `steps` of them.
void make_drive(const std::filesystem::path& c, long steps) {
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  for (const char* f : {"A1", "A2", "A3", "A4", "A5"}) write_file(c / f, std::string("bytes of ") + f);
  std::filesystem::create_directory(c / "D0");
  std::string batch;
  for (long i = 0; i < steps; ++i) batch += std::string(kSteps[i]) + "\r\n";
  write_file(c / "AUTOEXEC.BAT", batch);
}

// The drive without its AUTOEXEC.BAT, which differs between the runs compared.
DriveImage image_of(const std::filesystem::path& c) {
  DriveImage image = drive_image(c);
  image.erase("AUTOEXEC.BAT");
  return image;
}

bool has_line(const kpc_test::HostRun& r, const std::string& prefix) {
  for (const auto& l : r.lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

// Cut before change K, the drive is what the first K-1 changes made of it,
// which for single-change steps is an uncut run of the steps before; the cut
// between the copy's create and its write leaves the copy empty.
TEST(PowerCut, EveryCutLeavesTheDrivesAsTheChangesBeforeIt) {
  for (long k = 1; k <= kChanges + 1; ++k) {
    TempDir tmp;
    auto cut = tmp.path() / "cut", uncut = tmp.path() / "uncut";
    make_drive(cut, kStepCount);
    make_drive(uncut, std::min(k - 1, kStepCount));
    auto before = run_pc({"boot", "--drive", "C=" + uncut.string()});
    ASSERT_EQ(before.status, 0) << joined(before.lines);
    DriveImage expected = image_of(uncut);
    if (k == kChanges) {
      // The copy's create was made, its write not.
      ASSERT_EQ(expected.erase("C5"), 1u);
      expected["C5"] = "";
    }

    auto r = run_pc({"boot", "--drive", "C=" + cut.string(), "--power-cut", std::to_string(k)});
    EXPECT_EQ(r.status, 0) << k << "\n" << joined(r.lines);
    ASSERT_FALSE(r.lines.empty());
    if (k <= kChanges) {
      EXPECT_EQ(r.lines.back(), "power-cut " + std::to_string(k)) << joined(r.lines);
      EXPECT_FALSE(has_line(r, "windows ")) << joined(r.lines);
    } else {
      EXPECT_FALSE(has_line(r, "power-cut")) << joined(r.lines);
      EXPECT_TRUE(has_line(r, "windows ")) << joined(r.lines);
    }
    DriveImage got = image_of(cut);
    EXPECT_EQ(got, expected) << "cut at " << k << "\n" << image_difference(got, expected);
  }
}

// Every kind of run takes the option: the runner's boot, win and dos, and a
// program started on its own; what is on screen before the cut is logged.
TEST(PowerCut, EveryKindOfRunDiesBeforeTheChange) {
  const std::string work = "print before; run ren A1 B1; run ren A2 B2; print after";
  struct Case {
    const char* exe;
    std::vector<std::string> args;  // before --drive
    bool with_tail;                 // the work as the program's own command tail
  } cases[] = {
      {"pc", {"boot"}, false},
      {"pc", {"win"}, true},
      {"pc", {"dos"}, true},
      {"pc-testprog", {}, true},
  };
  for (const auto& k : cases) {
    for (long cut : {2L, 3L}) {
      TempDir tmp;
      auto c = tmp.path() / "c";
      ASSERT_TRUE(kpc_test::make_test_drive(c));
      write_file(c / "A1", "1");
      write_file(c / "A2", "2");
      std::vector<std::string> args = k.args;
      args.insert(args.end(), {"--drive", "C=" + c.string(), "--power-cut", std::to_string(cut)});
      const std::string tail = k.exe == std::string("pc") ? "TESTPROG " + work : work;
      if (k.with_tail) args.push_back(tail);
      else write_file(c / "AUTOEXEC.BAT", tail + "\r\n");
      auto r = run_host(k.exe, args);
      const std::string what = std::string(k.exe) + " " + (k.args.empty() ? "" : k.args[0]) +
                               " cut " + std::to_string(cut) + "\n" + joined(r.lines);
      EXPECT_EQ(r.status, 0) << what;
      EXPECT_TRUE(std::filesystem::exists(c / "B1")) << what;
      EXPECT_TRUE(has_line(r, "text before")) << what;
      if (cut == 2) {
        EXPECT_TRUE(std::filesystem::exists(c / "A2")) << what;
        EXPECT_FALSE(std::filesystem::exists(c / "B2")) << what;
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(), "power-cut 2") << what;
        EXPECT_FALSE(has_line(r, "text after")) << what;
      } else {
        // Two changes only: the run ends as it would.
        EXPECT_TRUE(std::filesystem::exists(c / "B2")) << what;
        EXPECT_FALSE(has_line(r, "power-cut")) << what;
        EXPECT_TRUE(has_line(r, "text after")) << what;
      }
    }
  }
}

TEST(PowerCut, CountFromOne) {
  TempDir tmp;
  auto c = tmp.path() / "c";
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  for (const char* bad : {"0", "x", "-1"}) {
    auto r = run_pc({"dos", "--drive", "C=" + c.string(), "--power-cut", bad, "echo hi"});
    EXPECT_EQ(r.status, 2) << bad;
    ASSERT_EQ(r.lines.size(), 1u) << joined(r.lines);
    EXPECT_EQ(r.lines[0].rfind("error --power-cut wants a count from 1", 0), 0u) << r.lines[0];
  }
}

}  // namespace
