// pc make-drive, checked on the host and through DOS's view of the folder.
#include <gtest/gtest.h>

#include "platform/charset.h"
#include "platform/dos.h"
#include "platform/dos/filesystem.h"
#include "platform/faults.h"
#include "platform/fixtures/windows_drive.h"
#include "platform/registry/hive.h"
#include "platform/shell/programs.h"
#include "runner_helpers.h"

namespace {

using kpc_test::read_file;
using kpc_test::run_pc;
using kpc_test::TempDir;

// Makes a drive with pc make-drive under the configuration name sys3 and checks what it holds.
// SetUp has to run the command before it maps the folder, because the folder does not exist until
// then. The tests look at the result from two sides: as host files through drive_, and as DOS sees
// them through dos_. The last test makes the drive a second time over the first.
class MadeDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_ = tmp_.path() / "c";  // not there yet: make-drive makes it
    auto r = run_pc({"make-drive", drive_.string(), "--config", "sys3"});
    ASSERT_EQ(r.status, 0) << kpc_test::joined(r.lines);
    ASSERT_TRUE(dos_.map_drive('C', drive_.string()));
    dos_.set_faults(&faults_);
  }
  // Reads a whole file through DOS calls, 512 bytes at a time, until a read fails or returns
  // nothing. A file that cannot be opened gives a marker text instead of a test failure here, so
  // the caller's comparison is what fails.
  std::string dos_file(const std::string& path) {
    int h = -1;
    std::string text;
    if (dos_.open(path, pc::dos::Access::Read, h) != pc::dos::kOk) return "<cannot open>";
    char buf[512];
    std::uint32_t got = 0;
    while (dos_.read(h, buf, sizeof buf, got) == pc::dos::kOk && got > 0) text.append(buf, got);
    dos_.close(h);
    return text;
  }

  TempDir tmp_;
  std::filesystem::path drive_;
  // Declared before dos_, which is given its address: members are destroyed in reverse order, so
  // it outlives dos_.
  pc::Faults faults_;
  pc::dos::FileSystem dos_;
};

TEST_F(MadeDrive, ProgramFilesHoldTheirMarkers) {
  struct Case {
    const char* host_path;
    const char* program;
  } cases[] = {
      {"WINDOWS/REGEDIT.EXE", "regedit"},          {"WINDOWS/COMMAND.COM", "command"},
      {"WINDOWS/COMMAND/DELTREE.EXE", "deltree"},  {"WINDOWS/COMMAND/XCOPY.EXE", "xcopy"},
      {"WINDOWS/COMMAND/SCANDISK.EXE", "scandisk"},
  };
  for (const auto& c : cases) {
    // rfind with position 0 is a prefix test: the file has to begin with the marker, and whatever
    // follows it is not compared.
    EXPECT_EQ(read_file(drive_ / c.host_path).rfind(pc::program_marker(c.program), 0), 0u)
        << c.host_path;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(drive_ / "WINDOWS/COMMAND/XCOPY32.MOD"));
}

TEST_F(MadeDrive, SystemFilesCarryTheirAttributes) {
  struct Case {
    const char* dos_path;
    std::uint8_t attr;  // read-only, hidden and system bits
  } cases[] = {
      {"C:\\MSDOS.SYS", 7},           {"C:\\WINDOWS\\USER.DAT", 7}, {"C:\\WINDOWS\\SYSTEM.DAT", 7},
      {"C:\\AUTOEXEC.BAT", 0},        {"C:\\CONFIG.SYS", 0},        {"C:\\WINDOWS\\WIN.INI", 0},
      {"C:\\WINDOWS\\REGEDIT.EXE", 0},
  };
  for (const auto& c : cases) {
    std::uint8_t attr = 0xFF;
    ASSERT_EQ(dos_.get_attr(c.dos_path, attr), pc::dos::kOk) << c.dos_path;
    // The mask leaves out other bits such as archive (0x20), so 0x27 and 0x07 both count as 7.
    EXPECT_EQ(attr & 7, c.attr) << c.dos_path;
  }
}

