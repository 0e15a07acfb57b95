// pc win / pc dos: one command line with the environment of a DOS window or of
// real-mode DOS, and a program started on its own with the same options.
#include <gtest/gtest.h>

#include "runner_helpers.h"

namespace {

using kpc_test::joined;
using kpc_test::run_host;
using kpc_test::run_pc;
using kpc_test::TempDir;

// gtest builds a new fixture for each test, so a test cannot see what another did to its drive.
// drive() gives the value that --drive wants.
class RunnerCommand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kpc_test::make_test_drive(tmp_.path() / "c")); }
  std::string drive() const { return "C=" + (tmp_.path() / "c").string(); }
  TempDir tmp_;
};

// win and dos differ in windir alone here: a DOS window has it, real-mode DOS does not, and
// winbootdir is set in both. An --env with nothing after the equals sign removes the variable, and
// the option is taken both as two words and joined with =.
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
    // The exec line carries the exit code of the finished command, so it comes after the program's
    // own run, text and exit lines.
    expected.push_back("exit 0 C:\\TESTPROG.EXE");
    expected.push_back("exec 0 " + k.cwd + " C:\\TESTPROG " + tail);
    EXPECT_EQ(r.lines, expected) << joined(r.lines);
  }
}

TEST_F(RunnerCommand, KeysLeftInTheRingAreTypedAtThePromptAfterwards) {
  // Two command lines, 14 keys: the ring holds 15.
  auto r = run_pc({"win", "--drive", drive(), "TESTPROG", "push", "cd", "WINDOWS;", "push", "cd"});
  EXPECT_EQ(r.status, 0);
  // The words after the options are joined by blanks into one command line. The first pushed line,
  // cd WINDOWS, makes 10 characters and enter, the second 2 and enter. The bare cd then prints
  // C:\WINDOWS, which shows that the first was carried out before it.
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
                                    "keys 1; env windir; run echo hi; "
                                    "run \\TESTPROG print nested; exit 5"});
  // Status 0 although the program exits with 5: that code stands in the transcript's exit line. No
  // command line started this program, so no exec line follows its exit.
  EXPECT_EQ(r.status, 0);
  // PC-TESTP.EXE is the host program's name cut to eight characters, placed in the folder given by
  // --cd.
  std::vector<std::string> expected = {
      "run C:\\WINDOWS\\PC-TESTP.EXE",
      "text keys 2D78",
      "text windir=C:\\WINDOWS",
      "text hi",
      "exec 0 C:\\WINDOWS echo hi",
      "run C:\\TESTPROG.EXE",
      "text nested",
      "exit 0 C:\\TESTPROG.EXE",
      "exec 0 C:\\WINDOWS \\TESTPROG print nested",
      "exit 5 C:\\WINDOWS\\PC-TESTP.EXE",
  };
  EXPECT_EQ(r.lines, expected) << joined(r.lines);

  // As the last word, --shots has no value, which ends the run with status 2 and a single error
  // line.
  auto bad = run_host("pc-testprog", {"--drive", drive(), "--shots"});
  EXPECT_EQ(bad.status, 2);
  ASSERT_EQ(bad.lines.size(), 1u) << joined(bad.lines);
  EXPECT_EQ(bad.lines[0].rfind("error option --shots", 0), 0u) << bad.lines[0];
}

