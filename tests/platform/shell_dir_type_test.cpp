// dir and type at the prompt: a folder's entries with short names, sizes and
// the totals, /a, /s and /b, the long names of a DOS window, and a text file
// typed up to its Ctrl+Z.
#include <fstream>

#include "tests/platform/shell_fixture.h"

namespace pc::shell_test {
namespace {

// Runs dir and type lines through the shell and compares their status and printed texts with
// literal listings. SetUp builds C:\T with plain, hidden and long-named files and a subfolder,
// then makes it the current folder, so that bare patterns resolve there. The dir test reads the
// output through listing(), which blanks out what differs from run to run; the type test reads
// texts() directly. Events are cleared before each table case, so a case sees its own output only.
class DirType : public ShellDrive {
 protected:
  void SetUp() override {
    ShellDrive::SetUp();
    mkdir("C:\\T");
    write("C:\\T\\A.TXT", "hello");
    // Long enough to need the thousands comma, 1,234 in the listings.
    write("C:\\T\\BIG.DAT", std::string(1234, 'x'));
    // Absent from a plain dir; the cases with /a:h and /a-d bring it out.
    write("C:\\T\\H.SYS", "hid", FA_HIDDEN | FA_SYSTEM);
    // Written on the host side, under a name that is not 8.3, so that the shell has to show it as
    // LONGNA~1.TXT outside a DOS window.
    std::ofstream(std::filesystem::path(root_) / "T" / "Long Name.txt") << "ln";
    mkdir("C:\\T\\SUB");
    write("C:\\T\\SUB\\S.TXT", "sub");
    ASSERT_EQ(fs().change_dir("C:\\T"), 0);
  }

  // The texts with each date and time (columns 28 to 42 of an entry line)
  // as <date> and the free bytes, which are the host's, as N.
  static std::vector<std::string> listing() {
    std::vector<std::string> out;
    for (std::string t : texts()) {
      // The length test comes first because it guards the indexing after it. A date such as
      // 01-02-99 starts at column 28, which puts its dashes at 30 and 33 and the colon of the time
      // at 39; date and time take 15 characters together.
      if (t.size() >= 43 && t[30] == '-' && t[33] == '-' && t[39] == ':') t.replace(28, 15, "<date>");
      const std::size_t free = t.find(" bytes free");
      if (free != std::string::npos) {
        // Walks back over digits, commas and padding to the end of "dir(s)", so the width of the
        // number does not matter. If nothing else stood before it, npos + 1 would wrap to 0, the
        // start of the text.
        std::size_t start = t.find_last_not_of("0123456789, ", free - 1) + 1;
        t.replace(start, free - start, " N");
      }
      out.push_back(t);
    }
    return out;
  }
};

TEST_F(DirType, DirListsAsDosDoes) {
  struct Case {
    const char* line;
    bool in_windows;
    int status;
    std::vector<std::string> texts;
  };
  const std::vector<std::string> head = {"", " Volume in drive C has no label", " Directory of C:\\T", ""};
  auto with_head = [&head](std::vector<std::string> body) {
    body.insert(body.begin(), head.begin(), head.end());
    return body;
  };
  // In the first case the sizes add up as 5 + 1234 + 2 = 1,241, and the three folders are ".",
  // ".." and SUB. /b drops the two dot entries. With /s the totals come per folder and once more
  // at the end.
  const Case cases[] = {
      {"dir", false, 0,
       with_head({".              <DIR>        <date>", "..             <DIR>        <date>",
                  "A        TXT             5  <date>", "BIG      DAT         1,234  <date>",
                  "LONGNA~1 TXT             2  <date>", "SUB            <DIR>        <date>",
                  "         3 file(s)          1,241 bytes", "         3 dir(s) N bytes free"})},
      {"dir /a:h", false, 0,
       with_head({"H        SYS             3  <date>", "         1 file(s)              3 bytes",
                  "         0 dir(s) N bytes free"})},
      {"dir c:\\t\\*.txt /a", true, 0,
       with_head({"A        TXT             5  <date> A.TXT", "LONGNA~1 TXT             2  <date> Long Name.txt",
                  "         2 file(s)              7 bytes", "         0 dir(s) N bytes free"})},
      {"dir big", false, 0,
       with_head({"BIG      DAT         1,234  <date>", "         1 file(s)          1,234 bytes",
                  "         0 dir(s) N bytes free"})},
      {"dir /b", false, 0, {"A.TXT", "BIG.DAT", "LONGNA~1.TXT", "SUB"}},
      {"dir /b /a-d", true, 0, {"A.TXT", "BIG.DAT", "H.SYS", "Long Name.txt"}},
      {"dir /s /b *.txt", false, 0, {"C:\\T\\A.TXT", "C:\\T\\LONGNA~1.TXT", "C:\\T\\SUB\\S.TXT"}},
      {"dir /s *.txt", false, 0,
       {"", " Volume in drive C has no label", "", " Directory of C:\\T", "",
        "A        TXT             5  <date>", "LONGNA~1 TXT             2  <date>",
        "         2 file(s)              7 bytes", "", " Directory of C:\\T\\SUB", "",
        "S        TXT             3  <date>", "         1 file(s)              3 bytes", "",
        "Total files listed:", "         3 file(s)             10 bytes", "         0 dir(s) N bytes free"}},
      {"dir nothing.txt", false, 1, with_head({"File not found"})},
      {"dir c:\\nowhere\\*.*", false, 1, {"Path not found"}},
      {"dir /w", false, 1, {"Invalid switch - /w"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // windir is what tells the shell that it runs in a DOS window. It has to be set or unset for
    // each case, since the value would otherwise carry over from the case before.
    if (c.in_windows)
      machine().env.set("windir", "C:\\WINDOWS");
    else
      machine().env.unset("windir");
    clear_events();
    EXPECT_EQ(run(c.line), c.status);
    EXPECT_EQ(listing(), c.texts);
  }
}

TEST_F(DirType, TypeShowsATextFileUpToItsEndMark) {
  struct Case {
    const char* line;
    int status;
    std::vector<std::string> texts;
  };
  // The escape ends after \x1A because h is no hex digit; a word starting with a to f would be
  // swallowed into it.
  write("C:\\T\\NOTE.TXT", "first line\r\nsecond line\r\nlast\x1Ahidden after the mark");
  write("C:\\T\\HIDDEN.TXT", "seen anyway\r\n", FA_HIDDEN);
  // type takes no wildcards: *.txt is reported as not found although several files match. A hidden
  // file is typed when it is named.
  const Case cases[] = {
      {"type note.txt", 0, {"first line", "second line", "last"}},
      {"type c:\\t\\hidden.txt", 0, {"seen anyway"}},
      {"type nothing.txt", 1, {"File not found - nothing.txt"}},
      {"type *.txt", 1, {"File not found - *.txt"}},
      {"type sub", 1, {"Access denied - sub"}},
      {"type", 1, {"Required parameter missing"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    clear_events();
    EXPECT_EQ(run(c.line), c.status);
    EXPECT_EQ(texts(), c.texts);
  }
  // The file shows what texts() cannot: no line end and no Ctrl+Z is added after "last".
  run("type note.txt >copy.txt");
  EXPECT_EQ(read("C:\\T\\COPY.TXT"), "first line\r\nsecond line\r\nlast");
}

}  // namespace
}  // namespace pc::shell_test
