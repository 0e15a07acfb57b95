// The video BIOS as the programs call it through int 10h.
#include "platform/devices/vga.h"

namespace pc {

void Vga::int10(REGS& r) {
  switch (r.h.ah) {
    case 0x00:  // set mode
      set_mode(r.h.al);
      return;
    case 0x0F:  // get mode: AL mode, AH columns, BH page
      r.h.al = mode_;
      r.h.ah = static_cast<std::uint8_t>(kind_ == Kind::Linear256 ? width_ / 8 : 80);
      r.h.bh = 0;
      return;
    case 0x12:
      switch (r.h.bl) {
        case 0x10:  // EGA information: colour, 256 KB
          r.h.bh = 0;
          r.h.bl = 3;
          r.h.ch = 0;
          r.h.cl = 9;
          return;
        case 0x11:  // Trident: identify
          if (!is_trident()) return;
          r.h.al = 0x12;
          r.h.bl = 0x10;
          return;
        case 0x12:  // Trident: memory code in the low 4 bits of AH
          if (!is_trident()) return;
          r.h.al = 0x12;
          r.h.ah = trident_memory_code();
          return;
        case 0x36:  // screen refresh: AL 0 on, 1 off (sequencer 1 bit 5)
          if (r.h.al == 0) seq_[1] &= static_cast<std::uint8_t>(~0x20);
          else if (r.h.al == 1) seq_[1] |= 0x20;
          else return;
          r.h.al = 0x12;
          return;
        default:
          return;
      }
    case 0x1A:  // display combination: VGA with colour display
      if (r.h.al != 0) return;
      r.h.al = 0x1A;
      r.h.bl = 0x08;
      r.h.bh = 0x00;
      return;
    default:
      return;
  }
}

}  // namespace pc
