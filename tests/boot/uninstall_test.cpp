// The uninstall in process on the installed drive: refusals and failures
// leave the Windows folder as they found it. The complete run, which ends in
// interrupt 18h, is tested through the runner (uninstall_run_test.cpp).
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "boot/uninstall.h"
#include "platform/bgi.h"
#include "platform/interrupts.h"
#include "toolkit/font/cclib_font.h"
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

// A complete run with interrupt 18h caught, so that it comes back; the bar is
// read off the screen each time a progress text has been drawn.
class UninstallToTheEnd : public Uninstall {
 protected:
  void SetUp() override {
    Uninstall::SetUp();
    seen_.clear();
    uninstall_progress_drawn = [](int) { seen_.push_back(label_drawn() ? drawn_blocks() : -2); };
    pc::set_interrupt_handler(0x18, [this](pc::REGS&, pc::SREGS&) { ++int18_calls_; });
  }
  void TearDown() override {
    uninstall_progress_drawn = nullptr;
    pc::set_interrupt_handler(0x18, {});
    Uninstall::TearDown();
  }
  static void remove(const std::string& path) {
    ASSERT_EQ(fs().set_attr(path, 0), 0) << path;
    ASSERT_EQ(fs().remove_file(path), 0) << path;
  }
  static std::vector<int> seen_;
  int int18_calls_ = 0;
};
std::vector<int> UninstallToTheEnd::seen_;

class UninstallProgress : public UninstallToTheEnd, public ::testing::WithParamInterface<bool> {};

// With and without the installer's copy of AUTOEXEC.BAT.
TEST_P(UninstallProgress, EveryBlockIsOnTheScreenBeforeTheRunClearsItAndEnds) {
  if (!GetParam()) remove("C:\\KOBATRE\\AUTOEXEC.BAT");
  run_answered("key enter\nkey enter");
  EXPECT_EQ(seen_, (std::vector<int>{0, 1, 2, 4, 5, 6, 9, 10}));
  EXPECT_EQ(int18_calls_, 1);
  EXPECT_EQ(drawn_blocks(), -1);  // cleared before interrupt 18h
  EXPECT_FALSE(label_drawn());
}

INSTANTIATE_TEST_SUITE_P(KeptAutoexec, UninstallProgress, ::testing::Bool());

// A file the installation may lack, and the files that must then be missing
// after a complete run, which puts back everything else.
struct Without {
  const char* missing;
  std::vector<std::string> absent_after;
};
// The parameter as ctest's list shows it.
void PrintTo(const Without& w, std::ostream* os) { *os << w.missing; }

class UninstallWithout : public UninstallToTheEnd, public ::testing::WithParamInterface<Without> {};

TEST_P(UninstallWithout, CompletesAndCreatesNothingInItsPlace) {
  const std::string backup_user = read("C:\\WINDOWS\\VUDUSER");
  const std::string kept_msdos = read("C:\\KOBATRE\\MSDOS.SYS");
  remove(GetParam().missing);
  run_answered("key enter\nkey enter");
  EXPECT_EQ(int18_calls_, 1);
  for (const std::string& path : GetParam().absent_after) EXPECT_FALSE(exists(path)) << path;
  // The rest is back: the pre-install user.dat, MSDOS.SYS as it was kept.
  EXPECT_EQ(read("C:\\WINDOWS\\USER.DAT"), backup_user);
  EXPECT_EQ(read("C:\\MSDOS.SYS"), kept_msdos);
  EXPECT_EQ(attr_of("C:\\MSDOS.SYS"), 0x07);
  EXPECT_FALSE(exists("C:\\KOBATRE"));
  EXPECT_FALSE(exists("C:\\MSDOS.VUD"));
  EXPECT_FALSE(exists("C:\\WINDOWS\\DOSSTART.VUD"));
  EXPECT_FALSE(exists("C:\\CONFIG.VUD"));
}

INSTANTIATE_TEST_SUITE_P(
    EachFile, UninstallWithout,
    ::testing::Values(Without{"C:\\WINDOWS\\VUDPRO", {"C:\\WINDOWS\\PROTOCOL.INI", "C:\\WINDOWS\\VUDPRO.OLD"}},
                      Without{"C:\\KOBATRE\\CONFIG.SYS", {"C:\\CONFIG.SYS", "C:\\CONFIG.VUD"}},
                      Without{"C:\\KOBATRE\\DOSSTART.BAT", {"C:\\WINDOWS\\DOSSTART.BAT"}}),
    [](const ::testing::TestParamInfo<Without>& info) {
      const std::string path = info.param.missing;
      const std::string name = path.substr(path.rfind('\\') + 1);
      return name.substr(0, name.find('.'));
    });

}  // namespace
