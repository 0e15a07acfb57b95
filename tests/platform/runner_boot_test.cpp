// pc boot end to end: a fresh drive, and the machine passing into a program
// started from AUTOEXEC.BAT and back.
#include <gtest/gtest.h>

#include "runner_helpers.h"

namespace {

using kpc_test::joined;
using kpc_test::run_pc;
using kpc_test::TempDir;
using kpc_test::write_file;

const char* const kFreshWindows =
    "windows user.dat=base; system.dat=base; win.ini=base; system.ini=base; protocol.ini=base; "
    "Personal=C:\\My Documents; Favorites=C:\\WINDOWS\\Favorites; Desktop=C:\\WINDOWS\\Desktop; "
    "Start Menu=C:\\WINDOWS\\Start Menu; Programs=C:\\WINDOWS\\Start Menu\\Programs; "
    "Startup=C:\\WINDOWS\\Start Menu\\Programs\\\xE5\x90\xAF\xE5\x8A\xA8; "  // UTF-8 of the start-up folder
    "Recent=C:\\WINDOWS\\Recent; AppData=C:\\WINDOWS\\Application Data; "
    "SendTo=C:\\WINDOWS\\SendTo; ProgramFilesDir=C:\\Program Files";

TEST(RunnerBoot, FreshDriveStartsWindowsWithItsConfiguration) {
  TempDir tmp;
  ASSERT_TRUE(kpc_test::make_test_drive(tmp.path() / "c"));
  auto r = run_pc({"boot", "--drive", "C=" + (tmp.path() / "c").string()});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> expected = {
      "exec 0 C:\\ @ECHO OFF",
      "exec 0 C:\\ SET TEMP=C:\\WINDOWS\\TEMP",
      kFreshWindows,
  };
  EXPECT_EQ(r.lines, expected) << joined(r.lines);
}

TEST(RunnerBoot, WindowsLineFollowsTheLiveFiles) {
  TempDir tmp;
  auto c = tmp.path() / "c";
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  // A system made live by hand: the hives of "sys2" put in place, win.ini
  // naming nothing, protocol.ini gone.
  ASSERT_EQ(run_pc({"make-drive", (tmp.path() / "other").string(), "--config", "sys2"}).status, 0);
  std::filesystem::copy_file(tmp.path() / "other/WINDOWS/USER.DAT", c / "WINDOWS/USER.DAT",
                             std::filesystem::copy_options::overwrite_existing);
  write_file(c / "WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
  std::filesystem::remove(c / "WINDOWS/PROTOCOL.INI");
  auto r = run_pc({"boot", "--drive", "C=" + c.string()});
  ASSERT_EQ(r.status, 0);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back().rfind("windows user.dat=sys2; system.dat=base; win.ini=none; "
                                 "system.ini=base; protocol.ini=missing; Personal=C:\\My Documents;",
                                 0),
            0u)
      << r.lines.back();
}

// AUTOEXEC.BAT starts the test program, which reads the scripted keys, runs a
// command, changes drive and folder, leaves a command line in the keyboard
// ring and exits with a code. The next batch line runs where the program
// left DOS, and the ring is typed at the prompt before Windows starts.
TEST(RunnerBoot, MachinePassesIntoAProgramAndBack) {
  TempDir tmp;
  auto c = tmp.path() / "c", d = tmp.path() / "d";
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  std::filesystem::create_directories(d / "SUB");
  write_file(c / "AUTOEXEC.BAT",
             "@ECHO OFF\r\n"
             "TESTPROG keys 2; run echo inside; drive D; cd \\SUB; push echo typed; exit 7\r\n"
             "ECHO after\r\n");
  write_file(tmp.path() / "script", "text ab\n");
  auto r = run_pc({"boot", "--drive", "C=" + c.string(), "--drive", "D=" + d.string(), "--script",
                   (tmp.path() / "script").string()});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> expected = {
      "exec 0 C:\\ @ECHO OFF",
      "run C:\\TESTPROG.EXE",
      "text keys 1E61 3062",
      "text inside",
      "exec 0 C:\\ echo inside",
      "exit 7 C:\\TESTPROG.EXE",
      "exec 7 C:\\ TESTPROG keys 2; run echo inside; drive D; cd \\SUB; push echo typed; exit 7",
      "text after",
      "exec 0 D:\\SUB ECHO after",
      "text typed",
      "exec 0 D:\\SUB echo typed",
      kFreshWindows,
  };
  EXPECT_EQ(r.lines, expected) << joined(r.lines);
}

}  // namespace
