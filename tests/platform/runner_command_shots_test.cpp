// --command-shots: a screenshot as each command line starts, numbered over
// the whole run, also for the lines a program started by the runner runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/screenshot.h"
#include "tests/platform/runner_helpers.h"

namespace {

using kpc_test::joined;

// Runs one dos command line whose program starts two more lines, with --shots and --command-shots,
// and compares the whole transcript. It then decodes the three numbered pictures from the shots
// folder. The same line without --command-shots must report no numbered shot.
TEST(RunnerCommandShots, EachCommandLineStartsWithAScreenshot) {
  kpc_test::TempDir dir;
  const auto c = dir.path() / "c";
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  const auto shots = dir.path() / "shots";
  const std::string line = "TESTPROG run echo one; run echo two";
  const kpc_test::HostRun r =
      kpc_test::run_pc({"dos", "--drive", "C=" + c.string(), "--shots", shots.string(), "--command-shots", line});
  ASSERT_EQ(r.status, 0) << joined(r.lines);
  // A shot comes before what its line prints and an exec line after it, so command-1 belongs to
  // the outer line, whose exec line is near the end, and 2 and 3 to the nested echoes.
  const std::vector<std::string> expected = {
      "shot command-1.png", "run C:\\TESTPROG.EXE",
      "shot command-2.png", "text one",
      "exec 0 C:\\ echo one", "shot command-3.png",
      "text two",           "exec 0 C:\\ echo two",
      "exit 0 C:\\TESTPROG.EXE", "exec 0 C:\\ " + line,
      "shot final.png"};
  EXPECT_EQ(r.lines, expected) << joined(r.lines);
  for (const char* name : {"command-1.png", "command-2.png", "command-3.png"}) {
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(pc::read_png((shots / name).string(), rgb, w, h)) << name;
    EXPECT_EQ(w, 640) << name;  // the text screen
  }

  // This run still has --shots: a shots folder alone must not turn the numbered shots on.
  const kpc_test::HostRun plain =
      kpc_test::run_pc({"dos", "--drive", "C=" + c.string(), "--shots", (dir.path() / "plain").string(), line});
  for (const auto& l : plain.lines) EXPECT_EQ(l.find("command-"), std::string::npos) << l;
}

}  // namespace
