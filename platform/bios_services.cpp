// The Borland-style BIOS and hardware services of bios.h on the machine.
#include "platform/bios.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory_map.h"

namespace pc {

std::uint16_t int86(int intno, REGS* in, REGS* out) {
  SREGS seg{};
  return int86x(intno, in, out, &seg);
}

std::uint16_t int86x(int intno, REGS* in, REGS* out, SREGS* seg) {
  REGS regs{};
  if (in) regs = *in;
  SREGS sregs{};
  if (seg) sregs = *seg;
  call_interrupt(intno, regs, sregs);
  if (out) *out = regs;
  if (seg) *seg = sregs;
  return regs.x.ax;
}

std::uint16_t bioskey(int cmd) {
  REGS r{};
  r.h.ah = static_cast<std::uint8_t>(cmd);
  int86(0x16, &r, &r);
  switch (cmd) {
    case 1:
      if (r.x.flags & kZeroFlag) return 0;
      // A waiting key 0 (Ctrl+Break) must not read as "no key".
      return r.x.ax == 0 ? 0xFFFF : r.x.ax;
    case 2:
      return r.h.al;
    default:
      return r.x.ax;
  }
}

void delay(std::uint16_t ms) {
  Machine& m = machine();
  m.deliver_input();
  m.clock.advance(ms);
  m.after_delay();
}

void outportb(std::uint16_t port, std::uint8_t value) { machine().ports.out(port, value); }

std::uint8_t inportb(std::uint16_t port) { return machine().ports.in(port); }

// Nothing interrupts a program of this machine between two of its calls, so
// there is nothing to hold off.
void disable() {}
void enable() {}

std::uint8_t peekb(std::uint16_t seg, std::uint16_t off) { return memory_read(MK_FP(seg, off)); }

std::uint16_t peek(std::uint16_t seg, std::uint16_t off) {
  std::uint8_t lo = peekb(seg, off);
  std::uint8_t hi = peekb(seg, static_cast<std::uint16_t>(off + 1));
  return static_cast<std::uint16_t>(lo | hi << 8);
}

void pokeb(std::uint16_t seg, std::uint16_t off, std::uint8_t value) {
  memory_write(MK_FP(seg, off), value);
}

void poke(std::uint16_t seg, std::uint16_t off, std::uint16_t value) {
  pokeb(seg, off, static_cast<std::uint8_t>(value & 0xFF));
  pokeb(seg, static_cast<std::uint16_t>(off + 1), static_cast<std::uint8_t>(value >> 8));
}

}  // namespace pc
