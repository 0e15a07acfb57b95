// The interpreter where batch files lean on what DOS 7 does: copy's '+'
// joins and its text and binary modes, "if exist folder\nul", and del's
// question before it empties a folder.
#include <functional>

#include "tests/platform/shell_fixture.h"

namespace pc::shell_test {
namespace {

using Dos7 = ShellDrive;

// Gives the shell copy, if exist and del commands and checks the printed texts together with the
// files they leave. Dos7 is just another name for ShellDrive, so the tests create their own files.
// The copy and del tables run on one drive from case to case, which is why their loops restore the
// files before the command runs. The if exist test goes through run_batch, the others through
// single command lines.
TEST_F(Dos7, CopyJoinsAndItsTextAndBinaryModes) {
  struct Case {
    const char* line;
    int status;
    const char* target;    // the file the copy makes
    std::string expected;  // its bytes afterwards
    std::vector<std::string> texts;
  };
  // A text file holds what comes before its first Ctrl+Z.
  const std::string a = std::string("one\r\n\x1A") + "junk", b = "two\r\n";
  // A join is in text mode by default: sources are cut at their first Ctrl+Z and one is added at
  // the end of the target. A switch holds for the file before it and for those after it, until
  // another switch. So "a.txt /b + b.txt /a c.txt" takes all 10 bytes of A.TXT, the 5 of B.TXT and
  // then adds the mark, 16 in all. A /b after the target only leaves out the final mark; A.TXT is
  // still cut to "one".
  const Case cases[] = {
      {"copy a.txt+b.txt c.txt", 0, "C:\\C.TXT", "one\r\ntwo\r\n\x1A",
       {"A.TXT", "B.TXT", "        1 file(s) copied"}},
      {"copy a.txt + b.txt c.txt", 0, "C:\\C.TXT", "one\r\ntwo\r\n\x1A",
       {"A.TXT", "B.TXT", "        1 file(s) copied"}},
      {"copy a.txt+ b.txt c.txt /b", 0, "C:\\C.TXT", "one\r\ntwo\r\n",
       {"A.TXT", "B.TXT", "        1 file(s) copied"}},
      {"copy /b a.txt+b.txt c.txt", 0, "C:\\C.TXT", a + b, {"A.TXT", "B.TXT", "        1 file(s) copied"}},
      {"copy a.txt /b + b.txt /a c.txt", 0, "C:\\C.TXT", a + b + "\x1A",
       {"A.TXT", "B.TXT", "        1 file(s) copied"}},
      {"copy *.txt all.dat", 0, "C:\\ALL.DAT", "one\r\ntwo\r\n\x1A",
       {"A.TXT", "B.TXT", "        1 file(s) copied"}},
      {"copy *.txt all.dat /b", 0, "C:\\ALL.DAT", "one\r\ntwo\r\n",
       {"A.TXT", "B.TXT", "        1 file(s) copied"}},
      {"copy a.txt+b.txt", 0, "C:\\A.TXT", "one\r\ntwo\r\n\x1A",
       {"A.TXT", "B.TXT", "        1 file(s) copied"}},
      {"copy a.txt+b.txt c:\\out", 0, "C:\\OUT\\A.TXT", "one\r\ntwo\r\n\x1A",
       {"A.TXT", "B.TXT", "        1 file(s) copied"}},
      {"copy a.txt+nothing.txt c.txt", 0, "C:\\C.TXT", "one\r\n\x1A", {"A.TXT", "        1 file(s) copied"}},
      // A copy of one file is binary unless a switch says otherwise.
      {"copy a.txt c.txt", 0, "C:\\C.TXT", a, {"        1 file(s) copied"}},
      {"copy a.txt /a c.txt", 0, "C:\\C.TXT", "one\r\n\x1A", {"        1 file(s) copied"}},
      {"copy a.txt c.txt /a", 0, "C:\\C.TXT", a + "\x1A", {"        1 file(s) copied"}},
      {"copy nothing.txt+none.txt c.txt", 1, "C:\\C.TXT", "<missing>",
       {"File not found - nothing.txt", "        0 file(s) copied"}},
      {"copy a.txt /x c.txt", 1, "C:\\C.TXT", "<missing>", {"Invalid switch - /x"}},
      {"copy a.txt b.txt c.txt", 1, "C:\\C.TXT", "<missing>", {"Too many parameters - c.txt"}},
  };
  // With a folder as target, the joined file takes the name of the first source, A.TXT.
  mkdir("C:\\OUT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The join without a target writes over A.TXT, so the sources are made anew for each case.
    write("C:\\A.TXT", a);
    write("C:\\B.TXT", b);
    // A C.TXT left from the case before would be taken in by *.txt, and would spoil the cases that
    // expect no target.
    fs().remove_file("C:\\C.TXT");
    fs().remove_file("C:\\ALL.DAT");
    fs().remove_file("C:\\OUT\\A.TXT");
    clear_events();
    EXPECT_EQ(run(c.line), c.status);
    EXPECT_EQ(read(c.target), c.expected);
    EXPECT_EQ(texts(), c.texts);
  }
}

TEST_F(Dos7, IfExistNulTellsAFolderFromAFile) {
  mkdir("C:\\SUB");
  write("C:\\FILE.TXT", "x");
  // The @ keeps the commands themselves out of the texts. NUL is found in any folder that exists,
  // so file.txt\nul and nosuch\nul fail the test, and a bare nul stands for the current folder.
  write("C:\\TEST.BAT",
        "@if exist sub\\nul echo sub is a folder\r\n"
        "@if exist c:\\sub\\nul echo c:\\sub is a folder\r\n"
        "@if exist file.txt\\nul echo file.txt is a folder\r\n"
        "@if exist nosuch\\nul echo nosuch is a folder\r\n"
        "@if not exist nosuch\\nul echo nosuch is none\r\n"
        "@if exist nul echo the current folder\r\n"
        "@if exist file.txt echo file.txt is there\r\n");
  EXPECT_EQ(shell().run_batch("C:\\TEST.BAT", {}), 0);
  EXPECT_EQ(texts(), (std::vector<std::string>{"sub is a folder", "c:\\sub is a folder", "nosuch is none",
                                               "the current folder", "file.txt is there"}));
}

TEST_F(Dos7, DelAsksBeforeItEmptiesAFolder) {
  struct Case {
    const char* cwd;
    const char* line;
    const char* keys;  // the answers typed
    bool deleted;      // the files of C:\SUB are gone
    std::vector<std::string> texts;
  };
  const std::vector<std::string> asked_yes = {"All files in directory will be deleted!",
                                              "Are you sure (Y/N)?y"};
  const std::vector<std::string> asked_no = {"All files in directory will be deleted!",
                                             "Are you sure (Y/N)?n"};
  const Case cases[] = {
      {"C:\\", "del sub", "y\r", true, asked_yes},
      {"C:\\", "del c:\\sub\\", "Y\r", true,
       {"All files in directory will be deleted!", "Are you sure (Y/N)?Y"}},
      {"C:\\", "del sub", "n\r", false, asked_no},
      {"C:\\SUB", "del *.*", "y\r", true, asked_yes},
      {"C:\\", "del sub\\????????.???", "y\r", true, asked_yes},
      {"C:\\", "del sub\\*.*", "maybe\r n \r", false,
       {"All files in directory will be deleted!", "Are you sure (Y/N)?maybe", "Are you sure (Y/N)? n "}},
      {"C:\\", "del sub\\*.*", "\x03", false,
       {"All files in directory will be deleted!", "Are you sure (Y/N)?^C"}},
      {"C:\\", "del sub\\*.*>nul", "y\r", true, {}},
      // A pattern that does not take every name is not asked about.
      {"C:\\", "del sub\\*.txt", "", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    mkdir("C:\\SUB");
    write("C:\\SUB\\A.TXT", "a");
    write("C:\\SUB\\B.TXT", "b");
    ASSERT_EQ(fs().change_dir(c.cwd), 0);
    // Typed ahead, because run returns only when the command is done and the answer has to be
    // waiting by then.
    type(c.keys);
    clear_events();
    // A refusal is no failure: the status is 0 for n and Ctrl+C as well.
    EXPECT_EQ(run(c.line), 0);
    EXPECT_EQ(fs().exists("C:\\SUB\\A.TXT"), !c.deleted);
    EXPECT_EQ(fs().exists("C:\\SUB\\B.TXT"), !c.deleted);
    EXPECT_TRUE(fs().is_dir("C:\\SUB"));
    EXPECT_EQ(texts(), c.texts);
    // No key may be left over, or it would answer the question of the next case.
    EXPECT_EQ(machine().bda.ring_count(), 0);
    // One case makes C:\SUB the current folder, so step out of it before it is removed.
    ASSERT_EQ(fs().change_dir("C:\\"), 0);
    run("deltree /y c:\\sub >nul");
  }
}

}  // namespace
}  // namespace pc::shell_test
