// copy and xcopy in a DOS window of Windows (windir set) keep the long names
// of their sources; in real-mode DOS the copies get the sources' 8.3 names.
#include <algorithm>
#include <filesystem>

#include "tests/platform/shell_fixture.h"

namespace pc::shell_test {
namespace {

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class LongNames : public ShellDrive {
 protected:
  void SetUp() override {
    ShellDrive::SetUp();
    // What the medium holds, and a Windows folder tree with long names.
    ASSERT_EQ(fs().make_dir_long("C:\\Medium"), 0);
    put_long("C:\\Medium\\vornale管理系统.pif", "manager");
    put_long("C:\\Medium\\vornale引导系统.pif", "boot");
    put_long("C:\\Medium\\SETUP.EXE", "setup");
    ASSERT_EQ(fs().make_dir_long("C:\\WINDOWS\\Start Menu"), 0);
    ASSERT_EQ(fs().make_dir_long("C:\\WINDOWS\\Start Menu\\Programs"), 0);
    ASSERT_EQ(fs().make_dir_long("C:\\WINDOWS\\Start Menu\\Programs\\启动"), 0);
    ASSERT_EQ(fs().make_dir_long("C:\\WINDOWS\\Start Menu\\Empty Folder"), 0);
    put_long("C:\\WINDOWS\\Start Menu\\Read Me.txt", "read me");
    put_long("C:\\WINDOWS\\Start Menu\\Programs\\启动\\vornale管理系统.pif", "manager");
    mkdir("C:\\DST");
  }

  static void put_long(const std::string& path, const std::string& content) {
    int h = -1;
    ASSERT_EQ(fs().create_long(path, 0, h), 0) << path;
    std::uint32_t put = 0;
    ASSERT_EQ(fs().write(h, content.data(), static_cast<std::uint32_t>(content.size()), put), 0);
    ASSERT_EQ(fs().close(h), 0);
  }

  static void in_windows(bool on) {
    if (on)
      machine().env.set("windir", "C:\\WINDOWS");
    else
      machine().env.unset("windir");
  }

  // The host names below a folder of the drive ('/' between them), sorted.
  std::vector<std::string> host_tree(const std::string& below) const {
    std::vector<std::string> out;
    const std::filesystem::path top = std::filesystem::path(root_) / below;
    for (const auto& e : std::filesystem::recursive_directory_iterator(top))
      out.push_back(std::filesystem::relative(e.path(), top).generic_string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // "long=SHORT" for each entry of a folder, in host order.
  static std::string names(const std::string& folder) {
    std::vector<dos::DirEntry> found;
    fs().find(folder + "\\*.*", FA_DIREC, found);
    std::string out;
    for (const auto& e : found) out += (out.empty() ? "" : " ") + e.long_name + "=" + e.name;
    return out;
  }

  void empty_dst() {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(root_) / "DST"))
      std::filesystem::remove_all(e.path());
  }
};

TEST_F(LongNames, CopyKeepsTheSourcesLongNameInWindowsOnly) {
  struct Case {
    bool windows;
    const char* line;
    std::vector<std::string> made;  // host names in C:\DST
  };
  const Case cases[] = {
      {true, "copy c:\\medium\\vornale管理系统.pif c:\\dst>nul", {u8(u8"vornale管理系统.pif")}},
      {false, "copy c:\\medium\\vornale管理系统.pif c:\\dst>nul", {"VORNAL~1.PIF"}},
      {true, "copy c:\\medium\\vornal~1.pif c:\\dst\\>nul", {u8(u8"vornale管理系统.pif")}},
      {true, "copy c:\\medium\\*.* c:\\dst>nul",
       {"SETUP.EXE", u8(u8"vornale引导系统.pif"), u8(u8"vornale管理系统.pif")}},
      {false, "copy c:\\medium\\*.pif c:\\dst>nul", {"VORNAL~1.PIF", "VORNAL~2.PIF"}},
      // A template that leaves the name as it is keeps the long name; one that
      // changes it gives the 8.3 name it makes.
      {true, "copy c:\\medium\\*.pif c:\\dst\\*.*>nul", {u8(u8"vornale引导系统.pif"), u8(u8"vornale管理系统.pif")}},
      {true, "copy c:\\medium\\*.pif c:\\dst\\*.bak>nul", {"VORNAL~1.BAK", "VORNAL~2.BAK"}},
      // A typed name: an 8.3 name as DOS stores it, a long one kept in Windows.
      {true, "copy c:\\medium\\vornale管理系统.pif c:\\dst\\manager.pif>nul", {"MANAGER.PIF"}},
      {true, "copy c:\\medium\\vornale管理系统.pif \"c:\\dst\\The Manager.pif\">nul", {"The Manager.pif"}},
      {false, "copy c:\\medium\\vornale管理系统.pif c:\\dst\\themanager.pif>nul", {"THEMANAG.PIF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.windows ? "win: " : "dos: ") + c.line);
    in_windows(c.windows);
    EXPECT_EQ(run(c.line), 0);
    EXPECT_EQ(host_tree("DST"), c.made);
    empty_dst();
  }
}

TEST_F(LongNames, CopiedLongNamesAnswerToAliasesInTheOrderOfCopying) {
  in_windows(true);
  // As the installer copies them: the manager's shortcut first.
  ASSERT_EQ(run("copy c:\\medium\\vornale管理系统.pif c:\\dst>nul"), 0);
  ASSERT_EQ(run("copy c:\\medium\\vornale引导系统.pif c:\\dst>nul"), 0);
  EXPECT_EQ(names("C:\\DST"), "vornale引导系统.pif=VORNAL~2.PIF vornale管理系统.pif=VORNAL~1.PIF");
  EXPECT_EQ(read("C:\\DST\\VORNAL~1.PIF"), "manager");
  EXPECT_EQ(read("C:\\DST\\VORNAL~2.PIF"), "boot");
}

TEST_F(LongNames, AnExistingTargetOfTheSameLongNameIsOverwritten) {
  in_windows(true);
  put_long("C:\\DST\\VORNALE管理系统.PIF", "old");
  put_long("C:\\DST\\Read Me.txt", "old");
  ASSERT_EQ(run("copy c:\\medium\\vornale管理系统.pif c:\\dst>nul"), 0);
  ASSERT_EQ(run("C:\\WINDOWS\\command\\xcopy \"c:\\windows\\start menu\\read me.txt\" c:\\dst /y>nul"), 0);
  EXPECT_EQ(host_tree("DST"), (std::vector<std::string>{"Read Me.txt", u8(u8"VORNALE管理系统.PIF")}));
  EXPECT_EQ(read("C:\\DST\\vornale管理系统.pif"), "manager");
  EXPECT_EQ(read("C:\\DST\\read me.txt"), "read me");
  EXPECT_EQ(names("C:\\DST"), "Read Me.txt=README~1.TXT VORNALE管理系统.PIF=VORNAL~1.PIF");
}

TEST_F(LongNames, XcopyKeepsTheLongNamesOfATreeInWindowsOnly) {
  const std::string pif = u8(u8"vornale管理系统.pif");
  const std::string autostart = u8(u8"启动");
  struct Case {
    bool windows;
    const char* switches;
    std::vector<std::string> made;  // host names below C:\DST\MENU
  };
  const Case cases[] = {
      {true, "/i/e",
       {"Empty Folder", "Programs", "Programs/" + autostart, "Programs/" + autostart + "/" + pif,
        "Read Me.txt"}},
      // Without /e the empty folder stays behind, and the folders above a
      // copied file are made under their long names as it is copied.
      {true, "/i/s", {"Programs", "Programs/" + autostart, "Programs/" + autostart + "/" + pif, "Read Me.txt"}},
      {false, "/i/e",
       {"EMPTYF~1", "PROGRAMS", "PROGRAMS/" + autostart, "PROGRAMS/" + autostart + "/VORNAL~1.PIF",
        "README~1.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.windows ? "win " : "dos ") + c.switches);
    in_windows(c.windows);
    EXPECT_EQ(run(std::string("C:\\WINDOWS\\command\\xcopy c:\\windows\\startm~1 c:\\dst\\menu") + c.switches +
                  ">nul"),
              0);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(root_) / "DST" / "MENU"));  // as typed
    EXPECT_EQ(host_tree("DST/MENU"), c.made);
    EXPECT_EQ(read("C:\\DST\\MENU\\PROGRAMS\\启动\\VORNAL~1.PIF"), "manager");
    empty_dst();
  }
}

TEST_F(LongNames, XcopyMakesATypedLongDestinationUnderItsName) {
  in_windows(true);
  EXPECT_EQ(run("C:\\WINDOWS\\command\\xcopy c:\\medium\\*.pif \"c:\\dst\\Shortcut Copies\" /i>nul"), 0);
  type("f");  // the answer to whether the target is a file or a folder
  EXPECT_EQ(run("C:\\WINDOWS\\command\\xcopy c:\\medium\\setup.exe \"c:\\dst\\Setup Copy.exe\">nul"), 0);
  EXPECT_EQ(host_tree("DST"),
            (std::vector<std::string>{"Setup Copy.exe", "Shortcut Copies",
                                      "Shortcut Copies/" + u8(u8"vornale引导系统.pif"),
                                      "Shortcut Copies/" + u8(u8"vornale管理系统.pif")}));
}

}  // namespace
}  // namespace pc::shell_test
