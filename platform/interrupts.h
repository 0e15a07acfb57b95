// The interrupt vector table of the machine. A device hooks the vectors it
// serves; int86 and int86x call through here. A vector nobody hooks does
// nothing and returns the registers unchanged. The BIOS keyboard service (16h)
// and int 18h are built in and serve their vectors until a hook replaces them.
//
// A handler receives the registers as the caller set them, with regs.x.cflag
// set from bit 0 of regs.x.flags. It reports carry through regs.x.cflag (0 or
// not) and the other flags (ZF: 0x40) through regs.x.flags; on return bit 0
// of flags is made to agree with cflag, and cflag becomes 0 or 1.
#pragma once
#include <functional>

#include "platform/bios.h"

namespace pc {

using InterruptHandler = std::function<void(REGS& regs, SREGS& sregs)>;

constexpr std::uint16_t kCarryFlag = 0x0001;
constexpr std::uint16_t kZeroFlag = 0x0040;

// Hooks a vector (0-255); an empty handler removes the hook.
void set_interrupt_handler(int vector, InterruptHandler h);
// Removes every hook; the built-in services serve their vectors again.
void clear_interrupt_handlers();

// Runs the service of a vector on a register set, as int86x does.
void call_interrupt(int vector, REGS& regs, SREGS& sregs);

}  // namespace pc
