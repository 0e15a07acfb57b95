// How a machine run ends when a program started from AUTOEXEC.BAT ends it:
// int 18h and idle end the whole run, a crash is a host failure and never an
// exit code, a tone still sounding is stopped at the end.
#include <gtest/gtest.h>

#include "platform/devices/screenshot.h"
#include "runner_helpers.h"

namespace {

using kpc_test::joined;
using kpc_test::run_pc;
using kpc_test::TempDir;
using kpc_test::write_file;

TEST(RunnerEnds, ProgramEndsTheRunAsItShould) {
  struct Case {
    const char* tail;
    int status;
    std::vector<std::string> lines;  // the last one is matched as a prefix
  } cases[] = {
      {"print before; int18", 0, {"run C:\\TESTPROG.EXE", "text before", "int18"}},
      {"poll", 0, {"run C:\\TESTPROG.EXE", "idle"}},
      {"sound 1000; poll", 0, {"run C:\\TESTPROG.EXE", "idle", "tone 1193 1000 "}},
      {"print before; crash", 3,
       {"run C:\\TESTPROG.EXE", "text before", "error host failure: pc-testprog "}},
      // DOS keeps the low byte of an exit code.
      {"exit 300", 0,
       {"run C:\\TESTPROG.EXE", "exit 44 C:\\TESTPROG.EXE", "exec 44 C:\\ TESTPROG exit 300",
        "text after", "exec 0 C:\\ ECHO after", "windows "}},
  };
  for (const auto& k : cases) {
    TempDir tmp;
    auto c = tmp.path() / "c";
    ASSERT_TRUE(kpc_test::make_test_drive(c));
    write_file(c / "AUTOEXEC.BAT", std::string("TESTPROG ") + k.tail + "\r\nECHO after\r\n");
    auto r = run_pc({"boot", "--drive", "C=" + c.string()});
    EXPECT_EQ(r.status, k.status) << k.tail << "\n" << joined(r.lines);
    ASSERT_EQ(r.lines.size(), k.lines.size()) << k.tail << "\n" << joined(r.lines);
    for (std::size_t i = 0; i + 1 < k.lines.size(); ++i)
      EXPECT_EQ(r.lines[i], k.lines[i]) << k.tail;
    EXPECT_EQ(r.lines.back().rfind(k.lines.back(), 0), 0u) << k.tail << ": " << r.lines.back();
  }
}

// With a shots folder, every run ends with a screenshot of what the screen
// shows then; without one it leaves no file behind.
TEST(RunnerEnds, ShotsFolderGetsAFinalScreenshot) {
  TempDir tmp;
  auto c = tmp.path() / "c";
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  auto shots = tmp.path() / "shots";
  auto r = run_pc({"dos", "--drive", "C=" + c.string(), "--shots", shots.string(), "echo hi"});
  EXPECT_EQ(r.status, 0) << joined(r.lines);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "shot final.png") << joined(r.lines);
  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(pc::read_png((shots / "final.png").string(), rgb, w, h));
  EXPECT_EQ(w, 640);  // text mode after a plain command line
  EXPECT_EQ(h, 400);

  auto plain = run_pc({"dos", "--drive", "C=" + c.string(), "echo hi"});
  for (const auto& line : plain.lines) EXPECT_NE(line.rfind("shot ", 0), 0u) << line;
}

// The XMS blocks at the end of a run say whose they are: left behind by a
// program that ended, or held by the program still running when the run
// ended.
TEST(RunnerEnds, XmsBlocksSayWhichProgramLeftOrHoldsThem) {
  TempDir tmp;
  auto c = tmp.path() / "c";
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  write_file(c / "OTHER.EXE", pc::program_marker("pc-testprog"));
  struct Case {
    const char* line;
    std::vector<std::string> last;  // the transcript's last lines
  } cases[] = {
      {"TESTPROG xms 4", {"exec 0 C:\\ TESTPROG xms 4", "xms 1 4 left allocated by C:\\TESTPROG.EXE"}},
      {"TESTPROG xms 4; poll", {"idle", "xms 1 4 held by C:\\TESTPROG.EXE"}},
      {"TESTPROG xms 4; run OTHER xms 8; poll",
       {"idle", "xms 1 4 held by C:\\TESTPROG.EXE", "xms 2 8 left allocated by C:\\OTHER.EXE"}},
      {"TESTPROG run OTHER xms 8; xms 2; poll",
       {"idle", "xms 1 8 left allocated by C:\\OTHER.EXE", "xms 2 2 held by C:\\TESTPROG.EXE"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.line);
    auto r = run_pc({"dos", "--drive", "C=" + c.string(), k.line});
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    ASSERT_GE(r.lines.size(), k.last.size()) << joined(r.lines);
    EXPECT_EQ(std::vector<std::string>(r.lines.end() - static_cast<long>(k.last.size()), r.lines.end()), k.last)
        << joined(r.lines);
  }
}

}  // namespace
