// Names as DOS sees them: wildcards, case, aliases of long names, truncation
// of new names to 8.3, GB2312 names and what stays invisible.
#include "platform/charset.h"
#include "tests/platform/dos_test_drive.h"

namespace pc::testing {
namespace {

TEST(DosWildcard, MatchesAsFcbTemplates) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "VUDSYS3", true},        {"*.*", "USER.DAT", true},
      {"vud*.*", "VUDSYS3", true},     {"VUD*.*", "VUDUSER0", true},
      {"VUD*.*", "WIN98", false},      {"*", "VUDSYS3", true},
      {"*", "USER.DAT", false},        {"*.DAT", "user.dat", true},
      {"*.BAT", "_.BAT", true},        {"?A.BAT", "A.BAT", false},
      {"A?.BAT", "A.BAT", true},       {"VUDSYS?", "VUDSYS3", true},
      {"VUDSYS?", "VUDSYS", true},     {"VUDSYS?", "VUDSYS10", false},
      {"VU*X.*", "VUDSYS3", true},     {"WIN98*", "WIN980", true},
      {"vudsys3", "VUDSYS3", true},    {"vudsys3.", "VUDSYS3", true},
      {"LONGNAMEX.TXT", "LONGNAME.TXT", true},  // the pattern is cut to 8.3 too
      {"启动", "启动", true},           {"启*", "启动", true},
      {"*.PIF", "VORNAL~1.PIF", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(DosUpper, UpperCasesAsciiOnlyAndKeepsDoubleByteCharacters) {
  EXPECT_EQ(dos::dos_upper("abc~1.pif"), "ABC~1.PIF");
  // GB2312 double-byte characters are left as they are.
  EXPECT_EQ(dos::dos_upper("vornale管理系统.pif"), "VORNALE管理系统.PIF");
  // A trail byte is never taken for a letter (a GBK pair whose second byte is 'a').
  EXPECT_EQ(dos::dos_upper("\x81" "a" "b"), "\x81" "a" "B");
}

using DosNames = DosDrive;

TEST_F(DosNames, LongNamesGetWindowsAliasesInHostOrder) {
  for (const char8_t* d : {u8"Start Menu", u8"Application Data", u8"My Documents", u8"Favorites",
                           u8"Desktop", u8"SendTo"})
    host_dir(u8(d));
  host_file(u8(u8"vornale管理系统.pif"));
  host_file(u8(u8"vornale管理系统说明.pif"));
  host_file(u8(u8"a b+c.txt"));
  EXPECT_EQ(listing("C:\\*.*", FA_DIREC),
            "APPLIC~1 DESKTOP FAVORI~1 MYDOCU~1 SENDTO STARTM~1 AB_C~1.TXT VORNAL~1.PIF VORNAL~2.PIF");

  std::vector<dos::DirEntry> found;
  ASSERT_EQ(fs().find("C:\\VORNAL~2.PIF", 0, found), dos::kOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].long_name, "vornale管理系统说明.pif");
}

TEST_F(DosNames, AnyPieceAnswersToAliasLongNameOrAnyCase) {
  host_dir(u8(u8"Start Menu/Programs/启动"));
  host_file(u8(u8"Start Menu/Programs/启动/vornale管理系统.pif"), "pif");
  for (const char* path : {"C:\\STARTM~1\\PROGRAMS\\启动\\VORNAL~1.PIF",
                           "c:\\start menu\\programs\\启动\\vornale管理系统.pif",
                           "C:\\Start Menu\\PROGRAMS\\启动\\vornal~1.pif"}) {
    EXPECT_EQ(dos_get(path), "pif") << path;
    EXPECT_EQ(fs().full_path(path), "C:\\STARTM~1\\PROGRAMS\\启动\\VORNAL~1.PIF") << path;
  }
  EXPECT_EQ(fs().host_path("c:\\startm~1"), host(u8(u8"Start Menu")));
}

TEST_F(DosNames, AliasesStayWhenNamesComeAndGo) {
  host_file(u8(u8"vornale管理系统b.pif"));
  EXPECT_EQ(listing("C:\\*.PIF", 0), "VORNAL~1.PIF");
  // A long name that sorts first but comes later does not take ~1 away.
  host_file(u8(u8"vornale管理系统a.pif"));
  EXPECT_EQ(listing("C:\\*.PIF", 0), "VORNAL~2.PIF VORNAL~1.PIF");
  // Kept in the side table: a fresh file system over the same folder agrees.
  dos::FileSystem again;
  ASSERT_TRUE(again.map_drive('C', root_));
  std::vector<dos::DirEntry> found;
  ASSERT_EQ(again.find("C:\\VORNAL~1.PIF", 0, found), dos::kOk);
  EXPECT_EQ(found[0].long_name, "vornale管理系统b.pif");
  // Deleting the first frees its number for the next new long name.
  ASSERT_EQ(fs().remove_file("C:\\VORNAL~1.PIF"), dos::kOk);
  host_file(u8(u8"vornale管理系统c.pif"));
  EXPECT_EQ(listing("C:\\*.PIF", 0), "VORNAL~2.PIF VORNAL~1.PIF");
  EXPECT_EQ(fs().full_path("C:\\VORNAL~1.PIF"), "C:\\VORNAL~1.PIF");
  EXPECT_EQ(dos_get("C:\\vornale管理系统c.pif"), "x");
}

TEST_F(DosNames, NewNamesAreCutTo83AndStoredUpperCase) {
  struct Case {
    const char* dos_name;
    const char8_t* host_name;
  } cases[] = {
      {"longfilename.text", u8"LONGFILE.TEX"},
      {"readme.txt", u8"README.TXT"},
      {"管理系统说明书.doc", u8"管理系统.DOC"},  // 8 bytes: four double-byte characters
      {"abc管理系统说明.txt", u8"ABC管理.TXT"},   // never half a character
  };
  for (const Case& c : cases) {
    ASSERT_EQ(dos_put(std::string("C:\\") + c.dos_name, "data"), dos::kOk) << c.dos_name;
    EXPECT_EQ(host_read(u8(c.host_name)), "data") << c.dos_name;
    // The name as given finds the file again, as real-mode DOS cuts it too.
    EXPECT_EQ(dos_get(std::string("C:\\") + c.dos_name), "data") << c.dos_name;
  }
  ASSERT_EQ(fs().make_dir("C:\\directoryname"), dos::kOk);
  EXPECT_TRUE(std::filesystem::is_directory(host("DIRECTOR")));
  ASSERT_EQ(fs().rename("C:\\readme.txt", "C:\\directoryname\\renamedfile.txt"), dos::kOk);
  EXPECT_EQ(host_read("DIRECTOR/RENAMEDF.TXT"), "data");
}

TEST_F(DosNames, NamesDosRefusesToCreate) {
  for (const char* bad : {"C:\\a.b.c", "C:\\.txt", "C:\\wild*.txt", "C:\\a?", "C:\\sp ace", "C:\\a+b"}) {
    int h = -1;
    EXPECT_EQ(fs().create(bad, 0, h), dos::kPathNotFound) << bad;
    EXPECT_EQ(fs().make_dir(bad), dos::kPathNotFound) << bad;
  }
  EXPECT_TRUE(std::filesystem::is_empty(root_));
}

TEST_F(DosNames, Gb2312FolderMadeThroughDosIsUtf8OnTheHost) {
  ASSERT_EQ(fs().make_dir("C:\\启动"), dos::kOk);
  EXPECT_TRUE(std::filesystem::is_directory(host(u8(u8"启动"))));
  ASSERT_EQ(dos_put("C:\\启动\\说明.txt", "hi"), dos::kOk);
  EXPECT_EQ(host_read(u8(u8"启动/说明.TXT")), "hi");
  EXPECT_EQ(listing("C:\\*.*", FA_DIREC), "启动");
  ASSERT_EQ(fs().change_dir("C:\\启动"), dos::kOk);
  EXPECT_EQ(fs().current_dir(), "C:\\启动");
  EXPECT_EQ(dos_get("说明.TXT"), "hi");
}

TEST_F(DosNames, HostNamesWithoutDosNamesAreInvisible) {
  host_file(u8(u8"한국어.txt"));  // no hangul in GB2312
  host_file(u8(u8"\U0001F600.txt"));
  host_file("\xFF\xFE.txt");  // not even UTF-8
  host_file(".kpc-anything");
  host_file("KEEP.TXT");
  EXPECT_EQ(listing("C:\\*.*", 0xFF), "KEEP.TXT");
  EXPECT_FALSE(fs().exists("C:\\.kpc-anything"));
}

}  // namespace
}  // namespace pc::testing
