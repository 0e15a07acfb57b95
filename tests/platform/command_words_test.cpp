// How copy, del and deltree take their switches: a known one anywhere on the
// line, an unknown one refused before anything else, no names refused.
#include "tests/platform/shell_fixture.h"

namespace pc::shell_test {
namespace {

TEST_F(ShellDrive, SimpleSwitchesAreCheckedBeforeTheNames) {
  struct Case {
    const char* line;
    int status;
    const char* text;  // the first line said, "" for none
    bool file_left;    // C:\A.TXT afterwards
  };
  const Case cases[] = {
      {"del /Q a.txt", 0, "", false},
      {"del a.txt /x", 1, "Invalid switch - /x", true},
      {"del /x", 1, "Invalid switch - /x", true},
      {"del /p", 1, "Required parameter missing", true},
      {"copy /z a.txt b.txt", 1, "Invalid switch - /z", true},
      {"copy /-Y /v", 1, "Required parameter missing", true},
      {"C:\\WINDOWS\\COMMAND\\DELTREE a.txt /Y", 0, "Deleting C:\\A.TXT...", false},
      {"C:\\WINDOWS\\COMMAND\\DELTREE /s a.txt", 1, "Invalid switch - /s", true},
      {"C:\\WINDOWS\\COMMAND\\DELTREE /y", 1, "Required parameter missing", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    write("C:\\A.TXT", "a");
    clear_events();
    EXPECT_EQ(run(c.line), c.status);
    const std::vector<std::string> said = texts();
    EXPECT_EQ(said.empty() ? "" : said.front(), c.text);
    EXPECT_EQ(read("C:\\A.TXT") == "a", c.file_left);
    EXPECT_EQ(read("C:\\B.TXT"), "<missing>");
  }
}

}  // namespace
}  // namespace pc::shell_test
