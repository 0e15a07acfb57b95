// Bad input to the runner: a clear error line and status 2, never a crash;
// the error line goes to standard error too.
#include <gtest/gtest.h>

#include "runner_helpers.h"

namespace {

using kpc_test::joined;
using kpc_test::run_pc;
using kpc_test::TempDir;
using kpc_test::write_file;

// Starts the built pc program through run_pc with faulty arguments, scripts or batch lines and
// judges it from outside, by exit status, transcript and standard error. The first test covers
// faults that refuse the whole run, the second a fault inside AUTOEXEC.BAT that the run survives.
// Both work on a fresh drive in a scratch folder, which goes away with its TempDir.
TEST(RunnerErrors, BadInputGivesAnErrorLineAndStatus2) {
  TempDir tmp;
  auto c = tmp.path() / "c";
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  const std::string drive = "C=" + c.string();
  write_file(tmp.path() / "bad-line", "key a\n# comment\nfrobnicate 3\n");
  write_file(tmp.path() / "bad-key", "key a\nkey nosuchkey\n");

  // Only these fragments of the message are checked, so its other words may change freely.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> message_parts;
  } cases[] = {
      {"missing drive folder",
       {"boot", "--drive", "C=" + (tmp.path() / "nowhere").string()},
       {"drive C:", "does not exist"}},
      {"no C: drive", {"boot"}, {"no C: drive"}},
      {"malformed script line",
       {"boot", "--drive", drive, "--script", (tmp.path() / "bad-line").string()},
       {"line 3"}},
      {"unknown key", {"boot", "--drive", drive, "--script", (tmp.path() / "bad-key").string()},
       {"line 2", "nosuchkey"}},
      {"missing script", {"boot", "--drive", drive, "--script", (tmp.path() / "none").string()},
       {"cannot read the script"}},
      {"script that is a folder", {"boot", "--drive", drive, "--script", tmp.path().string()},
       {"the script '" + tmp.path().string() + "' is a folder, not a file"}},
      {"unknown option", {"boot", "--drive", drive, "--frobnicate"}, {"unknown option --frobnicate"}},
      {"option without its value", {"win", "--drive"}, {"--drive", "wants a value"}},
      {"option of another command", {"boot", "--drive", drive, "--cd", "C:\\WINDOWS"},
       {"--cd", "does not apply"}},
      {"malformed drive", {"boot", "--drive", "C:" + c.string()}, {"L=DIR"}},
      {"unknown command", {"reboot"}, {"unknown command 'reboot'"}},
      {"no command line", {"win", "--drive", drive}, {"no command line"}},
      {"missing --cd folder", {"win", "--drive", drive, "--cd", "C:\\NOWHERE", "echo"},
       {"no folder"}},
      {"make-drive without a folder", {"make-drive"}, {"make-drive wants one host folder"}},
  };
  for (const auto& k : cases) {
    auto r = run_pc(k.args);
    // A run that cannot be started gives -1 and one killed by a signal 128 or more, so neither can
    // pass for 2.
    EXPECT_EQ(r.status, 2) << k.what << "\n" << joined(r.lines);
    ASSERT_EQ(r.lines.size(), 1u) << k.what << "\n" << joined(r.lines);
    EXPECT_EQ(r.lines[0].rfind("error ", 0), 0u) << k.what << ": " << r.lines[0];
    for (const auto& part : k.message_parts)
      EXPECT_NE(r.lines[0].find(part), std::string::npos) << k.what << ": " << r.lines[0];
    // Compares whole line lists, so one extra line on standard error, such as a debug print, fails
    // the case.
    EXPECT_EQ(r.err_lines, r.lines) << k.what;
  }
}

TEST(RunnerErrors, UnknownCommandInABatchFileIsReportedAndTheBatchGoesOn) {
  TempDir tmp;
  auto c = tmp.path() / "c";
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  write_file(c / "AUTOEXEC.BAT", "NOSUCH /x\r\nECHO next\r\n");
  auto r = run_pc({"boot", "--drive", "C=" + c.string()});
  // The 1 of the unknown command shows in its exec line only and does not become the status of the
  // run.
  EXPECT_EQ(r.status, 0);
  // Four lines are copied and a fifth is read below, so a shorter transcript has to stop the test
  // here.
  ASSERT_GE(r.lines.size(), 5u) << joined(r.lines);
  std::vector<std::string> head(r.lines.begin(), r.lines.begin() + 4);
  std::vector<std::string> expected = {
      "text Bad command or file name",
      "exec 1 C:\\ NOSUCH /x",
      "text next",
      "exec 0 C:\\ ECHO next",
  };
  EXPECT_EQ(head, expected) << joined(r.lines);
  EXPECT_EQ(r.lines[4].rfind("windows ", 0), 0u) << joined(r.lines);
}

}  // namespace
