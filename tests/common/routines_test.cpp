// The common routines on the drive, per program: the command lines they run
// through the interpreter, the paths and commands they build, and their
// refusals of anything that would have to be cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/routines.h"
#include "common_fixture.h"
#include "platform/dos.h"

namespace {

using Lines = std::vector<std::string>;

// The fixture adds no state of its own. SetUp has already chosen Program::Boot and taken the
// drive's Windows folder, and TearDown puts Boot back, so a test may switch programs without
// restoring them.
class Routines : public common_test::CommonDrive {};

// Only the drive part of the first argument reaches the interpreter, and the second argument names
// the folder to enter. "D:\WORK" and "C:" therefore run as the bare commands D: and C:.
TEST_F(Routines, ChangeDriveAndDirRunsTheDriveThenChangesFolder) {
  // The host folder behind D: lies inside root_, so TearDown's remove_all takes it away too.
  std::filesystem::create_directories(std::filesystem::path(root_) / "d" / "WORK");
  ASSERT_TRUE(fs().map_drive('D', (std::filesystem::path(root_) / "d").string()));
  EXPECT_EQ(change_drive_and_dir("D:\\WORK", "D:\\WORK"), 1);
  EXPECT_EQ(fs().current_drive(), 'D');
  EXPECT_EQ(fs().current_dir(), "D:\\WORK");
  EXPECT_EQ(change_drive_and_dir("C:", "C:\\KOBATRE"), 1);
  EXPECT_EQ(fs().current_dir(), "C:\\KOBATRE");
  // The path in an exec line is the folder current before the command ran. The second line shows
  // D:\WORK, which proves that the first call had changed the folder as well as the drive.
  EXPECT_EQ(execs(), (Lines{"exec 0 C:\\ D:", "exec 0 D:\\WORK C:"}));

  // A first argument without a drive letter is refused before anything happens. C:\WINDOWS would
  // be a valid target here, yet the current folder stays C:\KOBATRE.
  clear_events();
  EXPECT_EQ(change_drive_and_dir("\\\\X", "C:\\WINDOWS"), 0);
  EXPECT_EQ(change_drive_and_dir("", "C:\\WINDOWS"), 0);
  EXPECT_TRUE(execs().empty());
  EXPECT_EQ(fs().current_dir(), "C:\\KOBATRE");
}

// Each program's deltree command, run through the interpreter in the Windows
// folder, removes what it names.
TEST_F(Routines, DeletePathCommandPerProgram) {
  struct Case {
    Program program;
    // The number of names picks the overload below. With three, the digits go last in the built
    // name: "vud", "3", "sys" gives vudsys3.
    std::vector<const char*> args;  // one name, or prefix, digits, middle
    const char* victim;
    const char* line;
  } cases[] = {
      {Program::Boot, {"vud*.*"}, "C:\\WINDOWS\\VUDSYS3",
       "exec 0 C:\\WINDOWS C:\\WINDOWS\\command\\deltree /y vud*.* >nul"},
      {Program::Installer, {"c:\\autoexec.bat"}, "C:\\AUTOEXEC.BAT",
       "exec 0 C:\\WINDOWS C:\\WINDOWS\\command\\deltree /y c:\\autoexec.bat >nul"},
      {Program::Manager, {"vud", "3", "sys"}, "C:\\WINDOWS\\VUDSYS3",
       "exec 0 C:\\WINDOWS C:\\WINDOWS\\command\\deltree /y vudsys3 >nul"},
  };
  for (const auto& k : cases) {
    use(k.program);
    write(k.victim, "x");
    // 7 is read-only, hidden and system together, so the case also shows that the command removes
    // a file protected that way.
    ASSERT_EQ(fs().set_attr(k.victim, 7), 0);
    // Relative names such as vud*.* are resolved in the current folder, so this must be the
    // Windows folder. The change runs a drive command of its own, which is why the events are
    // cleared after it and not before.
    ASSERT_EQ(change_drive_and_dir(windows_folder(), windows_folder()), 1);
    clear_events();
    const int ran = k.args.size() == 1 ? delete_path(k.args[0])
                                       : delete_path(k.args[0], k.args[1], k.args[2]);
    EXPECT_EQ(ran, 1) << k.line;
    EXPECT_EQ(execs(), Lines{k.line});
    EXPECT_FALSE(fs().exists(k.victim)) << k.victim;
  }
}

// A command longer than 99 characters, a name that the command line would
// split or redirect, a piece over its cut, or no Windows folder: nothing runs
// and the command buffer is empty.
TEST_F(Routines, DeletePathRefusesWhatItCannotRunWhole) {
  const std::string fits(64, 'A');  // C:\WINDOWS\command\deltree /y + 64 + " >nul" = 99
  ASSERT_EQ(change_drive_and_dir("C:", "C:\\WINDOWS"), 1);
  clear_events();
  // The test creates no file of this name and still gets 1: the result says that the command was
  // run, not that something was deleted.
  EXPECT_EQ(delete_path(fits.c_str()), 1);
  EXPECT_EQ(std::string(deltree_command).size(), 99u);
  EXPECT_EQ(execs().size(), 1u);

  clear_events();
  // One character more makes the command 100 long. This name comes first in the loop because
  // deltree_command still holds the successful command, so the check for an empty buffer has
  // something to detect.
  const std::string too_long(65, 'A');
  for (const char* name : {too_long.c_str(), "", "a b", "a&b", "a>b", "a|b", "a%b", "a\"b", "a^b"}) {
    EXPECT_EQ(delete_path(name), 0) << name;
    EXPECT_STREQ(deltree_command, "") << name;
  }
  // The management program's overload limits each piece by itself. A middle of 6 characters
  // ("system") is taken and one of 7 is refused, as are a prefix of 9 and digits of 4, although
  // each whole command would be far below 99 characters.
  use(Program::Manager);
  for (auto args : {std::vector<const char*>{"vudvudvud", "3", "sys"},
                    std::vector<const char*>{"vud", "3", "system"},
                    std::vector<const char*>{"vud", "3", "systems"},
                    std::vector<const char*>{"vud", "1234", "sys"}}) {
    const int ran = delete_path(args[0], args[1], args[2]);
    // The comparison goes through std::string because args holds pointers, and == on those would
    // compare addresses.
    EXPECT_EQ(ran, std::string(args[2]) == "system" ? 1 : 0) << args[0] << args[1] << args[2];
  }
  clear_events();
  set_common_program(Program::Boot);
  // A refused folder also empties the stored one, so a folder taken earlier can't be used by
  // mistake. set_common_program is called directly because use() would take the valid folder
  // again.
  EXPECT_EQ(take_windows_folder("C:\\MY WIN"), 0);
  EXPECT_STREQ(windows_folder(), "");
  EXPECT_EQ(delete_path("vud*.*"), 0);
  EXPECT_TRUE(execs().empty());
}

TEST_F(Routines, BuildPathCutsNothing) {
  // The lengths sit on both sides of the limits for one piece: 15 and 16 for the third piece in
  // the manager and installer, 30 and 31 for the boot program's second and third pieces.
  const std::string p15(15, 'p'), p16(16, 'p'), p30(30, 'p'), p31(31, 'p');
  struct Case {
    Program program;
    std::string base, second, third;
    std::string path;  // "" when refused
  } cases[] = {
      {Program::Boot, "C:\\WINDOWS", "\\command", "\\deltree.exe", "C:\\WINDOWS\\command\\deltree.exe"},
      {Program::Installer, "c:", "\\kobatre", "\\kobatre.exe", "c:\\kobatre\\kobatre.exe"},
      {Program::Manager, "C:\\WINDOWS", "", "", "C:\\WINDOWS"},
      {Program::Manager, "c:", "", p15, "c:ppppppppppppppp"},
      {Program::Manager, "c:", "", p16, ""},
      {Program::Installer, "c:", "", p16, ""},
      {Program::Boot, "c:", "", p16, "c:pppppppppppppppp"},
      {Program::Boot, "c:", "", p30, "c:pppppppppppppppppppppppppppppp"},
      {Program::Boot, "c:", "", p31, ""},
      {Program::Boot, "c:", p31, "", ""},
      {Program::Boot, "c:", p30, p16, "c:" + p30 + p16},  // 48
      {Program::Boot, "c:\\k", p30, p16, ""},               // 50
  };
  for (const auto& k : cases) {
    set_common_program(k.program);
    // Without this call a refusal that left the buffer untouched could pass, since the buffer
    // might already be empty.
    ASSERT_EQ(build_path("C:", "\\", "X"), 1);  // something for a refusal to empty
    EXPECT_EQ(build_path(k.base.c_str(), k.second.c_str(), k.third.c_str()), k.path.empty() ? 0 : 1)
        << k.base << k.second << k.third;
    EXPECT_EQ(std::string(path_buffer), k.path) << k.base << k.second << k.third;
  }
}

// The installer's copy commands; the interpreter runs them as built.
TEST_F(Routines, BuildCopyCommandCutsNothing) {
  use(Program::Installer);
  // "copy " and ">nul" add 9 characters, so 50 + 40 gives 99 and fits, while 50 + 45 gives 104.
  // The later refusals concern single pieces: 51 characters alone would make a command of only 60.
  const std::string p40(40, 'b'), p45(45, 'b'), p50(50, 'a'), p51(51, 'a'), p26(26, 'c');
  struct Case {
    std::string first, second, third;
    std::string command;  // "" when refused
  } cases[] = {
      {"kobatre.exe", " c:\\kobatre", "", "copy kobatre.exe c:\\kobatre>nul"},
      {"data3.cab ", "C:\\WINDOWS", "\\regedit.exe", "copy data3.cab C:\\WINDOWS\\regedit.exe>nul"},
      {p50, p40, "", "copy " + p50 + p40 + ">nul"},  // 99
      {p50, p45, "", ""},                            // 104
      {p51, "", "", ""},
      {"a", p51, "", ""},
      {"a", "", p26, ""},
      {"", " c:\\kobatre", "", ""},
  };
  for (const auto& k : cases) {
    // Fills copy_command, so that an empty result below can only come from the refusal.
    ASSERT_EQ(build_copy_command("x", "", ""), 1);
    EXPECT_EQ(build_copy_command(k.first.c_str(), k.second.c_str(), k.third.c_str()),
              k.command.empty() ? 0 : 1)
        << k.first << k.second << k.third;
    EXPECT_EQ(std::string(copy_command), k.command);
  }

  write("C:\\KOBATRE.EXE", "program");
  ASSERT_EQ(build_copy_command("kobatre.exe", " c:\\kobatre", ""), 1);
  clear_events();
  pc::system(copy_command);
  EXPECT_EQ(execs(), Lines{"exec 0 C:\\ copy kobatre.exe c:\\kobatre>nul"});
  EXPECT_EQ(read("C:\\KOBATRE\\KOBATRE.EXE"), "program");
}

// With the longest Windows folder each program takes, the longest paths and
// commands its steps build around it still fit whole.
TEST_F(Routines, LongestTakenFolderNeedsNoCut) {
  // The folders are 12 characters for the boot program and 29 for the other two. This test creates
  // none of them: it checks lengths, not what the commands do.
  struct Case {
    Program program;
    const char* folder;
  } cases[] = {{Program::Boot, "C:\\WIN\\ABCDE"},
               {Program::Manager, "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH"},
               {Program::Installer, "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH"}};
  for (const auto& k : cases) {
    set_common_program(k.program);
    ASSERT_EQ(take_windows_folder(k.folder), 1) << k.folder;
    const char* w = windows_folder();
    // With 29 characters this path is 29 + 8 + 12 = 49, one below the 50 that BuildPathCutsNothing
    // sees refused in the boot program.
    EXPECT_EQ(build_path(w, "\\command", "\\deltree.exe"), 1) << w;
    switch (k.program) {
      case Program::Boot:  // the uninstall's shortcuts
        EXPECT_EQ(build_path(w, "\\desktop", "\\vornal~1.pif"), 1) << w;
        // delete_path reads the path that build_path has just left in path_buffer, so no other
        // build may come between the two calls. The command is 32 + 33 + 5 = 70 characters.
        EXPECT_EQ(delete_path(path_buffer), 1) << w;
        break;
      case Program::Manager:
        EXPECT_EQ(delete_path("vud", "9", "user"), 1) << w;
        break;
      case Program::Installer:
        EXPECT_EQ(build_copy_command("data3.cab ", w, "\\regedit.exe"), 1) << w;
        // The literal is GB2312, so each Chinese character counts as two bytes: the first piece is
        // 20 bytes and the command 5 + 20 + 29 + 8 + 4 = 66.
        EXPECT_EQ(build_copy_command("vornale管理系统.pif ", w, "\\desktop"), 1) << w;
        // The 42-character path built here serves both calls below. As the first piece of the copy
        // it stays under that piece's limit of 50.
        EXPECT_EQ(build_path(w, "\\dosstart.bat", ""), 1) << w;
        EXPECT_EQ(build_copy_command(path_buffer, " c:\\kobatre", ""), 1) << w;
        // The tightest command of the test: 49 for the deltree part, 42 for the path and 5 for "
        // >nul" make 96 of the 99 allowed.
        EXPECT_EQ(delete_path(path_buffer), 1) << w;
        break;
    }
  }
}

TEST_F(Routines, AttributesOnPlainAndSuffixedNames) {
  // The names below are relative, so the files are found only while the Windows folder is current.
  ASSERT_EQ(change_drive_and_dir("C:\\WINDOWS", "C:\\WINDOWS"), 1);
  write("C:\\WINDOWS\\VUDSYS3", "x");
  write("C:\\WINDOWS\\VUDSYS12", "x");
  write("C:\\WINDOWS\\VUDSYS123", "x");
  EXPECT_EQ(hide_suffixed_file("vudsys", "3"), 1);
  // The mask keeps read-only, hidden and system and ignores other bits, such as archive.
  EXPECT_EQ(attr("C:\\WINDOWS\\VUDSYS3") & 7, 7);
  EXPECT_EQ(clear_suffixed_attributes("vudsys", "3"), 1);
  EXPECT_EQ(attr("C:\\WINDOWS\\VUDSYS3") & 7, 0);
  EXPECT_EQ(hide_file("win.ini"), 1);
  EXPECT_EQ(attr("C:\\WINDOWS\\WIN.INI") & 7, 7);
  EXPECT_EQ(clear_file_attributes("win.ini"), 1);
  EXPECT_EQ(attr("C:\\WINDOWS\\WIN.INI") & 7, 0);
  EXPECT_EQ(clear_file_attributes("nothere"), 0);
  EXPECT_EQ(hide_suffixed_file("nothere", "1"), 0);

  // The suffix cuts: 3 in the boot program, 2 in the management program's
  // clear; an empty suffix clears the plain name. A name that would be cut
  // is refused and its file keeps its attributes.
  struct Case {
    Program program;
    int hide;  // 1 hide_suffixed_file, 0 clear_suffixed_attributes
    const char* name;
    const char* suffix;
    int result;
  } cases[] = {
      {Program::Boot, 1, "vudsys", "123", 1},
      {Program::Boot, 0, "vudsys", "123", 1},
      {Program::Manager, 1, "vudsys", "123", 1},
      {Program::Manager, 0, "vudsys", "12", 1},
      {Program::Manager, 0, "vudsys", "123", 0},
      {Program::Manager, 0, "vudsys3", "", 1},
      {Program::Boot, 1, "vudsys", "1234", 0},
      {Program::Boot, 1, "..\\windows\\.\\vudsys", "3", 0},  // 20 characters
      {Program::Manager, 1, "..\\windows\\.\\vudsys", "3", 1},
  };
  for (const auto& k : cases) {
    set_common_program(k.program);
    const std::string file = std::string(k.name) + k.suffix;
    // The file first gets the opposite bits, 7 - set. Success then shows as a change to set and a
    // refusal as no change: hiding goes from 0 to 7, clearing from 7 to 0.
    const std::uint8_t set = k.hide ? 7 : 0;  // what the routine sets
    ASSERT_EQ(fs().set_attr(file, 7 - set), 0) << file;
    const int got = k.hide ? hide_suffixed_file(k.name, k.suffix)
                           : clear_suffixed_attributes(k.name, k.suffix);
    EXPECT_EQ(got, k.result) << file;
    EXPECT_EQ(attr(file) & 7, k.result ? set : 7 - set) << file;
  }
}

TEST_F(Routines, RenameWithSuffixAndBack) {
  ASSERT_EQ(change_drive_and_dir("C:\\WINDOWS", "C:\\WINDOWS"), 1);
  // The contents are kept so that the checks after each rename prove the same file moved, not just
  // that a file of that name exists.
  const std::string live = read("C:\\WINDOWS\\SYSTEM.DAT");
  ASSERT_EQ(clear_file_attributes("system.dat"), 1);
  EXPECT_EQ(rename_to_suffixed("system.dat", "vudsys", "3"), 1);
  EXPECT_FALSE(fs().exists("C:\\WINDOWS\\SYSTEM.DAT"));
  EXPECT_EQ(read("C:\\WINDOWS\\VUDSYS3"), live);
  // The refusal is tried while VUDSYS3 is the only place the data is in. The next call succeeds,
  // which shows that the refused one moved nothing.
  EXPECT_EQ(rename_from_suffixed("vudsys", "1234", "system.dat"), 0);
  EXPECT_EQ(rename_from_suffixed("vudsys", "3", "system.dat"), 1);
  EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.DAT"), live);
  EXPECT_EQ(rename_to_suffixed("system.dat", "vudsys", "3333"), 0);
  EXPECT_EQ(rename_to_suffixed("", "vudsys", "3"), 0);
  // Covers both refusals above: neither the four-digit suffix nor the empty source name has moved
  // system.dat.
  EXPECT_TRUE(fs().exists("C:\\WINDOWS\\SYSTEM.DAT"));
}

TEST_F(Routines, InitErrorTextPerProgram) {
  struct Case {
    Program program;
    std::vector<std::string> events;  // a tone line is matched up to its start time
  } cases[] = {
      {Program::Boot, {"text Software Init Error ! "}},
      {Program::Manager, {"text Software Init Error ! "}},
      // The transcript is UTF-8; a plain literal here is GB2312.
      {Program::Installer,
       {"tone 5966 200 150 at",
        "text " + std::string(reinterpret_cast<const char*>(u8" 初 始 化 错 误 ! "))}},
  };
  for (const auto& k : cases) {
    set_common_program(k.program);
    clear_events();
    report_init_error();
    // Screen text is held back until it is flushed, so without this call the text line would be
    // missing from the events read next.
    pc::machine().flush_screen_text();
    const auto got = events();
    // Must be an ASSERT: the loop indexes k.events by the size of got, and a longer transcript
    // would read past its end.
    ASSERT_EQ(got.size(), k.events.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].rfind(k.events[i], 0), 0u) << got[i];
  }
}

}  // namespace
