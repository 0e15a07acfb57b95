// The uninstall in process on the installed drive: refusals and failures
// leave the Windows folder as they found it; a complete run (in a death test,
// since interrupt 18h ends the run) leaves the pre-install configuration.
#include <unistd.h>

#include <map>
#include <string>

#include "boot/uninstall.h"
#include "platform/bgi.h"
#include "toolkit/font/cclib_font.h"
#include "platform/fixtures/windows_drive.h"
#include "tests/boot/menus_fixture.h"

namespace {

using boot_test::BootDrive;

struct Entry {
  std::string bytes;
  int attrib;
  bool operator==(const Entry&) const = default;
};
using Folder = std::map<std::string, Entry>;

class Uninstall : public BootDrive {
 protected:
  // Every file of a folder (short names), with its bytes and attributes.
  static Folder folder(const std::string& dir) {
    std::vector<pc::dos::DirEntry> list;
    pc::machine().fs.find(dir + "\\*.*", 0x07, list);
    Folder out;
    for (const auto& e : list) {
      std::uint8_t a = 0;
      a = e.attr;
      out[e.name] = {read(dir + "\\" + e.name), a};
    }
    return out;
  }

  // The real font from the install folder, so the progress line is drawn.
  void SetUp() override {
    BootDrive::SetUp();
    font_open("c:\\kobatre\\");
  }

  // The blocks of the progress bar on the screen: the bar's cells follow the
  // four blanks and the six characters "正在卸载中『", one 16-pixel cell a block,
  // inked in colour 1 on the panel's grey; -1 when no panel is there.
  static int drawn_blocks() {
    const int x0 = pc::getmaxx() / 2 - 173 + 4 * 8 + 6 * 16;
    const int y0 = pc::getmaxy() / 2 + 172;
    if (pc::getpixel(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0 - 4)) != 7) return -1;
    int blocks = 0;
    for (int cell = 0; cell < 10; ++cell) {
      bool inked = false;
      for (int y = y0; y < y0 + 16 && !inked; ++y)
        for (int x = x0 + 16 * cell; x < x0 + 16 * cell + 16 && !inked; ++x)
          inked = pc::getpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) == 1;
      blocks += inked;
    }
    return blocks;
  }
  // Whether the text before the bar is there (its first character's cell).
  static bool label_drawn() {
    const int x0 = pc::getmaxx() / 2 - 173 + 4 * 8;
    const int y0 = pc::getmaxy() / 2 + 172;
    for (int y = y0; y < y0 + 16; ++y)
      for (int x = x0; x < x0 + 16; ++x)
        if (pc::getpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) == 1) return true;
    return false;
  }

  // Answers the confirmation, the note and any later box with Enter.
  void run_answered(const std::string& keys) {
    script(keys);
    uninstall_product();
  }
};

TEST_F(Uninstall, EscAtTheConfirmationChangesNothing) {
  const Folder windows = folder("C:\\WINDOWS");
  const Folder install = folder("C:\\KOBATRE");
  run_answered("key esc");
  EXPECT_EQ(drawn_blocks(), -1);  // no progress panel
  EXPECT_EQ(folder("C:\\WINDOWS"), windows);
  EXPECT_EQ(folder("C:\\KOBATRE"), install);
  EXPECT_TRUE(commands().empty());
}

TEST_F(Uninstall, AMissingBackupStopsBeforeAnyFileIsDeletedOrRenamed) {
  ASSERT_EQ(fs().set_attr("C:\\WINDOWS\\vudwin", 0), 0);
  ASSERT_EQ(fs().remove_file("C:\\WINDOWS\\vudwin"), 0);
  const Folder before = folder("C:\\WINDOWS");
  run_answered("key enter\nkey enter\nkey enter");
  const Folder after = folder("C:\\WINDOWS");
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, entry] : before) {
    ASSERT_TRUE(after.count(name)) << name;
    EXPECT_EQ(after.at(name).bytes, entry.bytes) << name;
    // Only the backups lose their attributes.
    const bool backup = name == "VUDUSER" || name == "VUDSYS" || name == "VUDINI" || name == "VUDPRO";
    EXPECT_EQ(after.at(name).attrib, backup ? 0 : entry.attrib) << name;
  }
  for (const std::string& c : commands()) EXPECT_EQ(c.find("deltree"), std::string::npos) << c;
  EXPECT_EQ(read("C:\\AUTOEXEC.BAT").empty(), false);
  // The panel stays with the bar still empty.
  EXPECT_TRUE(label_drawn());
  EXPECT_EQ(drawn_blocks(), 0);
}

// The k-th rename of the run fails: the moves aside come first (one per live
// file), then the backups; either way the folder is put back whole.
class UninstallRenameFault : public Uninstall, public ::testing::WithParamInterface<int> {};

