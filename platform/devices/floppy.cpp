/*
 * Answers the disk interrupt from the file system's drive states, without any real disk access. A
 * request is sorted by DL into hard disks and diskettes, its status is remembered for function 01h
 * and copied to the data area, and the result then goes back in AH and the carry flag.
 */
#include "platform/devices/floppy.h"

#include "platform/dos/filesystem.h"
#include "platform/machine.h"
#include "platform/state_file.h"

namespace pc {

namespace {

constexpr std::uint16_t kHardDiskStatusByte = 0x74;

char letter_of(int drive) { return static_cast<char>('A' + drive); }

}  // namespace

void FloppyDrives::reset() {
  flaky_failed_ = {};
  status_ = {};
  hard_disk_status_ = 0;
}

// The drive must be 0 or 1, as it indexes the flaky flags. A flaky drive answers 80h once and 00h
// from then on; function 00h of the interrupt does not bring the failure back, but reset() does.
std::uint8_t FloppyDrives::verify(int drive) {
  switch (machine().fs.drive_state(letter_of(drive))) {
    case dos::DriveState::Present:
      return kOk;
    case dos::DriveState::Flaky:
      if (flaky_failed_[drive]) return kOk;
      flaky_failed_[drive] = true;
      return kTimeout;
    case dos::DriveState::NotReady:
      return kTimeout;
    case dos::DriveState::Absent:
      break;
  }
  return kBadCommand;
}

void FloppyDrives::int13(REGS& r, SREGS&) {
  Machine& m = machine();
  const std::uint8_t dl = r.h.dl;
  // This answer stands for unknown functions, and for DL 02h to 7Fh, which enter neither branch
  // and leave the remembered statuses alone.
  std::uint8_t status = kBadCommand;
  if (dl >= 0x80) {
    // Hard disks: the drives from C: on that are mapped.
    const int n = dl - 0x80;
    // DL 80h is C: and 97h is Z:; the limit of 24 keeps the letter from running past Z.
    const bool there = n < 24 && m.fs.drive_mapped(static_cast<char>('C' + n));
    switch (r.h.ah) {
      case 0x00: status = there ? kOk : kBadCommand; break;
      case 0x01: status = hard_disk_status_; break;
      case 0x04: status = there && r.h.al != 0 ? kOk : kBadCommand; break;
      default: break;
    }
    if (r.h.ah != 0x01) hard_disk_status_ = status;
    m.bda.set_byte(kHardDiskStatusByte, hard_disk_status_);
  } else if (dl <= 1) {
    const bool there = m.fs.drive_state(letter_of(dl)) != dos::DriveState::Absent;
    switch (r.h.ah) {
      case 0x00: status = there ? kOk : kBadCommand; break;
      case 0x01: status = status_[dl]; break;
      case 0x04: status = r.h.al == 0 ? kBadCommand : verify(dl); break;
      default: break;
    }
    if (r.h.ah != 0x01) status_[dl] = status;
    m.bda.set_byte(kStatusByte, status_[dl]);
  }
  // A failed verify reports that no sectors were verified.
  if (r.h.ah == 0x04 && status != kOk) r.h.al = 0;
  r.h.ah = status;
  r.x.cflag = status != kOk ? 1 : 0;
}

int FloppyDrives::critical_error(char drive) {
  Machine& m = machine();
  // Pending screen text goes out first, so the transcript shows it ahead of the error it preceded.
  m.flush_screen_text();
  m.transcript.line(std::string("critical drive ") + drive + ": not ready, answered Fail");
  return dos::kNotReady;
}

void FloppyDrives::save(StateFile& s) const {
  s.put_int("floppy.a.flaky_failed", flaky_failed_[0] ? 1 : 0);
  s.put_int("floppy.b.flaky_failed", flaky_failed_[1] ? 1 : 0);
  s.put_int("floppy.a.status", status_[0]);
  s.put_int("floppy.b.status", status_[1]);
  s.put_int("floppy.hd.status", hard_disk_status_);
}

void FloppyDrives::load(const StateFile& s) {
  flaky_failed_[0] = s.get_int("floppy.a.flaky_failed") != 0;
  flaky_failed_[1] = s.get_int("floppy.b.flaky_failed") != 0;
  status_[0] = static_cast<std::uint8_t>(s.get_int("floppy.a.status"));
  status_[1] = static_cast<std::uint8_t>(s.get_int("floppy.b.status"));
  hard_disk_status_ = static_cast<std::uint8_t>(s.get_int("floppy.hd.status"));
}

}  // namespace pc
