// Handles, the injected faults, and the file system as machine state.
#include "platform/state_file.h"
#include "tests/platform/dos_test_drive.h"

namespace pc::testing {
namespace {

using DosHandles = DosDrive;

// Plain numbers compared with what seek returns: an origin it does not know gives the first, a
// target before the start of the file the second.
constexpr int kInvalidFunction = 0x01;
constexpr int kSeekError = 0x19;

TEST_F(DosHandles, ReadWriteSeekWithOwnPosition) {
  int h = -1;
  ASSERT_EQ(fs().create("C:\\DATA.BIN", 0, h), dos::kOk);
  EXPECT_EQ(h, 5);  // 0-4 are the standard devices
  EXPECT_FALSE(fs().handle_is_device(h));
  EXPECT_TRUE(fs().handle_is_device(1));
  std::uint32_t n = 0, pos = 0;
  ASSERT_EQ(fs().write(h, "0123456789", 10, n), dos::kOk);
  // Origin 2 counts from the end of the file: 10 bytes less 4 is position 6.
  ASSERT_EQ(fs().seek(h, -4, 2, pos), dos::kOk);
  EXPECT_EQ(pos, 6u);
  // Overwrites in place, giving 012345AB89, so the five bytes read from position 2 are 2345A.
  ASSERT_EQ(fs().write(h, "AB", 2, n), dos::kOk);
  ASSERT_EQ(fs().seek(h, 2, 0, pos), dos::kOk);
  char buf[8] = {};
  ASSERT_EQ(fs().read(h, buf, 5, n), dos::kOk);
  EXPECT_EQ(std::string(buf, n), "2345A");
  // Origin 1 with offset 0 moves nothing and only reports the position: 2 plus the 5 bytes read is
  // 7. Going back 8 from there would land at -1.
  ASSERT_EQ(fs().seek(h, 0, 1, pos), dos::kOk);
  EXPECT_EQ(pos, 7u);
  EXPECT_EQ(fs().seek(h, -8, 1, pos), kSeekError);
  EXPECT_EQ(fs().seek(h, 0, 7, pos), kInvalidFunction);
  // A write of nothing ends the file at the position.
  ASSERT_EQ(fs().seek(h, 4, 0, pos), dos::kOk);
  ASSERT_EQ(fs().write(h, "", 0, n), dos::kOk);
  ASSERT_EQ(fs().close(h), dos::kOk);
  EXPECT_EQ(host_read("DATA.BIN"), "0123");
  EXPECT_EQ(fs().close(h), dos::kInvalidHandle);
  EXPECT_EQ(fs().read(h, buf, 1, n), dos::kInvalidHandle);
}

TEST_F(DosHandles, AccessOfTheHandleIsEnforced) {
  host_file("F.TXT", "abc");
  int r = -1, w = -1;
  ASSERT_EQ(fs().open("C:\\F.TXT", dos::Access::Read, r), dos::kOk);
  ASSERT_EQ(fs().open("C:\\F.TXT", dos::Access::Write, w), dos::kOk);
  char c;
  std::uint32_t n;
  // A refused call must leave the position alone: the X written next still replaces the first
  // byte, and r still reads from the start. That read also shows that r sees what w wrote while
  // both are open.
  EXPECT_EQ(fs().write(r, "x", 1, n), dos::kAccessDenied);
  EXPECT_EQ(fs().read(w, &c, 1, n), dos::kAccessDenied);
  ASSERT_EQ(fs().write(w, "X", 1, n), dos::kOk);
  ASSERT_EQ(fs().read(r, &c, 1, n), dos::kOk);
  EXPECT_EQ(c, 'X');
  fs().close_all();
  EXPECT_EQ(fs().close(r), dos::kInvalidHandle);
  EXPECT_EQ(host_read("F.TXT"), "Xbc");
}

TEST_F(DosHandles, TwentyHandlesInAll) {
  host_file("F.TXT");
  std::vector<int> handles;
  int h = -1;
  while (fs().open("C:\\F.TXT", dos::Access::Read, h) == dos::kOk) handles.push_back(h);
  // The loop above ends on any error, so the open is repeated to check that it was the full table
  // that stopped it.
  EXPECT_EQ(fs().open("C:\\F.TXT", dos::Access::Read, h), dos::kTooManyOpen);
  EXPECT_EQ(fs().create("C:\\G.TXT", 0, h), dos::kTooManyOpen);
  // Handles 0-4 are taken from the start, which leaves 5 to 19 of the twenty.
  ASSERT_EQ(handles.size(), 15u);
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  // Frees one in the middle, so that taking the lowest free handle can be told from reusing the
  // last one.
  ASSERT_EQ(fs().close(12), dos::kOk);
  ASSERT_EQ(fs().open("C:\\F.TXT", dos::Access::Read, h), dos::kOk);
  EXPECT_EQ(h, 12);  // the lowest free one
}

TEST_F(DosHandles, StandardDevicesAndNul) {
  machine().transcript.capture(true);
  machine().transcript.clear_captured();
  std::uint32_t n = 0;
  ASSERT_EQ(fs().write(1, "to the screen\r\n", 15, n), dos::kOk);
  ASSERT_EQ(fs().write(4, "to the printer\r\n", 16, n), dos::kOk);
  EXPECT_EQ(n, 16u);
  int h = -1;
  // The device name counts even behind a drive and folder and in lower case, so no host file
  // appears.
  ASSERT_EQ(fs().create("C:\\nul", 0, h), dos::kOk);
  EXPECT_TRUE(fs().handle_is_device(h));
  ASSERT_EQ(fs().write(h, "gone", 4, n), dos::kOk);
  fs().close(h);
  EXPECT_FALSE(host_exists("NUL"));
  // Only the write to handle 1 leaves a line, marked as text and without its CR LF; the printer
  // and NUL add none.
  EXPECT_EQ(machine().transcript.captured(), std::vector<std::string>{"text to the screen"});
  machine().transcript.capture(false);
}

TEST_F(DosHandles, DiskFullRefusesCreatesAndWrites) {
  host_file("OLD.TXT", "old");
  int h = -1;
  // Opened before the fault is set, so that the write itself meets the full disk and not the open.
  ASSERT_EQ(fs().open("C:\\OLD.TXT", dos::Access::ReadWrite, h), dos::kOk);
  machine().faults.disk_full = true;
  int other = -1;
  EXPECT_EQ(fs().create("C:\\NEW.TXT", 0, other), dos::kAccessDenied);
  EXPECT_EQ(fs().create("C:\\OLD.TXT", 0, other), dos::kAccessDenied);
  EXPECT_EQ(fs().make_dir("C:\\NEWDIR"), dos::kAccessDenied);
  // Starts at a value no write here could give, so the 0 below must have been stored by the
  // failing call.
  std::uint32_t put = 99;
  EXPECT_EQ(fs().write(h, "more", 4, put), dos::kDiskFull);
  EXPECT_EQ(put, 0u);
  fs().close(h);
  // Also covers the refused create of the same name, which would otherwise have emptied the file.
  EXPECT_EQ(host_read("OLD.TXT"), "old");
  EXPECT_FALSE(host_exists("NEW.TXT"));
  EXPECT_FALSE(host_exists("NEWDIR"));
  machine().faults.disk_full = false;
  EXPECT_EQ(dos_put("C:\\NEW.TXT", "fits"), dos::kOk);
}

// The files may grow by 10 bytes in all: rewriting what a file holds costs
// nothing, a write past the room puts what fits, and files are still made.
TEST_F(DosHandles, ALimitOfFreeBytesFillsTheDiskPartWay) {
  host_file("OLD.TXT", "old");
  machine().faults.disk_free = 10;
  int h = -1;
  ASSERT_EQ(fs().open("C:\\OLD.TXT", dos::Access::ReadWrite, h), dos::kOk);
  std::uint32_t put = 0, pos = 0;
  EXPECT_EQ(fs().write(h, "ABC", 3, put), dos::kOk);
  EXPECT_EQ(put, 3u);
  // The position is 3, at the end of the file, so each of the 12 bytes is growth: 10 fit, the file
  // reaches 13 bytes and no room is left.
  EXPECT_EQ(fs().write(h, "0123456789XY", 12, put), dos::kDiskFull);
  EXPECT_EQ(put, 10u);
  EXPECT_EQ(fs().write(h, "Z", 1, put), dos::kDiskFull);
  EXPECT_EQ(put, 0u);
  ASSERT_EQ(fs().seek(h, 0, 0, pos), dos::kOk);
  // Lies wholly within the 13 bytes already there, so it succeeds with no room left.
  EXPECT_EQ(fs().write(h, "abc", 3, put), dos::kOk);
  fs().close(h);
  EXPECT_EQ(host_read("OLD.TXT"), "abc0123456789");
  int other = -1;
  ASSERT_EQ(fs().create("C:\\NEW.TXT", 0, other), dos::kOk);
  EXPECT_EQ(fs().write(other, "x", 1, put), dos::kDiskFull);
  fs().close(other);
  EXPECT_EQ(host_read("NEW.TXT"), "");
  // The field is counted down as files grow, and 0 still means a limit with nothing left.
  EXPECT_EQ(machine().faults.disk_free, 0);
}

TEST_F(DosHandles, TheKthRenameOfTheRunFails) {
  machine().faults.fail_rename_at = 2;
  host_file("VUDUSER1", "1");
  host_file("VUDUSER2", "2");
  host_file("VUDUSER3", "3");
  EXPECT_EQ(fs().rename("C:\\VUDUSER1", "C:\\A"), dos::kOk);
  EXPECT_EQ(fs().rename("C:\\VUDUSER2", "C:\\B"), dos::kAccessDenied);
  EXPECT_EQ(fs().rename("C:\\VUDUSER3", "C:\\C"), dos::kOk);
  EXPECT_EQ(host_read("A"), "1");
  EXPECT_EQ(host_read("VUDUSER2"), "2");
  EXPECT_FALSE(host_exists("B"));
  EXPECT_EQ(host_read("C"), "3");
  // A rename that fails for its own reasons still counts.
  machine().faults.fail_rename_at = 5;
  // The count runs on from the three renames above: this one is the fourth, which makes the next
  // the fifth, the one set to fail.
  EXPECT_EQ(fs().rename("C:\\MISSING", "C:\\D"), dos::kFileNotFound);
  EXPECT_EQ(fs().rename("C:\\A", "C:\\E"), dos::kAccessDenied);
}

TEST_F(DosHandles, StateAndSideTableCarryOverToAFreshFileSystem) {
  host_dir(u8(u8"WINDOWS/Start Menu"));
  host_file(u8(u8"WINDOWS/vornale管理系统.pif"));
  ASSERT_EQ(dos_put("C:\\WINDOWS\\USER.DAT", "hive"), dos::kOk);
  ASSERT_EQ(fs().set_attr("C:\\WINDOWS\\USER.DAT", FA_RDONLY | FA_HIDDEN | FA_SYSTEM), dos::kOk);
  ASSERT_EQ(fs().set_attr("C:\\WINDOWS\\VORNAL~1.PIF", FA_HIDDEN), dos::kOk);
  ASSERT_EQ(fs().change_dir("C:\\WINDOWS\\Start Menu"), dos::kOk);
  std::string a_root = make_temp_dir();
  ASSERT_TRUE(fs().map_drive('A', a_root));
  fs().set_drive_state('A', dos::DriveState::NotReady);
  // B gets a state but no folder, so the state must be carried over without making the drive look
  // mapped.
  fs().set_drive_state('B', dos::DriveState::Flaky);
  ASSERT_EQ(fs().set_current_drive('A'), dos::kOk);

  StateFile s;
  fs().save(s);
  // Beside the mapped folder and not inside it, so the state file never becomes an entry of drive
  // C.
  std::string path = root_ + "/../dos-handles-test.state";
  ASSERT_TRUE(s.write(path));
  StateFile read;
  ASSERT_TRUE(read.read(path));
  std::remove(path.c_str());

  dos::FileSystem fresh;
  fresh.load(read);
  EXPECT_EQ(fresh.current_drive(), 'A');
  // The folder was entered by its long name but is reported by its alias.
  EXPECT_EQ(fresh.current_dir('C'), "C:\\WINDOWS\\STARTM~1");
  EXPECT_EQ(fresh.host_root('C'), root_);
  EXPECT_EQ(fresh.drive_state('A'), dos::DriveState::NotReady);
  EXPECT_EQ(fresh.drive_state('B'), dos::DriveState::Flaky);
  EXPECT_FALSE(fresh.drive_mapped('B'));
  std::uint8_t a = 0;
  ASSERT_EQ(fresh.get_attr("C:\\WINDOWS\\USER.DAT", a), dos::kOk);
  EXPECT_EQ(a, FA_RDONLY | FA_HIDDEN | FA_SYSTEM);
  ASSERT_EQ(fresh.get_attr("C:\\WINDOWS\\VORNAL~1.PIF", a), dos::kOk);
  EXPECT_EQ(a, FA_HIDDEN);
  int h = -1;
  // The restored read-only attribute is acted on, not just reported.
  EXPECT_EQ(fresh.open("C:\\WINDOWS\\USER.DAT", dos::Access::Write, h), dos::kAccessDenied);

  fresh.reset();
  EXPECT_FALSE(fresh.drive_mapped('C'));
  EXPECT_EQ(fresh.current_drive(), 'C');
}

TEST_F(DosHandles, DamagedSideTableIsReadAsFarAsItGoes) {
  host_file("A.TXT");
  host_file("B.TXT");
  // One good line, then a value that is not hex, a line of no known form, a value too large for
  // the one-byte attribute, and stray bytes. A.TXT must keep its 07, while B.TXT falls back to the
  // plain archive attribute.
  host_file(".kpc-attrs", "kpc-attrs 1\nattr 07 A.TXT\nattr zz B.TXT\ngarbage\nattr 1FF B.TXT\n\x01\x02");
  // A second file system maps the folder once the damaged table is in place, so what it reports
  // comes from reading that table.
  dos::FileSystem again;
  ASSERT_TRUE(again.map_drive('C', root_));
  std::uint8_t a = 0;
  ASSERT_EQ(again.get_attr("C:\\A.TXT", a), dos::kOk);
  EXPECT_EQ(a, 7);
  ASSERT_EQ(again.get_attr("C:\\B.TXT", a), dos::kOk);
  EXPECT_EQ(a, FA_ARCH);
}

}  // namespace
}  // namespace pc::testing
