// The Windows tool stand-ins as the programs run them: xcopy, deltree,
// scandisk and the mouse driver program.
#include "tests/platform/shell_fixture.h"

namespace pc::shell_test {
namespace {

class Tools : public ShellDrive {
 protected:
  void SetUp() override {
    ShellDrive::SetUp();
    // A system folder with a file, a subfolder with a file, an empty
    // subfolder and a hidden file.
    mkdir("C:\\KOBATRE\\WIN982");
    write("C:\\KOBATRE\\WIN982\\WIN.INI", "win");
    mkdir("C:\\KOBATRE\\WIN982\\VUDSTAR");
    write("C:\\KOBATRE\\WIN982\\VUDSTAR\\LINK.PIF", "pif");
    mkdir("C:\\KOBATRE\\WIN982\\VUDREC");
    write("C:\\KOBATRE\\WIN982\\SECRET.DAT", "s", FA_HIDDEN);
    ASSERT_EQ(fs().change_dir("C:\\KOBATRE"), 0);
  }
};

TEST_F(Tools, XcopyFolderTrees) {
  struct Case {
    const char* line;
    int status;
    bool empty_folder_copied;
    bool hidden_copied;
  };
  // The switches decide what goes along: /e makes the empty VUDREC where /s leaves it out, and
  // SECRET.DAT is copied with /h.
  const Case cases[] = {
      {"C:\\WINDOWS\\command\\xcopy win982 win983/i/e>nul", 0, true, false},
      {"C:\\WINDOWS\\command\\xcopy win982 c:\\kobatre\\win983\\/s>nul", 0, false, false},
      {"C:\\WINDOWS\\command\\xcopy win982 win983 /i /e /h /q", 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run(c.line), c.status);
    EXPECT_EQ(read("C:\\KOBATRE\\WIN983\\WIN.INI"), "win");
    EXPECT_EQ(read("C:\\KOBATRE\\WIN983\\VUDSTAR\\LINK.PIF"), "pif");
    EXPECT_EQ(fs().is_dir("C:\\KOBATRE\\WIN983\\VUDREC"), c.empty_folder_copied);
    EXPECT_EQ(fs().exists("C:\\KOBATRE\\WIN983\\SECRET.DAT"), c.hidden_copied);
    if (c.hidden_copied) {
      // Masked, so other attribute bits on the copy do not matter.
      EXPECT_EQ(attr("C:\\KOBATRE\\WIN983\\SECRET.DAT") & FA_HIDDEN, FA_HIDDEN);
    }
    // The rows share the target win983. It must be gone before the next row, or a file left from
    // this one would pass for a fresh copy.
    ASSERT_EQ(run("C:\\WINDOWS\\command\\deltree /y win983 >nul"), 0);
    ASSERT_FALSE(fs().exists("C:\\KOBATRE\\WIN983"));
  }
}

// Code 1 means that nothing was found to copy, 4 that the call itself cannot work. A missing
// folder before a wildcard gives 4, but a single missing name gives 1.
TEST_F(Tools, XcopyExitCodes) {
  mkdir("C:\\KOBATRE\\OUT");
  struct Case {
    const char* name;
    const char* args;
    int code;
  };
  const Case cases[] = {
      {"copied", "win982\\win.ini out", 0},
      {"nothing matches", "win982\\*.zzz out", 1},
      {"hidden file without /h", "win982\\secret.dat out", 1},
      {"source folder missing", "nowhere\\*.* out", 4},
      {"no arguments", "", 4},
      {"unknown switch", "win982 out /z", 4},
      {"onto itself", "win982\\win.ini win982", 4},
      // Reported before the destination, which is then not asked about.
      {"single source missing", "mydocu~1 c:\\kobatre\\win981\\vudmyd/i/e", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(std::string("C:\\WINDOWS\\command\\xcopy ") + c.args + " >nul"), c.code);
  }
  EXPECT_EQ(read("C:\\KOBATRE\\OUT\\WIN.INI"), "win");
  // The run that failed on its source must not have made the destination folder either.
  EXPECT_FALSE(machine().fs.exists("C:\\KOBATRE\\WIN981\\VUDMYD"));
}

TEST_F(Tools, XcopyNeedsItsModule) {
  // The module file is looked for when the tool runs. Without it xcopy stops with code 4 before it
  // makes the target folder.
  ASSERT_EQ(fs().remove_file("C:\\WINDOWS\\COMMAND\\XCOPY32.MOD"), 0);
  EXPECT_EQ(run("C:\\WINDOWS\\command\\xcopy win982 win983/i/e"), 4);
  EXPECT_FALSE(fs().exists("C:\\KOBATRE\\WIN983"));
  EXPECT_EQ(texts(), std::vector<std::string>{"Cannot find xcopy32.mod"});
  // The exit event gives the full path in upper case with its extension, though the line was typed
  // in lower case without one.
  EXPECT_TRUE(has_event("exit 4 C:\\WINDOWS\\COMMAND\\XCOPY.EXE"));
}

TEST_F(Tools, XcopyWriteErrors) {
  // WIN.INI fails before the copy reaches VUDSTAR. Without /c the run ends there, so LINK.PIF is
  // not copied either.
  machine().faults.fail_copy_names.insert("WIN.INI");
  EXPECT_EQ(run("C:\\WINDOWS\\command\\xcopy win982 win983/i/e>nul"), 5);
  EXPECT_FALSE(fs().exists("C:\\KOBATRE\\WIN983\\WIN.INI"));
  EXPECT_FALSE(fs().exists("C:\\KOBATRE\\WIN983\\VUDSTAR\\LINK.PIF"));
  // /c goes on past the failing file.
  EXPECT_EQ(run("C:\\WINDOWS\\command\\xcopy win982 win984/i/e/c>nul"), 5);
  EXPECT_FALSE(fs().exists("C:\\KOBATRE\\WIN984\\WIN.INI"));
  EXPECT_EQ(read("C:\\KOBATRE\\WIN984\\VUDSTAR\\LINK.PIF"), "pif");

  // The name fault is taken away first, so that the code 5 below comes from the full disk alone.
  machine().faults.fail_copy_names.clear();
  machine().faults.disk_full = true;
  EXPECT_EQ(run("C:\\WINDOWS\\command\\xcopy win982 win985/i/e>nul"), 5);
}

TEST_F(Tools, DeltreeRemovesHiddenReadOnlyFilesAndFolders) {
  // The pattern vud*.* has no path, so it is matched in the current folder.
  ASSERT_EQ(fs().change_dir("C:\\WINDOWS"), 0);
  write("C:\\WINDOWS\\VUDSYS3", "s", FA_RDONLY | FA_HIDDEN | FA_SYSTEM);
  write("C:\\WINDOWS\\VUDUSER3", "u", FA_RDONLY | FA_HIDDEN);
  mkdir("C:\\WINDOWS\\VUDDIR");
  write("C:\\WINDOWS\\VUDDIR\\INNER.TXT", "i", FA_RDONLY);
  ASSERT_EQ(fs().set_attr("C:\\WINDOWS\\VUDDIR", FA_DIREC | FA_HIDDEN | FA_RDONLY), 0);
  // Does not match the pattern and must survive.
  write("C:\\WINDOWS\\WIN.INI", "w");

  EXPECT_EQ(run("C:\\WINDOWS\\command\\deltree /y vud*.* >nul"), 0);
  EXPECT_FALSE(fs().exists("C:\\WINDOWS\\VUDSYS3"));
  EXPECT_FALSE(fs().exists("C:\\WINDOWS\\VUDUSER3"));
  EXPECT_FALSE(fs().exists("C:\\WINDOWS\\VUDDIR"));
  EXPECT_TRUE(fs().exists("C:\\WINDOWS\\WIN.INI"));
  EXPECT_TRUE(texts().empty());

  // A name that matches nothing is no error.
  EXPECT_EQ(run("C:\\WINDOWS\\command\\deltree /y c:\\autoexec.bat"), 0);
}

// A refusal also ends with code 0, so the status does not tell whether the folder went. The key
// pressed is echoed at the end of the prompt's text event.
TEST_F(Tools, DeltreeAsksWithoutY) {
  mkdir("C:\\KOBATRE\\KEEP");
  mkdir("C:\\KOBATRE\\GONE");
  type("n");
  EXPECT_EQ(run("C:\\WINDOWS\\command\\deltree keep"), 0);
  EXPECT_TRUE(fs().is_dir("C:\\KOBATRE\\KEEP"));
  type("y");
  EXPECT_EQ(run("C:\\WINDOWS\\command\\deltree gone"), 0);
  EXPECT_FALSE(fs().exists("C:\\KOBATRE\\GONE"));
  EXPECT_TRUE(has_event("text Delete directory \"C:\\KOBATRE\\GONE\" and all its subdirectories? [yn] y"));
  EXPECT_TRUE(has_event("text Deleting C:\\KOBATRE\\GONE..."));
}

TEST_F(Tools, MouseDriverAndScandisk) {
  // The same marker under another file name: the content of the file, not its name, decides which
  // program runs.
  write("C:\\KOBATRE\\MYMOUSE.EXE", program_marker("mouse"));
  EXPECT_EQ(run("c:\\kobatre\\mouse.com/u >nul"), 0);
  EXPECT_TRUE(machine().mouse_driver_loaded);
  EXPECT_EQ(run("mymouse /0"), 0);
  EXPECT_FALSE(machine().mouse_driver_loaded);
  // Drops the events of the mouse runs, so that texts() below holds the ScanDisk line alone.
  clear_events();
  EXPECT_EQ(run("scandisk /autofix/mono/nosave"), 0);
  EXPECT_EQ(texts(), std::vector<std::string>{"ScanDisk /autofix/mono/nosave"});
}

}  // namespace
}  // namespace pc::shell_test
