// The rename transaction of the system switch, in-process on the installed
// drive: a switch is either whole or leaves nothing changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "boot/boot_state.h"
#include "boot/switch_system.h"
#include "common/records.h"
#include "common/routines.h"
#include "common/system_list.h"
#include "fixtures/installed_drive.h"
#include "platform/dos.h"
#include "platform/dos/filesystem.h"
#include "platform/machine.h"
#include "platform/run_options.h"
#include "tests/boot/menus_fixture.h"
#include "tests/platform/runner_helpers.h"
#include "tests/toolkit/dialog_fixture.h"

namespace {

// Every name a switch between systems 1 to 3 may touch.
std::vector<std::string> watched_names() {
  std::vector<std::string> names;
  // The stem vudpro, for one, adds vudpro1, vudpro2 and vudpro3 beside its live name, so a file
  // that lands under the wrong digit shows up too.
  for (const SystemFileName& f : kSystemFiles) {
    names.push_back(f.live);
    for (const char* d : {"1", "2", "3"}) names.push_back(std::string(f.stem) + d);
  }
  return names;
}

class SwitchTest : public boot_test::BootDrive {
 protected:
  void SetUp() override {
    BootDrive::SetUp();
    // A switch changes this variable as well as the drive, so it is put back to 1, the live system
    // of a newly installed drive.
    current_number = 1;
  }

  // For a test that damages its drive several times. The old drive is torn down first, and the
  // framework's own TearDown later pairs with the last SetUp made here.
  void SetUpFreshDrive() {
    TearDown();
    SetUp();
  }

  // name -> attributes and bytes, or "<missing>".
  static std::map<std::string, std::string> folder_state() {
    std::map<std::string, std::string> out;
    for (const std::string& name : watched_names()) {
      std::string path = "C:\\WINDOWS\\" + name;
      std::uint8_t attr = 0;
      if (fs().get_attr(path, attr) != 0) {
        out[name] = "<missing>";
        continue;
      }
      // Only read-only, hidden and system (1, 2 and 4) are kept; the archive bit is dropped. The
      // value is one digit from 0 to 7, so the prefix is always two characters, as in "7:", and
      // substr(2) yields the bytes alone.
      std::string bytes = std::to_string(attr & 7) + ":";
      int h = -1;
      EXPECT_EQ(fs().open(path, pc::dos::Access::Read, h), 0) << path;
      char buf[512];
      std::uint32_t got = 0;
      while (fs().read(h, buf, sizeof buf, got) == 0 && got > 0) bytes.append(buf, got);
      fs().close(h);
      out[name] = bytes;
    }
    return out;
  }

