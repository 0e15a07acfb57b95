#include "toolkit/graphics/file_checks.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/memory_map.h"

namespace {

constexpr int kNoFloppy = -1;

// The BIOS drive a path names: 0 for A:, 1 for B:, else kNoFloppy.
int floppy_drive_of(const char* path) {
  if (path == nullptr || path[0] == '\0' || path[1] != ':') return kNoFloppy;
  if (path[0] == 'a' || path[0] == 'A') return 0;
  if (path[0] == 'b' || path[0] == 'B') return 1;
  return kNoFloppy;
}

// Verifies one sector (head 0, cylinder 1, sector 1) twice; the first try
// may fail on a drive whose motor was still starting, so the second decides.
bool floppy_answers(int drive) {
  std::uint8_t sector[512] = {};
  const pc::FarPtr buffer = pc::register_buffer(sector, sizeof sector);
  std::uint8_t status = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    pc::REGS r{};
    pc::SREGS s{};
    r.h.ah = 0x04;
    r.h.al = 1;
    r.h.ch = 1;
    r.h.cl = 1;
    r.h.dh = 0;
    r.h.dl = static_cast<std::uint8_t>(drive);
    s.es = pc::FP_SEG(buffer);
    r.x.bx = pc::FP_OFF(buffer);
    pc::int86x(0x13, &r, &r, &s);
    status = r.h.ah;
  }
  pc::unregister_buffer(buffer);
  return status == 0;
}

}  // namespace

bool names_floppy_drive(const char* path) { return floppy_drive_of(path) != kNoFloppy; }

std::int16_t floppy_ready(const char* path) {
  const int drive = floppy_drive_of(path);
  if (drive == kNoFloppy) return 1;
  return floppy_answers(drive) ? 1 : 0;
}

std::int16_t file_exists(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  const int drive = floppy_drive_of(path);
  if (drive != kNoFloppy && !floppy_answers(drive)) return 0;
  const int handle = pc::dos_open(path, pc::O_RDONLY);
  if (handle < 0) return 0;
  pc::dos_close(handle);
  return 1;
}
