/*
 * Checks what a program sees of a floppy drive that is present, not ready, flaky or absent. The
 * state is set on the DOS file system, and the BIOS verify of interrupt 13h answers from it in AH,
 * the carry flag and the BIOS data area. A flaky drive also has a memory of its one failure, which
 * must survive saving and loading the machine. The last test reaches a drive through a DOS open
 * instead, where the fault becomes a critical error.
 */
#include <unistd.h>

#include <filesystem>

#include "platform/dos.h"
#include "tests/platform/drivers_fixture.h"

namespace pc::drivers_test {
namespace {

using dos::DriveState;

class FloppyTest : public DriversTest {
 protected:
  // Int 13h verify of one sector at cylinder 1, head 0, sector 1.
  static REGS verify(std::uint8_t drive) {
    REGS r{};
    r.h.ah = 0x04;
    r.h.al = 1;
    r.h.ch = 1;
    r.h.cl = 1;
    r.h.dh = 0;
    r.h.dl = drive;
    int86(0x13, &r, &r);
    return r;
  }
};

TEST_F(FloppyTest, VerifyAnswersFromTheDriveState) {
  struct Case {
    DriveState state;
    std::uint8_t first, second;  // AH of two verifies in a row
  } cases[] = {
      {DriveState::Present, 0x00, 0x00},
      {DriveState::NotReady, 0x80, 0x80},
      {DriveState::Flaky, 0x80, 0x00},
      {DriveState::Absent, 0x01, 0x01},
  };
  for (const Case& c : cases) {
    for (std::uint8_t drive : {0, 1}) {
      // Each row starts with a reset floppy, so the flaky one shows its first failure, 0x80, and
      // then 0x00.
      machine().floppy.reset();
      machine().fs.set_drive_state(static_cast<char>('A' + drive), c.state);
      for (std::uint8_t want : {c.first, c.second}) {
        REGS r = verify(drive);
        EXPECT_EQ(r.h.ah, want) << int(drive) << " " << static_cast<int>(c.state);
        EXPECT_EQ(r.x.cflag, want != 0 ? 1 : 0);
        EXPECT_EQ(r.h.al, want == 0 ? 1 : 0) << "sectors verified";
        EXPECT_EQ(machine().bda.byte(0x41), want) << "the BIOS's last status";
      }
    }
  }
}

TEST_F(FloppyTest, AFlakyDriveFailsOnceInTheWholeRun) {
  machine().fs.set_drive_state('B', DriveState::Flaky);
  machine().fs.set_drive_state('A', DriveState::Flaky);
  EXPECT_EQ(verify(1).h.ah, 0x80);
  StateFile s;
  // Only what the state file carries can survive the reset. B: has used up its failure and A: has
  // not, so the memory must be kept per drive.
  machine().save(s);
  machine().reset();
  machine().load(s);
  EXPECT_EQ(verify(1).h.ah, 0x00) << "the next program's verify succeeds";
  EXPECT_EQ(verify(0).h.ah, 0x80) << "A: has not failed yet";
  EXPECT_EQ(verify(0).h.ah, 0x00);
}

TEST_F(FloppyTest, OpeningOnANotReadyDriveIsAFailedCriticalError) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("kpc-floppy-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  ASSERT_TRUE(machine().fs.map_drive('C', root.string()));
  machine().fs.set_drive_state('A', DriveState::NotReady);
  EXPECT_EQ(dos_open("A:\\VUD.BMP", O_RDONLY), -1);
  // 0x15 is the DOS code for a drive that is not ready.
  EXPECT_EQ(doserrno(), 0x15);
  EXPECT_EQ(machine().transcript.captured(),
            std::vector<std::string>{"critical drive A: not ready, answered Fail"});
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace pc::drivers_test