  // Reads the number from the list on the drive, not from current_number, so that a test can check
  // the two separately. Gives -1 if the list cannot be opened.
  static int live_number() {
    SystemListHeader h;
    pc::Stream* s = pc::fopen(kSystemListPath, "rb");
    EXPECT_NE(s, nullptr);
    if (!s) return -1;
    EXPECT_EQ(read_system_list_header(s, h), 1);
    pc::fclose(s);
    return h.current_system;
  }
};

TEST_F(SwitchTest, RoundTripOneToThreeAndBackMovesEveryFileByName) {
  const auto before = folder_state();
  // System 2 has the file and system 3 lacks it, so the switch to 3 must also cope with a live
  // file that has no replacement.
  ASSERT_NE(before.at("vudpro2"), "<missing>");
  ASSERT_EQ(before.at("vudpro3"), "<missing>");  // system 3 has no protocol.ini

  ASSERT_EQ(make_system_live(3), SWITCH_DONE);
  auto after = folder_state();
  EXPECT_EQ(live_number(), 3);
  EXPECT_EQ(current_number, 3);
  for (const SystemFileName& f : kSystemFiles) {
    // The old live file is stored under digit 1, hidden, byte for byte.
    EXPECT_EQ(after.at(std::string(f.stem) + "1"), "7:" + before.at(f.live).substr(2)) << f.stem;
    EXPECT_EQ(after.at(std::string(f.stem) + "3"), "<missing>") << f.stem;
    // Where system 3 stored nothing, the live name must end up absent; keeping system 1's file
    // there would mix two systems.
    const std::string stored3 = before.at(std::string(f.stem) + "3");
    if (stored3 == "<missing>")
      EXPECT_EQ(after.at(f.live), "<missing>") << f.live;
    else
      EXPECT_EQ(after.at(f.live).substr(2), stored3.substr(2)) << f.live;
    EXPECT_EQ(after.at(std::string(f.stem) + "2"), before.at(std::string(f.stem) + "2"));
  }
  EXPECT_NE(after.at("user.dat"), before.at("user.dat"));

  ASSERT_EQ(make_system_live(1), SWITCH_DONE);
  after = folder_state();
  EXPECT_EQ(live_number(), 1);
  for (const SystemFileName& f : kSystemFiles) {
    EXPECT_EQ(after.at(f.live).substr(2), before.at(f.live).substr(2)) << f.live;
    EXPECT_EQ(after.at(std::string(f.stem) + "1"), "<missing>");
    // Compared with the attribute digit, unlike the live files above, so the stored copy must be
    // hidden again as it was.
    EXPECT_EQ(after.at(std::string(f.stem) + "3"), before.at(std::string(f.stem) + "3"));
  }
}

TEST_F(SwitchTest, TheLiveSystemChosenAgainChangesNothing) {
  const auto before = folder_state();
  const std::string list_before = std::to_string(live_number());
  EXPECT_EQ(make_system_live(1), SWITCH_ALREADY_LIVE);
  EXPECT_EQ(folder_state(), before);
  EXPECT_EQ(std::to_string(live_number()), list_before);
  // An equal folder alone would not rule out renames made and then undone; the count does.
  EXPECT_EQ(pc::machine().faults.renames, 0);
}

// Ten renames make a switch from 1 to 2 (both with protocol.ini); whichever
// of them fails, the folder and the header stay as they were.
TEST_F(SwitchTest, EachFailedRenameLeavesNothingChanged) {
  // Taken once for all ten attempts, which share one drive, so each attempt also depends on the
  // one before having been undone completely.
  const auto before = folder_state();
  for (long k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    // The fault goes by this running count, so it must restart for k to mean the k-th rename of
    // this attempt.
    pc::machine().faults.renames = 0;
    pc::machine().faults.fail_rename_at = k;
    EXPECT_EQ(make_system_live(2), SWITCH_FAILED);
    // Shows that the fault was really reached. The count may exceed k, since putting earlier files
    // back takes renames too.
    EXPECT_GE(pc::machine().faults.renames, k);
    EXPECT_EQ(folder_state(), before);
    EXPECT_EQ(live_number(), 1);
    EXPECT_EQ(current_number, 1);
  }
  // Zero switches the fault off; the same drive must then still switch, in exactly ten renames.
  pc::machine().faults.fail_rename_at = 0;
  pc::machine().faults.renames = 0;
  EXPECT_EQ(make_system_live(2), SWITCH_DONE);
  EXPECT_EQ(pc::machine().faults.renames, 10);
}

// What the switch needs is checked before the first rename.
TEST_F(SwitchTest, MissingOrTakenFilesStopBeforeAnyRename) {
  struct Case {
    const char* what;
    const char* remove;  // a file taken away
    const char* add;     // a stored name of the live system that is taken
  } cases[] = {
      {"live system.dat missing", "system.dat", nullptr},
      {"chosen vudsys missing", "vudsys2", nullptr},
      {"chosen vudini missing", "vudini2", nullptr},
      {"live system's stored name taken", nullptr, "vudwin1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.remove) {
      // DOS refuses to delete a read-only file, so the attributes are cleared first.
      ASSERT_EQ(fs().set_attr(std::string("C:\\WINDOWS\\") + c.remove, 0), 0);
      ASSERT_EQ(fs().remove_file(std::string("C:\\WINDOWS\\") + c.remove), 0);
    }
    if (c.add) {
      int h = -1;
      ASSERT_EQ(fs().create(std::string("C:\\WINDOWS\\") + c.add, 0, h), 0);
      fs().close(h);
    }
    // Taken after the damage, so the comparison covers only what the refused switch does.
    const auto before = folder_state();
    pc::machine().faults.renames = 0;
    EXPECT_EQ(make_system_live(2), SWITCH_FAILED);
    EXPECT_EQ(pc::machine().faults.renames, 0);
    EXPECT_EQ(folder_state(), before);
    EXPECT_EQ(live_number(), 1);
    // Otherwise the next case would still fail because of this one's damage, and prove nothing
    // about its own.
    SetUpFreshDrive();
  }
}

// A current_system that names no entry (a damaged win_str): the live system
// is the one entry without stored files; when that is not one entry the
// switch is refused and nothing changes.
TEST_F(SwitchTest, CurrentSystemNamingNoEntryIsTakenFromTheFolder) {
  set_header(4, "");
  current_number = 4;
  const auto before = folder_state();
  ASSERT_EQ(make_system_live(2), SWITCH_DONE);
  auto after = folder_state();
  for (const SystemFileName& f : kSystemFiles) {
    EXPECT_EQ(after.at(std::string(f.stem) + "1"), "7:" + before.at(f.live).substr(2)) << f.stem;
    EXPECT_FALSE(exists(std::string("C:\\WINDOWS\\") + f.stem + "4")) << f.stem;
  }
  EXPECT_EQ(live_number(), 2);

  SetUpFreshDrive();
  set_header(4, "");
  current_number = 4;
  EXPECT_EQ(make_system_live(1), SWITCH_ALREADY_LIVE);
  // System 3's stored files gone too: two entries might be live.
  ASSERT_EQ(fs().set_attr("C:\\WINDOWS\\VUDSYS3", 0), 0);
  ASSERT_EQ(fs().remove_file("C:\\WINDOWS\\VUDSYS3"), 0);
  const auto ambiguous = folder_state();
  pc::machine().faults.renames = 0;
  EXPECT_EQ(make_system_live(2), SWITCH_REFUSED);
  EXPECT_EQ(folder_state(), ambiguous);
  EXPECT_EQ(live_number(), 4);
  EXPECT_EQ(pc::machine().faults.renames, 0);
}

// The switch's header write changes current_system alone: a system_count out
// of range and the background path's last byte stay as the file holds them.
TEST_F(SwitchTest, HeaderWriteChangesOnlyCurrentSystem) {
  std::string list = read(kSystemListPath);
  list[1] = 7;  // system_count 0x0107, read as the 3 entries there
  list[2] = 1;
  list[32] = 'Z';
  write(kSystemListPath, list);
  ASSERT_EQ(make_system_live(3), SWITCH_DONE);
  std::string expected = list;
  expected[0] = 3;
  EXPECT_EQ(read(kSystemListPath), expected);
}

TEST_F(SwitchTest, BatchFileWritableUnlessTheDiskRefuses) {
  ASSERT_EQ(pc::chdir("C:\\WINDOWS"), 0);
  int h = -1;
  // The file already exists as read-only and hidden, and neither attribute may turn the answer to
  // 0; only the full disk below does.
  ASSERT_EQ(fs().create("C:\\WINDOWS\\_.BAT", pc::FA_RDONLY | pc::FA_HIDDEN, h), 0);
  fs().close(h);
  EXPECT_EQ(batch_file_writable(), 1);
  pc::machine().faults.disk_full = true;
  EXPECT_EQ(batch_file_writable(), 0);
}

}  // namespace
