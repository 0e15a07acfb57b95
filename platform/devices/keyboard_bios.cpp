// int 16h, the keyboard service, on the ring of the BIOS data area:
//   AH 00h/10h  read a key: waits, polling, until one is there; AX = the key
//   AH 01h/11h  peek: ZF clear and AX = the waiting key, or ZF set when none
//   AH 02h/12h  shift flags in AL (12h: AH = 0, no extended flags kept)
//   AH 05h      store CH scan, CL character in the ring: AL 0, or 1 when full
// Every call of 01h and 02h and every pass of the wait in 00h is a poll point,
// where the input script delivers what it may.
#include "platform/devices/bios_devices.h"
#include "platform/interrupts.h"
#include "platform/machine.h"

namespace pc {

void keyboard_service(REGS& regs, SREGS&) {
  Machine& m = machine();
  switch (regs.h.ah) {
    case 0x00:
    case 0x10:
      for (;;) {
        m.poll();
        if (std::optional<std::uint16_t> key = m.bda.ring_pop()) {
          // Taking a key is work done, not waiting.
          m.clock.reset_idle();
          regs.x.ax = *key;
          return;
        }
      }
    case 0x01:
    case 0x11:
      m.poll();
      if (std::optional<std::uint16_t> key = m.bda.ring_peek()) {
        regs.x.ax = *key;
        regs.x.flags = static_cast<std::uint16_t>(regs.x.flags & ~kZeroFlag);
      } else {
        regs.x.flags |= kZeroFlag;
      }
      return;
    case 0x02:
    case 0x12:
      m.poll();
      regs.h.al = m.bda.byte(BiosDataArea::kShiftFlags);
      if (regs.h.ah == 0x12) regs.h.ah = 0;
      m.input.flags_read();
      return;
    case 0x05:
      regs.h.al = m.bda.ring_push(static_cast<std::uint16_t>(regs.h.ch << 8 | regs.h.cl)) ? 0 : 1;
      return;
    default:
      return;  // a function this BIOS does not have changes nothing
  }
}

}  // namespace pc
