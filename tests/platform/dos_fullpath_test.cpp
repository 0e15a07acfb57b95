// The run time's full-path service: relative paths, wildcard last pieces,
// long names in short form, and paths that do not resolve or do not fit.
#include <cstdlib>
#include <string>

#include "tests/platform/dos_test_drive.h"

namespace pc::testing {
namespace {

// Puts the tests in C:\DATA, so that a relative path and one from the root give different results.
// The base SetUp runs first because the helpers and change_dir work on the drive it prepares.
class DosFullPath : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    host_dir(u8(u8"DATA/Long Folder Name"));
    host_file("DATA/A.TXT");
    ASSERT_EQ(fs().change_dir("C:\\DATA"), dos::kOk);
  }
};

// The last piece need not exist, as NEW.TXT shows, and may hold wildcards. "C:" means the current
// folder of the drive, "c:\" its root.
TEST_F(DosFullPath, ResolvesAgainstTheCurrentFolderAndKeepsPatterns) {
  const struct {
    const char* path;
    const char* full;
  } cases[] = {
      {"a.txt", "C:\\DATA\\A.TXT"},
      {"*.*", "C:\\DATA\\*.*"},
      {"..\\data\\*.t?t", "C:\\DATA\\*.T?T"},
      {"C:", "C:\\DATA"},
      {"c:\\", "C:\\"},
      {"Long Folder Name\\new.txt", "C:\\DATA\\LONGFO~1\\NEW.TXT"},
  };
  for (const auto& c : cases) {
    char buf[80] = "untouched";
    EXPECT_EQ(_fullpath(buf, c.path, sizeof buf), buf) << c.path;
    EXPECT_STREQ(buf, c.full) << c.path;
  }
}

TEST_F(DosFullPath, FailsWithTheDosErrorAndLeavesTheBuffer) {
  const struct {
    const char* path;
    int len;
    int err;
  } cases[] = {
      {"C:\\NOSUCH\\*.*", 80, dos::kPathNotFound},
      {"Q:\\X", 80, dos::kInvalidDrive},
      {"", 80, dos::kPathNotFound},
      {nullptr, 80, dos::kPathNotFound},
      {"a.txt", 13, dos::kPathNotFound},  // "C:\DATA\A.TXT" needs 14 bytes
  };
  for (const auto& c : cases) {
    char buf[80] = "untouched";
    EXPECT_EQ(_fullpath(buf, c.path, c.len), nullptr) << (c.path ? c.path : "null");
    EXPECT_EQ(doserrno(), c.err);
    // The buffer is written only once the whole result is known to fit, so a failure leaves no
    // partial path.
    EXPECT_STREQ(buf, "untouched");
  }
  // The smallest length that works: 13 characters and the closing zero.
  char exact[14];
  EXPECT_EQ(_fullpath(exact, "a.txt", sizeof exact), exact);
  EXPECT_STREQ(exact, "C:\\DATA\\A.TXT");
}

TEST_F(DosFullPath, AllocatesWhenGivenNoBuffer) {
  char* p = _fullpath(nullptr, "a.txt", 80);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "C:\\DATA\\A.TXT");
  // The caller owns the allocated result and releases it with free.
  std::free(p);
}

}  // namespace
}  // namespace pc::testing
