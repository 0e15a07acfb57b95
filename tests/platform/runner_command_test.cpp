// pc win / pc dos: one command line with the environment of a DOS window or of
// real-mode DOS, and a program started on its own with the same options.
#include <gtest/gtest.h>

#include "runner_helpers.h"

namespace {

using kpc_test::joined;
using kpc_test::run_host;
using kpc_test::run_pc;
using kpc_test::TempDir;

class RunnerCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kpc_test::make_test_drive(tmp_.path() / "c")); }
  std::string drive() const { return "C=" + (tmp_.path() / "c").string(); }
  TempDir tmp_;
};

TEST_F(RunnerCommand, EnvironmentAndStartingFolder) {
  const std::string tail = "env windir; env winbootdir; env COMSPEC; env PATH; env KPC";
  struct Case {
    std::vector<std::string> args;  // before the command line
    std::string cwd;
    std::vector<std::string> texts;
  } cases[] = {
      {{"win"}, "C:\\",
       {"windir=C:\\WINDOWS", "winbootdir=C:\\WINDOWS", "COMSPEC=C:\\WINDOWS\\COMMAND.COM",
        "PATH=C:\\WINDOWS;C:\\WINDOWS\\COMMAND", "KPC unset"}},
      {{"dos"}, "C:\\",
       {"windir unset", "winbootdir=C:\\WINDOWS", "COMSPEC=C:\\WINDOWS\\COMMAND.COM",
        "PATH=C:\\WINDOWS;C:\\WINDOWS\\COMMAND", "KPC unset"}},
      {{"win", "--env", "windir=", "--env=KPC=on", "--env", "PATH=C:\\"}, "C:\\",
       {"windir unset", "winbootdir=C:\\WINDOWS", "COMSPEC=C:\\WINDOWS\\COMMAND.COM", "PATH=C:\\",
        "KPC=on"}},
      {{"dos", "--cd", "C:\\WINDOWS\\COMMAND"}, "C:\\WINDOWS\\COMMAND",
       {"windir unset", "winbootdir=C:\\WINDOWS", "COMSPEC=C:\\WINDOWS\\COMMAND.COM",
        "PATH=C:\\WINDOWS;C:\\WINDOWS\\COMMAND", "KPC unset"}},
  };
  for (const auto& k : cases) {
    std::vector<std::string> args = k.args;
    args.insert(args.end(), {"--drive", drive(), "C:\\TESTPROG", tail});
    auto r = run_pc(args);
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    std::vector<std::string> expected = {"run C:\\TESTPROG.EXE"};
    for (const auto& t : k.texts) expected.push_back("text " + t);
    expected.push_back("exit 0 C:\\TESTPROG.EXE");
    expected.push_back("exec 0 " + k.cwd + " C:\\TESTPROG " + tail);
    EXPECT_EQ(r.lines, expected) << joined(r.lines);
  }
}

TEST_F(RunnerCommand, KeysLeftInTheRingAreTypedAtThePromptAfterwards) {
  // Two command lines, 14 keys: the ring holds 15.
  auto r = run_pc({"win", "--drive", drive(), "TESTPROG", "push", "cd", "WINDOWS;", "push", "cd"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> expected = {
      "run C:\\TESTPROG.EXE",
      "exit 0 C:\\TESTPROG.EXE",
      "exec 0 C:\\ TESTPROG push cd WINDOWS; push cd",
      "exec 0 C:\\ cd WINDOWS",
      "text C:\\WINDOWS",
      "exec 0 C:\\WINDOWS cd",
  };
  EXPECT_EQ(r.lines, expected) << joined(r.lines);
}

TEST_F(RunnerCommand, ProgramStartedOnItsOwnPrintsWhatTheRunnerWould) {
  kpc_test::write_file(tmp_.path() / "script", "key x\n");
  auto r = run_host("pc-testprog", {"--drive", drive(), "--in-windows", "--cd", "C:\\WINDOWS",
                                    "--script", (tmp_.path() / "script").string(),
                                    "keys 1; env windir; run echo hi; exit 5"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> expected = {
      "run C:\\WINDOWS\\PC-TESTP.EXE",
      "text keys 2D78",
      "text windir=C:\\WINDOWS",
      "text hi",
      "exec 0 C:\\WINDOWS echo hi",
      "exit 5 C:\\WINDOWS\\PC-TESTP.EXE",
  };
  EXPECT_EQ(r.lines, expected) << joined(r.lines);

  auto bad = run_host("pc-testprog", {"--drive", drive(), "--shots"});
  EXPECT_EQ(bad.status, 2);
  ASSERT_EQ(bad.lines.size(), 1u) << joined(bad.lines);
  EXPECT_EQ(bad.lines[0].rfind("error option --shots", 0), 0u) << bad.lines[0];
}

}  // namespace