TEST_P(UninstallRenameFault, LeavesTheWindowsFolderAsItFoundIt) {
  const Folder before = folder("C:\\WINDOWS");
  const Folder install = folder("C:\\KOBATRE");
  pc::machine().faults.fail_rename_at = GetParam();
  run_answered("key enter\nkey enter\nkey enter");
  EXPECT_GE(pc::machine().faults.renames, GetParam());
  EXPECT_EQ(folder("C:\\WINDOWS"), before);
  EXPECT_EQ(folder("C:\\KOBATRE"), install);
  for (const std::string& c : commands()) EXPECT_EQ(c.find("deltree"), std::string::npos) << c;
  // Every attempt drew its first two blocks, and the last one failed.
  EXPECT_TRUE(label_drawn());
  EXPECT_EQ(drawn_blocks(), 2);
}

INSTANTIATE_TEST_SUITE_P(EachStage, UninstallRenameFault, ::testing::Values(1, 3, 5, 6, 8, 10));

// A complete run in a child process; the parent reads the drive it left.
class UninstallComplete : public Uninstall {
 protected:
  void run_to_the_end() {
    EXPECT_EXIT(
        {
          pc::machine().transcript.capture(false);
          dup2(STDERR_FILENO, STDOUT_FILENO);
          run_answered("key enter\nkey enter");
        },
        [](int) { return true; }, "deltree /y vud\\*\\.\\*(.|\n)*deltree /y c:\\\\kobatre(.|\n)*int18");
    pc::machine().fs.close_all();
    ASSERT_TRUE(pc::machine().fs.map_drive('C', root_));
  }
  // The files the drive had before the installation.
  static Folder base_windows() {
    std::string templ = (std::filesystem::temp_directory_path() / "kpc-base-XXXXXX").string();
    EXPECT_NE(::mkdtemp(templ.data()), nullptr);
    std::string error;
    EXPECT_TRUE(pc::make_windows_drive(templ, "base", error)) << error;
    pc::machine().fs.map_drive('E', templ);
    Folder f = folder("E:\\WINDOWS");
    std::error_code ec;
    std::filesystem::remove_all(templ, ec);
    return f;
  }
};

void expect_pre_install_windows(const Folder& after, const Folder& base) {
  for (const char* live : {"USER.DAT", "SYSTEM.DAT", "WIN.INI", "SYSTEM.INI", "PROTOCOL.INI"}) {
    ASSERT_TRUE(after.count(live)) << live;
    ASSERT_TRUE(base.count(live)) << live;
    EXPECT_EQ(after.at(live).bytes, base.at(live).bytes) << live;
  }
  for (const auto& [name, entry] : after) {
    EXPECT_NE(name.rfind("VUD", 0), 0u) << name;
    EXPECT_NE(name, "CLASSES.DAT");
  }
}

TEST_F(UninstallComplete, WithAKeptAutoexecPutsThePreInstallConfigurationBack) {
  const std::string kept_autoexec = read("C:\\KOBATRE\\AUTOEXEC.BAT");
  const std::string kept_msdos = read("C:\\KOBATRE\\MSDOS.SYS");
  const std::string kept_config = read("C:\\KOBATRE\\CONFIG.SYS");
  const std::string kept_dosstart = read("C:\\KOBATRE\\DOSSTART.BAT");
  ASSERT_NE(kept_autoexec, "<missing>");
  const Folder base = base_windows();
  run_to_the_end();
  expect_pre_install_windows(folder("C:\\WINDOWS"), base);
  EXPECT_EQ(read("C:\\AUTOEXEC.BAT"), kept_autoexec);
  EXPECT_EQ(read("C:\\MSDOS.SYS"), kept_msdos);
  std::uint8_t a = 0;
  EXPECT_EQ(fs().get_attr("C:\\MSDOS.SYS", a), 0);
  EXPECT_EQ(a & 0x07, 0x07);
  EXPECT_NE(fs().get_attr("C:\\KOBATRE", a), 0);
  EXPECT_EQ(read("C:\\CONFIG.SYS"), kept_config);
  EXPECT_EQ(read("C:\\WINDOWS\\DOSSTART.BAT"), kept_dosstart);
  EXPECT_FALSE(folder("C:\\WINDOWS\\DESKTOP").count("VORNAL~1.PIF"));
  EXPECT_FALSE(folder("C:\\WINDOWS\\DESKTOP").count("VORNAL~2.PIF"));
  EXPECT_FALSE(folder("C:\\WINDOWS\\SYSTEM").count("SHAREDLL.DLL"));
}

TEST_F(UninstallComplete, WithoutAKeptAutoexecDeletesTheStartFile) {
  ASSERT_EQ(fs().set_attr("C:\\KOBATRE\\AUTOEXEC.BAT", 0), 0);
  ASSERT_EQ(fs().remove_file("C:\\KOBATRE\\AUTOEXEC.BAT"), 0);
  run_to_the_end();
  EXPECT_EQ(read("C:\\AUTOEXEC.BAT"), "<missing>");
  EXPECT_EQ(read("C:\\KOBATRE\\WIN_STR"), "<missing>");
}

}  // namespace
