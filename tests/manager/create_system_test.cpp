// Creating a system. In process: the choice of the new number and the folder
// copy's command line; whatever ends the program runs through pc win.
#include <string>

#include "manager/create_system.h"
#include "tests/manager/systems_fixture.h"

namespace manager_test {
namespace {

using CreateSystemParts = SystemsDrive;

// A number is free when no entry carries it, it is not the live system and
// its vudsys<d> is not there.
TEST_F(CreateSystemParts, FreeNumberIsTheFirstUnlistedWithoutStoredFilesThatIsNotLive) {
  struct Case {
    const char* what;
    std::vector<int> stored;  // the vudsys<d> present
    int live;
    std::vector<int> listed;  // the numbers of the entries
    int expected;
  } cases[] = {
      {"1 and 2 recorded, 2 live", {1}, 2, {1, 2}, 3},
      {"1 and 3 stored, 2 live", {1, 3}, 2, {1, 2}, 4},
      {"the first free below the live one", {2, 3}, 4, {2, 3, 4}, 1},
      {"a listed number whose vudsys is gone", {3}, 1, {1, 2, 3}, 4},
      {"listed only", {}, 9, {1, 2, 3, 4, 5, 6, 7, 8}, 0},
      {"none free", {1, 2, 3, 4, 5, 6, 7, 8}, 9, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int d = 1; d <= 9; ++d) {
      const std::string name = "C:\\WINDOWS\\VUDSYS" + std::to_string(d);
      if (exists(name)) {
        ASSERT_EQ(fs().set_attr(name, 0), 0);
        ASSERT_EQ(fs().remove_file(name), 0);
      }
    }
    for (int d : c.stored) write("C:\\WINDOWS\\VUDSYS" + std::to_string(d), "stored");
    fs().set_attr("C:\\WINDOWS\\VUDSYS1", 7);  // hidden files count as well
    unsigned listed = 0;
    for (int d : c.listed) listed |= 1u << d;
    EXPECT_EQ(first_free_system_number(c.live, listed), c.expected);
  }
}

TEST_F(CreateSystemParts, FolderCopyCommandNamesBothFolders) {
  ASSERT_EQ(build_xcopy_command("2", "3"), 1);
  EXPECT_STREQ(xcopy_command, "C:\\WINDOWS\\command\\xcopy win982 win983/i/e>nul");
  ASSERT_EQ(build_xcopy_command("0", "4"), 1);
  EXPECT_STREQ(xcopy_command, "C:\\WINDOWS\\command\\xcopy win980 win984/i/e>nul");
  for (const char* bad : {"", "1234"}) {
    EXPECT_EQ(build_xcopy_command(bad, "3"), 0) << bad;
    EXPECT_STREQ(xcopy_command, "");
  }
}

}  // namespace
}  // namespace manager_test
