// The installer's folder-copy command: the pieces it is built from, and the
// pieces and folders that are refused whole instead of cut. The /y lets no
// file left in a destination stop the copy on a question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/routines.h"
#include "setup/product_copy.h"

namespace {

TEST(XcopyCommand, BuiltOrRefusedWhole) {
  struct Case {
    const char* folder;
    const char* source;
    const char* destination;
    const char* digit;
    const char* command;  // "" when refused
  };
  const std::string s28(28, 's'), s29(29, 's'), d23(23, 'd'), d24(24, 'd'), d25(25, 'd'), d29(29, 'd');
  const char* longest = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH";  // 29 characters
  // 99 characters, the most the buffer holds.
  const std::string widest = "C:\\W\\command\\xcopy " + s28 + " c:\\kobatre\\win981\\" + d23 + "/i/e/y>nul";
  const Case cases[] = {
      {"C:\\WINDOWS", "win980 ", "", "0", "C:\\WINDOWS\\command\\xcopy win980  c:\\kobatre\\win980\\/i/e/y>nul"},
      {"C:\\WINDOWS", "startm~1", "vudstar", "1",
       "C:\\WINDOWS\\command\\xcopy startm~1 c:\\kobatre\\win981\\vudstar/i/e/y>nul"},
      {longest, "mydocu~1", "vudmyd", "1",
       "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\command\\xcopy mydocu~1 c:\\kobatre\\win981\\vudmyd/i/e/y>nul"},
      {"C:\\W", s28.c_str(), d23.c_str(), "1", widest.c_str()},
      {"C:\\W", s28.c_str(), d24.c_str(), "1", ""},
      {"C:\\W", "s", "d", "123", "C:\\W\\command\\xcopy s c:\\kobatre\\win98123\\d/i/e/y>nul"},
      {"C:\\W", s29.c_str(), "vudstar", "1", ""},
      {"C:\\W", "startm~1", d29.c_str(), "1", ""},
      {"C:\\W", "startm~1", "vudstar", "1234", ""},
      {"C:\\W", "", "vudstar", "1", ""},
      {longest, s28.c_str(), d25.c_str(), "1", ""},
  };
  set_common_program(Program::Installer);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " / " + c.destination + " / " + c.digit);
    ASSERT_EQ(take_windows_folder(c.folder), 1);
    std::memset(xcopy_command, 'x', sizeof xcopy_command);
    EXPECT_EQ(build_xcopy_command(c.source, c.destination, c.digit), *c.command ? 1 : 0);
    EXPECT_EQ(std::string(xcopy_command), c.command);
  }
  // Without a Windows folder nothing is built.
  EXPECT_EQ(take_windows_folder("C:\\WIN DOWS"), 0);
  EXPECT_EQ(build_xcopy_command("startm~1", "vudstar", "1"), 0);
  EXPECT_EQ(std::string(xcopy_command), "");
}

}  // namespace
