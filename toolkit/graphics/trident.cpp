/*
 * Asks the video BIOS through int 10h and reduces the returned registers to a yes or no, a memory
 * size or a mode number. The mode is chosen from the memory only after the card has identified
 * itself.
 */
#include "toolkit/graphics/trident.h"

#include "platform/bgi.h"
#include "platform/bios.h"

namespace {

// int 10h AH=12h with the sub-function in BL; the registers on return.
pc::REGS trident_query(std::uint8_t bl) {
  pc::REGS r{};
  r.h.ah = 0x12;
  r.h.bl = bl;
  pc::int86(0x10, &r, &r);
  return r;
}

}  // namespace

std::int16_t is_trident_card() {
  const pc::REGS r = trident_query(0x11);
  return r.h.al == 0x12 && r.h.bl == 0x10 ? 1 : 0;
}

std::int16_t trident_memory() {
  const pc::REGS r = trident_query(0x12);
  if (r.h.al != 0x12) return 0;
  // The low four bits count blocks of 256 KB: AH = 82h gives 512.
  return static_cast<std::int16_t>((r.h.ah & 0x0F) * 256);
}

std::int16_t trident_max_mode() {
  if (!is_trident_card()) return pc::grError;
  switch (trident_memory()) {
    case 256: return 1;
    case 512: return 3;
    case 768:
    case 1024: return 4;
    default: return 0;
  }
}
