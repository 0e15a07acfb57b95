// The interpreter on a drive: built-ins, programs found through PATH, batch
// files and the prompt, with the transcript they leave.
#include <fstream>
#include <functional>

#include "tests/platform/shell_fixture.h"

namespace pc::shell_test {
namespace {

using Commands = ShellDrive;

// Runs command lines through the interpreter on a scratch drive and checks three things: the
// status, the files or folder left behind, and the transcript events. Most tests set up files,
// clear the events and call run(); others start a batch file with run_batch or let the prompt read
// typed keys. Tables pair a line with a check that is called right after it, while the events
// still belong to that line alone. State such as the current folder and the files carries over
// from one line to the next within a test.
TEST_F(Commands, GluedSyntaxAsTheProgramsWriteIt) {
  struct Case {
    const char* cwd;
    const char* line;
    int status;
    std::function<void()> check;
  };
  write("C:\\WINDOWS\\USER.DAT", "hive");
  write("C:\\KOBATRE\\MSDOS.SYS", "[Options]");
  const Case cases[] = {
      {"C:\\WINDOWS", "copy user.dat vuduser3/y >nul", 0,
       [] { EXPECT_EQ(read("C:\\WINDOWS\\VUDUSER3"), "hive"); }},
      {"C:\\", "cd\\kobatre", 0, [] { EXPECT_EQ(fs().current_dir(), "C:\\KOBATRE"); }},
      {"C:\\KOBATRE", "cd..", 0, [] { EXPECT_EQ(fs().current_dir(), "C:\\"); }},
      {"C:\\", "c:\\kobatre\\mouse.com/u >nul", 0,
       [] {
         // Sending the output to nul hides the program's text but not its run and exit events.
         EXPECT_TRUE(machine().mouse_driver_loaded);
         EXPECT_TRUE(has_event("run C:\\KOBATRE\\MOUSE.COM"));
         EXPECT_TRUE(has_event("exit 0 C:\\KOBATRE\\MOUSE.COM"));
       }},
      {"C:\\WINDOWS", "copy c:\\kobatre\\msdos.sys c:\\>nul", 0,
       [] { EXPECT_EQ(read("C:\\MSDOS.SYS"), "[Options]"); }},
      {"C:\\", "echo.", 0, [] { EXPECT_EQ(texts(), std::vector<std::string>{""}); }},
      {"C:\\", "  @echo hello >nul", 0, [] { EXPECT_TRUE(texts().empty()); }},
      {"C:\\", "nosuch/x >nul", 1, [] { EXPECT_TRUE(texts().empty()); }},
      {"C:\\", "nosuch/x", 1,
       [] { EXPECT_EQ(texts(), std::vector<std::string>{"Bad command or file name"}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(fs().change_dir(c.cwd), 0);
    clear_events();
    EXPECT_EQ(run(c.line), c.status);
    c.check();
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().back(),
              "exec " + std::to_string(c.status) + " " + c.cwd + " " + c.line);
    // A redirection holds for its own line only. Were it left in place after ">nul", the output of
    // the next case would vanish.
    EXPECT_EQ(machine().stdout_target.kind, StdoutTarget::Kind::Screen);
  }
}

TEST_F(Commands, BareDriveChange) {
  std::string d = make_temp();
  ASSERT_TRUE(fs().map_drive('D', d));
  EXPECT_EQ(run("d:"), 0);
  EXPECT_EQ(fs().current_drive(), 'D');
  EXPECT_EQ(run("C:"), 0);
  EXPECT_EQ(fs().current_drive(), 'C');
  clear_events();
  // No folder is mapped to Q, so the line fails and the current drive stays as it was.
  EXPECT_EQ(run("q:"), 1);
  EXPECT_EQ(fs().current_drive(), 'C');
  EXPECT_EQ(texts(), std::vector<std::string>{"Invalid drive"});
}

TEST_F(Commands, CopyOverwritesAndDoesNotSeeHiddenOrSystemFiles) {
  ASSERT_EQ(fs().change_dir("C:\\WINDOWS"), 0);
  write("C:\\WINDOWS\\A.DAT", "new");
  write("C:\\WINDOWS\\B.DAT", "old");
  write("C:\\WINDOWS\\H.DAT", "hidden", FA_HIDDEN);
  write("C:\\WINDOWS\\S.DAT", "system", FA_SYSTEM | FA_RDONLY);
  mkdir("C:\\OUT");

  EXPECT_EQ(run("copy a.dat b.dat"), 0);
  EXPECT_EQ(read("C:\\WINDOWS\\B.DAT"), "new");
  EXPECT_EQ(texts().back(), "        1 file(s) copied");

  // A hidden or system file counts as not there even when it is named outright. The message
  // repeats the name as typed, in lower case.
  for (const char* hidden : {"h.dat", "s.dat"}) {
    clear_events();
    EXPECT_EQ(run(std::string("copy ") + hidden + " c:\\out"), 1);
    EXPECT_EQ(texts().front(), std::string("File not found - ") + hidden);
  }

  clear_events();
  // The pattern fits four files, but H.DAT and S.DAT are passed over without an error, so the
  // count is 2 and the status 0.
  EXPECT_EQ(run("copy *.dat c:\\out\\"), 0);
  EXPECT_EQ(read("C:\\OUT\\A.DAT"), "new");
  EXPECT_EQ(read("C:\\OUT\\B.DAT"), "new");
  EXPECT_EQ(read("C:\\OUT\\H.DAT"), "<missing>");
  EXPECT_EQ(read("C:\\OUT\\S.DAT"), "<missing>");
  EXPECT_EQ(texts().back(), "        2 file(s) copied");

  clear_events();
  // The two names differ in case and in path but mean the same file. This has to be noticed before
  // the destination is opened for writing, which would empty the source.
  EXPECT_EQ(run("copy a.dat c:\\windows\\A.DAT"), 1);
  EXPECT_EQ(texts().front(), "File cannot be copied onto itself");
  EXPECT_EQ(read("C:\\WINDOWS\\A.DAT"), "new");
}

TEST_F(Commands, CopyFaultLeavesNoDestination) {
  ASSERT_EQ(fs().change_dir("C:\\WINDOWS"), 0);
  write("C:\\WINDOWS\\USER.DAT", "hive");
  // An older file at the destination shows that a failed copy removes it too, rather than leaving
  // the stale content in place.
  write("C:\\WINDOWS\\VUDUSER3", "stale");
  // The entry is in upper case while the command names the file in lower case; the fault has to
  // match all the same.
  machine().faults.fail_copy_names.insert("USER.DAT");
  EXPECT_EQ(run("copy user.dat vuduser3/y >nul"), 1);
  EXPECT_FALSE(fs().exists("C:\\WINDOWS\\VUDUSER3"));
  EXPECT_EQ(read("C:\\WINDOWS\\USER.DAT"), "hive");
  // Other files still copy.
  write("C:\\WINDOWS\\SYSTEM.DAT", "sys");
  EXPECT_EQ(run("copy system.dat vudsys3/y >nul"), 0);
  EXPECT_EQ(read("C:\\WINDOWS\\VUDSYS3"), "sys");
}

TEST_F(Commands, FileBuiltins) {
  struct Case {
    const char* line;
    int status;
    std::function<void()> check;
  };
  ASSERT_EQ(fs().change_dir("C:\\WINDOWS"), 0);
  write("C:\\WINDOWS\\VUDSYS1", "1");
  write("C:\\WINDOWS\\VUDSYS2", "2", FA_HIDDEN);
  write("C:\\WINDOWS\\RO.TXT", "r", FA_RDONLY);
  write("C:\\WINDOWS\\WIN.INI", "w");
  // The cases share one drive and run in order, so they cannot be moved freely: "attrib ro.txt"
  // lists the attributes set by the case before it, and "rd vudtmp" removes the folder made just
  // above.
  const Case cases[] = {
      {"del vudsys*", 0,
       [] {
         EXPECT_FALSE(fs().exists("C:\\WINDOWS\\VUDSYS1"));
         // The pattern fits this file too, but del passes over it because it is hidden.
         EXPECT_TRUE(fs().exists("C:\\WINDOWS\\VUDSYS2"));
       }},
      {"del ro.txt", 1,
       [] {
         EXPECT_TRUE(fs().exists("C:\\WINDOWS\\RO.TXT"));
         EXPECT_EQ(texts(), std::vector<std::string>{"Access denied - RO.TXT"});
       }},
      {"del nothing.txt", 1, [] { EXPECT_EQ(texts(), std::vector<std::string>{"File not found"}); }},
      {"ren win.ini *.bak", 0,
       [] {
         // The star in the new name stands for the old base name, so WIN.INI becomes WIN.BAK.
         EXPECT_EQ(read("C:\\WINDOWS\\WIN.BAK"), "w");
         EXPECT_FALSE(fs().exists("C:\\WINDOWS\\WIN.INI"));
       }},
      {"attrib -h +r vudsys2", 0, [] { EXPECT_EQ(attr("C:\\WINDOWS\\VUDSYS2") & 0x07, FA_RDONLY); }},
      {"attrib +s +h +a ro.txt", 0,
       [] {
         // The mask 0x27 covers read-only (1), hidden (2), system (4) and archive (0x20).
         // Read-only was set when the file was written and has to survive, since attrib changes
         // only the bits it is given.
         EXPECT_EQ(attr("C:\\WINDOWS\\RO.TXT") & 0x27, FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH);
       }},
      {"attrib ro.txt", 0,
       [] { EXPECT_EQ(texts(), std::vector<std::string>{"A  SHR     C:\\WINDOWS\\RO.TXT"}); }},
      {"md vudtmp\\", 0, [] { EXPECT_TRUE(fs().is_dir("C:\\WINDOWS\\VUDTMP")); }},
      {"rd vudtmp", 0, [] { EXPECT_FALSE(fs().exists("C:\\WINDOWS\\VUDTMP")); }},
      {"rd c:\\windows\\command", 1, [] { EXPECT_TRUE(fs().is_dir("C:\\WINDOWS\\COMMAND")); }},
      {"cd c:\\nowhere", 1, [] { EXPECT_EQ(fs().current_dir(), "C:\\WINDOWS"); }},
      {"cd", 0, [] { EXPECT_EQ(texts(), std::vector<std::string>{"C:\\WINDOWS"}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    clear_events();
    EXPECT_EQ(run(c.line), c.status);
    c.check();
  }
}

TEST_F(Commands, Gb2312NamesPassThrough) {
  // Written straight into the host folder, where names are UTF-8. The copy command then has to
  // find it by its name as DOS sees it, and the result is read back through its short name.
  std::ofstream(std::filesystem::path(root_) / u8"vornale管理系统.pif") << "pif";
  EXPECT_EQ(run("copy vornale管理系统.pif c:\\kobatre>nul"), 0);
  EXPECT_EQ(read("C:\\KOBATRE\\VORNAL~1.PIF"), "pif");
  EXPECT_EQ(run("md c:\\kobatre\\启动"), 0);
  EXPECT_EQ(run("cd c:\\kobatre\\启动"), 0);
  EXPECT_EQ(fs().current_dir(), "C:\\KOBATRE\\启动");
  // The transcript holds UTF-8.
  EXPECT_EQ(events().back(), reinterpret_cast<const char*>(u8"exec 0 C:\\ cd c:\\kobatre\\启动"));
}

TEST_F(Commands, RedirectionToAFile) {
  EXPECT_EQ(run("echo first>out.txt"), 0);
  // The blank before ">>" belongs to the redirection, not to the text, so the file gets "second"
  // without a trailing blank.
  EXPECT_EQ(run("echo second >> out.txt"), 0);
  EXPECT_EQ(read("C:\\OUT.TXT"), "first\r\nsecond\r\n");
  // A single ">" starts the file anew, which drops the first two lines. The error message goes to
  // standard output, so it lands in the file.
  EXPECT_EQ(run("nosuch >out.txt"), 1);
  EXPECT_EQ(run("echo again>>out.txt"), 0);
  EXPECT_EQ(read("C:\\OUT.TXT"), "Bad command or file name\r\nagain\r\n");
  // Redirected output leaves no text events, not even for the error message.
  EXPECT_TRUE(texts().empty());
}

TEST_F(Commands, ProgramLookup) {
  // The files share one base name, so each case shows which one wins. In the current folder "tool"
  // takes .COM before .EXE, and a typed extension picks that file. From C:\, which has no such
  // file, the search goes on through PATH and finds the .BAT in C:\WINDOWS.
  write("C:\\KOBATRE\\TOOL.COM", program_marker("scandisk"));
  write("C:\\KOBATRE\\TOOL.EXE", program_marker("mouse"));
  write("C:\\WINDOWS\\TOOL.BAT", "@echo from path\r\n");
  write("C:\\KOBATRE\\PLAIN.EXE", "MZ not a marker");
  struct Case {
    const char* cwd;
    const char* line;
    const char* first_event;
  };
  const Case cases[] = {
      {"C:\\KOBATRE", "tool", "run C:\\KOBATRE\\TOOL.COM"},
      {"C:\\KOBATRE", "tool.exe", "run C:\\KOBATRE\\TOOL.EXE"},
      {"C:\\", "tool", "text from path"},
      {"C:\\", "SCANDISK /autofix", "run C:\\WINDOWS\\COMMAND\\SCANDISK.EXE"},
      {"C:\\", "c:\\windows\\command\\deltree.exe /y nothing", "run C:\\WINDOWS\\COMMAND\\DELTREE.EXE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(fs().change_dir(c.cwd), 0);
    clear_events();
    EXPECT_EQ(run(c.line), 0);
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().front(), c.first_event);
  }
  ASSERT_EQ(fs().change_dir("C:\\KOBATRE"), 0);
  clear_events();
  // The file is found, but its content is not a marker that names a program. That gives an error
  // event and status 1 instead of a run event.
  EXPECT_EQ(run("plain"), 1);
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().front().rfind("error ", 0), 0u) << events().front();
  EXPECT_EQ(run("tool.txt"), 1);
}

// "%TARGET%%1" is read as the variable followed by the first argument, so it becomes vudx + 7 =
// vudx7, and "%%" becomes a single percent sign. The exec events show the lines after this
// replacement. The unknown command fails with 1, yet the batch goes on and itself returns 0. Its
// last line has no line end and is still run.
TEST_F(Commands, BatchFileCarriesFolderChangesAndGoesOnAfterErrors) {
  write("C:\\WINDOWS\\USER.DAT", "hive");
  machine().env.set("TARGET", "vudx");
  write("C:\\SETUP.BAT",
        "@echo off\r\n"
        "cd\\windows\r\n"
        "copy user.dat %TARGET%%1 >nul\r\n"
        "nosuch\r\n"
        "@echo 100%% %0\r\n"
        "rem done");
  EXPECT_EQ(shell().run_batch("C:\\SETUP.BAT", {"7"}), 0);
  EXPECT_EQ(read("C:\\WINDOWS\\VUDX7"), "hive");
  EXPECT_EQ(fs().current_dir(), "C:\\WINDOWS");
  const std::vector<std::string> expected = {
      "exec 0 C:\\ @echo off",
      "exec 0 C:\\ cd\\windows",
      "exec 0 C:\\WINDOWS copy user.dat vudx7 >nul",
      "text Bad command or file name",
      "exec 1 C:\\WINDOWS nosuch",
      "text 100% C:\\SETUP.BAT",
      "exec 0 C:\\WINDOWS @echo 100% C:\\SETUP.BAT",
      "exec 0 C:\\WINDOWS rem done",
  };
  EXPECT_EQ(events(), expected);
}

// The first condition is false, so nothing is skipped there; the second is true, because this
// drive has no USER.DAT; the third jumps over "not skipped". INNER.BAT is started twice: "call"
// comes back to the next line, while the plain name hands control over for good, so "never" is not
// printed.
TEST_F(Commands, BatchControlFlow) {
  write("C:\\FLOW.BAT",
        "@if exist c:\\windows\\none.txt goto skip\r\n"
        "@if not exist c:\\windows\\user.dat echo no hive\r\n"
        "@if \"%1\"==\"go\" goto skip\r\n"
        "@echo not skipped\r\n"
        ":skip\r\n"
        "@call c:\\inner.bat\r\n"
        "@c:\\inner.bat\r\n"
        "@echo never\r\n");
  write("C:\\INNER.BAT", "@echo inner\r\n");
  EXPECT_EQ(shell().run_batch("C:\\FLOW.BAT", {"go"}), 0);
  EXPECT_EQ(texts(), (std::vector<std::string>{"no hive", "inner", "inner"}));
}

TEST_F(Commands, HiddenBatchAndProgramInHiddenFolderRunFromThePrompt) {
  ASSERT_EQ(fs().set_attr("C:\\KOBATRE", FA_HIDDEN | FA_RDONLY), 0);
  ASSERT_EQ(fs().change_dir("C:\\KOBATRE"), 0);
  // The batch file a program leaves behind with "_" and Enter in the ring.
  write("C:\\KOBATRE\\_.BAT",
        "@ cls \r\n@ cd \r\n@  scandisk /autofix/mono/nosave\r\n@ cd C:\\KOBATRE\r\n@  ",
        FA_HIDDEN);
  // The backspace takes back the x, so the prompt runs "_". With the next two calls this makes 4 +
  // 8 + 2 = 14 keys, which still fit in the keyboard ring.
  type("x\b_\r");
  type("mouse/0\r");
  // These keys have no Enter after them: they are taken from the ring, but no line is run and no
  // event is left.
  type("ab");
  // Set beforehand so that "mouse/0" has a driver to remove; the flag checked below would
  // otherwise prove nothing.
  machine().mouse_driver_loaded = true;
  shell().type_ring_at_prompt();
  EXPECT_EQ(machine().bda.ring_count(), 0);
  EXPECT_FALSE(machine().mouse_driver_loaded);
  // The lines of the batch come before the exec event of "_" itself, which is logged once the
  // batch has ended. Trailing blanks are dropped from the batch lines, and the last one, "@" with
  // blanks only, leaves no event.
  const std::vector<std::string> expected = {
      "exec 0 C:\\KOBATRE @ cls",
      "text C:\\KOBATRE",
      "exec 0 C:\\KOBATRE @ cd",
      "run C:\\WINDOWS\\COMMAND\\SCANDISK.EXE",
      "text ScanDisk /autofix/mono/nosave",
      "exit 0 C:\\WINDOWS\\COMMAND\\SCANDISK.EXE",
      "exec 0 C:\\KOBATRE @  scandisk /autofix/mono/nosave",
      "exec 0 C:\\KOBATRE @ cd C:\\KOBATRE",
      "exec 0 C:\\KOBATRE _",
      "run C:\\KOBATRE\\MOUSE.COM",
      "text Mouse driver removed",
      "exit 0 C:\\KOBATRE\\MOUSE.COM",
      "exec 0 C:\\KOBATRE mouse/0",
  };
  EXPECT_EQ(events(), expected);
}

}  // namespace
}  // namespace pc::shell_test