// The fault options reach the machine, and the rename count runs on through
// a program started in between.
TEST_F(RunnerCommand, FaultOptionsHoldForTheWholeRun) {
  const std::string batch =
      "REN A1 B1\r\nTESTPROG run ren A2 B2\r\nREN A3 B3\r\nCOPY A4 C4\r\nCOPY A5 C5\r\n";
  // Renames are counted through the whole run: A1 is the first, A2 inside TESTPROG the second and
  // A3 the third, so --fail-rename 2 leaves just A2 in place. --fail-copy finds A4 by a lower-case
  // name, and a full disk stops copies but not renames.
  struct Case {
    std::vector<std::string> options;
    std::vector<const char*> present, absent;
  } cases[] = {
      {{}, {"B1", "B2", "B3", "C4", "C5"}, {"A1", "A2", "A3"}},
      {{"--fail-rename", "2"}, {"B1", "A2", "B3"}, {"B2", "A3"}},
      {{"--fail-rename=3"}, {"B1", "B2", "A3"}, {"B3"}},
      {{"--fail-copy", "a4", "--fail-copy", "NOTHERE"}, {"C5"}, {"C4"}},
      {{"--disk-full"}, {"B1", "B2", "B3"}, {"C4", "C5"}},
      {{"--disk-free", "1"}, {"B1", "B2", "B3", "C4"}, {"C5"}},  // A4's one byte fits, A5's does not
  };
  for (const auto& k : cases) {
    // Each case needs its own drive, because the batch uses up the files by renaming them.
    TempDir tmp;
    auto c = tmp.path() / "c";
    ASSERT_TRUE(kpc_test::make_test_drive(c));
    kpc_test::write_file(c / "AUTOEXEC.BAT", batch);
    for (const char* f : {"A1", "A2", "A3", "A4", "A5"}) kpc_test::write_file(c / f, "x");
    std::vector<std::string> args = {"boot", "--drive", "C=" + c.string()};
    args.insert(args.end(), k.options.begin(), k.options.end());
    auto r = run_pc(args);
    // A failed rename or copy does not stop the batch, so the run still ends with 0.
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    for (const char* f : k.present)
      EXPECT_TRUE(std::filesystem::exists(c / f)) << f << "\n" << joined(r.lines);
    for (const char* f : k.absent)
      EXPECT_FALSE(std::filesystem::exists(c / f)) << f << "\n" << joined(r.lines);
  }
}

TEST_F(RunnerCommand, ABatchFileWaitsOnDelsQuestionAsOnARealPc) {
  const auto c = tmp_.path() / "c";
  kpc_test::write_file(c / "SUB" / "A.TXT", "a");
  kpc_test::write_file(c / "EMPTY.BAT", "@del c:\\sub\r\n@echo after\r\n");
  struct Case {
    const char* script;  // "" for none
    bool deleted;
    std::vector<std::string> last;  // the transcript's last lines
  } cases[] = {
      // Nobody answers: the run waits until it ends idle; the batch file
      // does not run through.
      {"", false, {"text All files in directory will be deleted!", "text Are you sure (Y/N)?", "idle"}},
      {"text y\nkey enter\n", true,
       {"text Are you sure (Y/N)?y", "exec 0 C:\\ @del c:\\sub", "text after", "exec 0 C:\\ @echo after",
        "exec 0 C:\\ empty"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.script);
    // Written anew for each case, so that a deletion in one does not decide the next.
    kpc_test::write_file(c / "SUB" / "A.TXT", "a");
    std::vector<std::string> args = {"dos", "--drive", drive()};
    if (*k.script) {
      kpc_test::write_file(tmp_.path() / "answer.txt", k.script);
      args.insert(args.end(), {"--script", (tmp_.path() / "answer.txt").string()});
    }
    // The batch file is started by its bare name, and the exec line for it appears only once the
    // batch has finished; the unanswered case ends with idle instead.
    args.push_back("empty");
    auto r = run_pc(args);
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    EXPECT_EQ(std::filesystem::exists(c / "SUB" / "A.TXT"), !k.deleted);
    // This has to be an ASSERT: stepping back from the end by more lines than the transcript holds
    // would leave the vector.
    ASSERT_GE(r.lines.size(), k.last.size()) << joined(r.lines);
    EXPECT_EQ(std::vector<std::string>(r.lines.end() - static_cast<long>(k.last.size()), r.lines.end()), k.last)
        << joined(r.lines);
  }
}

}  // namespace
