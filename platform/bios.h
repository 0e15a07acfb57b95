// The BIOS and hardware services of the PC as a Borland-style program reaches
// them: register sets and software interrupts, the keyboard service, the
// run time's delay, I/O ports, interrupt flag, and peeks and pokes of memory.
#pragma once
#include <cstdint>

#include "platform/far_ptr.h"

namespace pc {

struct WORDREGS {
  std::uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
struct BYTEREGS {
  std::uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
  WORDREGS x;
  BYTEREGS h;
};
struct SREGS {
  std::uint16_t es, cs, ss, ds;
};

// Software interrupt with a register set; returns AX after the call.
// int86x also passes and returns the segment registers (ES:DX for the mouse
// driver's cursor masks and event handler).
std::uint16_t int86(int intno, REGS* in, REGS* out);
std::uint16_t int86x(int intno, REGS* in, REGS* out, SREGS* seg);

// Keyboard service (int 16h): 0 reads a key (waits for one), 1 peeks at a
// waiting key (0 when none; 0xFFFF when the waiting key is Ctrl+Break's 0),
// 2 gives the shift flags.
std::uint16_t bioskey(int cmd);

// The run time's busy wait, in milliseconds of the machine's clock.
void delay(std::uint16_t ms);

void outportb(std::uint16_t port, std::uint8_t value);
std::uint8_t inportb(std::uint16_t port);

void disable();
void enable();

// Memory by segment and offset: the BIOS data area at 0040h, video memory at
// A000h, and the buffers registered in memory_map.h.
std::uint16_t peek(std::uint16_t seg, std::uint16_t off);
std::uint8_t peekb(std::uint16_t seg, std::uint16_t off);
void poke(std::uint16_t seg, std::uint16_t off, std::uint16_t value);
void pokeb(std::uint16_t seg, std::uint16_t off, std::uint8_t value);

}  // namespace pc
