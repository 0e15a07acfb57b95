// The diskette drives A: and B: as the BIOS disk service (int 13h) and DOS see
// them. What each drive is comes from the file system's drive state:
//   Present   ready
//   Flaky     its first verify of the machine run fails as not ready, every
//             later one succeeds
//   NotReady  no diskette: every verify fails as not ready, and DOS raises
//             its critical error on a file access
//   Absent    no drive at all
// Int 13h (DL 0 = A:, 1 = B:; 80h and up are the hard disks C: on):
//   AH 00h  reset: AH 0, CF clear; no such drive AH 01h, CF set
//   AH 01h  status of the last operation on the drive in AH (CF set when not 0)
//   AH 04h  verify AL sectors: ready AH 0, AL kept, CF clear; not ready
//           AH 80h (time-out), AL 0, CF set; no such drive, or AL 0,
//           AH 01h, CF set
//   other   AH 01h (bad command), CF set
// The status of each operation is also kept at 40:41h, as the BIOS does.
#pragma once
#include <array>
#include <cstdint>

#include "platform/bios.h"

namespace pc {

class StateFile;

class FloppyDrives {
 public:
  static constexpr std::uint8_t kOk = 0x00;
  static constexpr std::uint8_t kBadCommand = 0x01;
  static constexpr std::uint8_t kTimeout = 0x80;
  static constexpr std::uint16_t kStatusByte = 0x41;  // in the BIOS data area

  void reset();
  void int13(REGS& regs, SREGS& sregs);

  // DOS's critical error for a file access on a drive that is not ready. The
  // machine answers it with Fail, so the call fails with "drive not ready"
  // (15h), which is returned; the transcript records it as
  //   critical drive A: not ready, answered Fail
  int critical_error(char drive);

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  std::uint8_t verify(int drive);
  std::array<bool, 2> flaky_failed_{};  // the first verify has failed already
  std::array<std::uint8_t, 2> status_{};
  std::uint8_t hard_disk_status_ = 0;
};

}  // namespace pc
