// Windows' long-name creates (create_long, make_dir_long): the name kept as
// given, the alias given in the order of creation, only an entry of that very
// name taken over, and the names Windows refuses.
#include <filesystem>

#include "tests/platform/dos_test_drive.h"

namespace pc::testing {
namespace {

class DosLongNames : public DosDrive {
 protected:
  int put_long(const std::string& path, const std::string& content) {
    int h = -1;
    if (int err = fs().create_long(path, 0, h)) return err;
    std::uint32_t put = 0;
    int err = fs().write(h, content.data(), static_cast<std::uint32_t>(content.size()), put);
    fs().close(h);
    return err;
  }
  // "long=SHORT" for each entry of a folder, in host order.
  std::string names(const std::string& pattern) {
    std::vector<dos::DirEntry> found;
    fs().find(pattern, FA_DIREC | FA_HIDDEN | FA_SYSTEM, found);
    std::string out;
    for (const auto& e : found) out += (out.empty() ? "" : " ") + e.long_name + "=" + e.name;
    return out;
  }
};

TEST_F(DosLongNames, NamesAreKeptAndAliasesFollowTheOrderOfCreation) {
  // The boot shortcut sorts first on the host, but the manager's is made first.
  ASSERT_EQ(put_long("C:\\vornale管理系统.pif", "manager"), dos::kOk);
  ASSERT_EQ(put_long("C:\\vornale引导系统.pif", "boot"), dos::kOk);
  ASSERT_EQ(put_long("C:\\Readme.txt", "r"), dos::kOk);
  ASSERT_EQ(fs().make_dir_long("C:\\Start Menu"), dos::kOk);
  EXPECT_EQ(host_read(u8(u8"vornale管理系统.pif")), "manager");
  EXPECT_EQ(host_read(u8(u8"vornale引导系统.pif")), "boot");
  EXPECT_TRUE(std::filesystem::is_directory(host("Start Menu")));
  EXPECT_EQ(names("C:\\*.*"),
            "Readme.txt=README.TXT Start Menu=STARTM~1 vornale引导系统.pif=VORNAL~2.PIF "
            "vornale管理系统.pif=VORNAL~1.PIF");
  EXPECT_EQ(dos_get("C:\\VORNAL~1.PIF"), "manager");
}

TEST_F(DosLongNames, AnEntryOfThatVeryNameIsTakenOverAndNoOther) {
  struct Case {
    const char* what;
    const char* created;  // as create_long is asked
    const char* listing;  // afterwards
    const char* manager;  // content of the manager's shortcut afterwards
  } cases[] = {
      {"the long name in another case", "C:\\VORNALE管理系统.PIF",
       "VORNALE.PIF=VORNALE.PIF vornale管理系统.pif=VORNAL~1.PIF", "new"},
      {"the alias", "C:\\vornal~1.pif", "VORNALE.PIF=VORNALE.PIF vornale管理系统.pif=VORNAL~1.PIF", "new"},
      {"trailing blanks and dots dropped", "C:\\vornale管理系统.pif. .",
       "VORNALE.PIF=VORNALE.PIF vornale管理系统.pif=VORNAL~1.PIF", "new"},
      // Real-mode DOS would take VORNALE.PIF for "vornale管理系统x.pif".
      {"a name cut to 8.3 is another file", "C:\\vornale管理系统x.pif",
       "VORNALE.PIF=VORNALE.PIF vornale管理系统.pif=VORNAL~1.PIF vornale管理系统x.pif=VORNAL~2.PIF", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(dos_put("C:\\VORNALE.PIF", "short"), dos::kOk);
    ASSERT_EQ(put_long("C:\\vornale管理系统.pif", "old"), dos::kOk);
    ASSERT_EQ(put_long(c.created, "new"), dos::kOk);
    EXPECT_EQ(names("C:\\*.PIF"), c.listing);
    EXPECT_EQ(dos_get("C:\\vornale管理系统.pif"), c.manager);
    EXPECT_EQ(dos_get("C:\\VORNALE.PIF"), "short");
    for (const auto& e : std::filesystem::directory_iterator(root_))
      if (e.path().filename().string()[0] != '.') std::filesystem::remove(e.path());
  }
}

TEST_F(DosLongNames, NamesWindowsRefuses) {
  ASSERT_EQ(dos_put("C:\\LOCKED.TXT", "locked", FA_RDONLY), dos::kOk);
  ASSERT_EQ(fs().make_dir_long("C:\\Program Files"), dos::kOk);
  struct Case {
    std::string path;
    int code;
  } cases[] = {
      {"C:\\a|b.txt", dos::kPathNotFound},
      {"C:\\a\"b", dos::kPathNotFound},
      {"C:\\a\tb", dos::kPathNotFound},
      {"C:\\. .", dos::kPathNotFound},
      {"C:\\" + std::string(256, 'n'), dos::kPathNotFound},
      {"C:\\no folder\\x.txt", dos::kPathNotFound},
      {"C:\\.kpc-attrs", dos::kAccessDenied},  // the side table's own host file
      {"C:\\locked.txt", dos::kAccessDenied},
      {"C:\\program files", dos::kAccessDenied},
  };
  for (const Case& c : cases) {
    int h = -1;
    EXPECT_EQ(fs().create_long(c.path, 0, h), c.code) << c.path;
    EXPECT_EQ(fs().make_dir_long(c.path), c.code) << c.path;
  }
  EXPECT_EQ(dos_get("C:\\LOCKED.TXT"), "locked");
  EXPECT_EQ(attr("C:\\LOCKED.TXT"), FA_RDONLY | FA_ARCH);
  // The side table is still whole: a fresh file system over the folder agrees.
  dos::FileSystem again;
  ASSERT_TRUE(again.map_drive('C', root_));
  std::uint8_t a = 0;
  EXPECT_EQ(again.get_attr("C:\\LOCKED.TXT", a), dos::kOk);
  EXPECT_EQ(a, FA_RDONLY | FA_ARCH);
  // 255 bytes is the longest name.
  EXPECT_EQ(put_long("C:\\" + std::string(255, 'n'), "longest"), dos::kOk);
  EXPECT_EQ(host_read(std::string(255, 'n')), "longest");
}

TEST_F(DosLongNames, AFullDiskTakesNoLongName) {
  machine().faults.disk_full = true;
  int h = -1;
  EXPECT_EQ(fs().create_long("C:\\vornale管理系统.pif", 0, h), dos::kAccessDenied);
  EXPECT_EQ(fs().make_dir_long("C:\\Start Menu"), dos::kAccessDenied);
  EXPECT_EQ(names("C:\\*.*"), "");
}

}  // namespace
}  // namespace pc::testing