TEST_F(MadeDrive, TextFilesAreDosTextNamingTheConfiguration) {
  std::string msdos = read_file(drive_ / "MSDOS.SYS");
  EXPECT_NE(msdos.find("[Paths]\r\nWinDir=C:\\WINDOWS\r\n"), std::string::npos);
  EXPECT_NE(msdos.find("[Options]\r\n"), std::string::npos);
  EXPECT_EQ(msdos.substr(msdos.size() - 2), "\r\n");
  for (const char* name : {"MSDOS.SYS", "AUTOEXEC.BAT", "CONFIG.SYS", "WINDOWS/DOSSTART.BAT",
                           "WINDOWS/WIN.INI", "WINDOWS/USER.DAT"}) {
    std::string text = read_file(drive_ / name);
    // Each line feed needs a carriage return right before it. The test for i > 0 comes first, so a
    // line feed at the very start fails without reading text[-1].
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\n') continue;
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << " at " << i;
    }
  }
  // The configuration name is stored in five places, three INI files and both registry hives, and
  // they have to agree.
  for (const char* ini : {"C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\SYSTEM.INI", "C:\\WINDOWS\\PROTOCOL.INI"})
    EXPECT_EQ(pc::ini_configuration(dos_file(ini)), "sys3") << ini;
  EXPECT_EQ(pc::reg::hive_value(dos_file("C:\\WINDOWS\\USER.DAT"), pc::kConfigKeyUser,
                                pc::kConfigValueName),
            "sys3");
  EXPECT_EQ(pc::reg::hive_value(dos_file("C:\\WINDOWS\\SYSTEM.DAT"), pc::kConfigKeyMachine,
                                pc::kConfigValueName),
            "sys3");
}

TEST_F(MadeDrive, ShellFoldersExistWhereTheHivePointsThem) {
  std::string user = dos_file("C:\\WINDOWS\\USER.DAT");
  for (const char* name : {"Personal", "Favorites", "Desktop", "Start Menu", "Programs", "Startup",
                           "Recent", "AppData", "SendTo"}) {
    auto folder = pc::reg::hive_value(user, pc::kUserShellFoldersKey, name);
    // The result can be empty when the hive lacks the name, so this has to stop the test before
    // *folder is used.
    ASSERT_TRUE(folder) << name;
    EXPECT_TRUE(dos_.is_dir(*folder)) << name << " -> " << *folder;
  }
  EXPECT_EQ(pc::reg::hive_value(user, pc::kUserShellFoldersKey, "Startup"),
            "C:\\WINDOWS\\Start Menu\\Programs\\启动");
  // Long names keep their case on the host; the start-up folder is UTF-8 there.
  EXPECT_TRUE(std::filesystem::is_directory(drive_ / "WINDOWS" / "Start Menu" / "Programs" /
                                            pc::gb2312_to_utf8("启动")));
  EXPECT_TRUE(std::filesystem::is_directory(drive_ / "My Documents"));
}

// The first run left USER.DAT read-only, hidden and system, so the second has to get past those
// attributes and then set them again. A new FileSystem maps the folder, so that nothing held in
// the fixture's dos_ can colour the answer.
TEST_F(MadeDrive, MakingItAgainOverwritesTheReadOnlyFiles) {
  auto r = run_pc({"make-drive", drive_.string(), "--config", "other"});
  ASSERT_EQ(r.status, 0) << kpc_test::joined(r.lines);
  pc::dos::FileSystem again;
  pc::Faults f;
  again.set_faults(&f);
  ASSERT_TRUE(again.map_drive('C', drive_.string()));
  // Starts at 0 so that the 7 expected below can only come from get_attr.
  std::uint8_t attr = 0;
  ASSERT_EQ(again.get_attr("C:\\WINDOWS\\USER.DAT", attr), pc::dos::kOk);
  EXPECT_EQ(attr & 7, 7);
  EXPECT_EQ(pc::reg::hive_value(read_file(drive_ / "WINDOWS/USER.DAT"), pc::kConfigKeyUser,
                                pc::kConfigValueName),
            "other");
}

}  // namespace
