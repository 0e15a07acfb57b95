/*
 * Routes each interrupt call to the hook in one process-wide table, or to the vector's built-in
 * service when the hook is empty, and translates carry between the flags word and cflag around the
 * handler.
 */
#include "platform/interrupts.h"

#include <array>

#include "platform/devices/bios_devices.h"

namespace pc {

namespace {

std::array<InterruptHandler, 256>& hooks() {
  static auto* table = new std::array<InterruptHandler, 256>();
  return *table;
}

// The services the machine's BIOS brings along.
InterruptHandler built_in(int vector) {
  switch (vector) {
    case 0x16:
      return keyboard_service;
    case 0x18:
      return int18_service;
    default:
      return nullptr;
  }
}

}  // namespace

void set_interrupt_handler(int vector, InterruptHandler h) {
  if (vector < 0 || vector > 255) return;
  hooks()[static_cast<std::size_t>(vector)] = std::move(h);
}

void clear_interrupt_handlers() {
  for (auto& h : hooks()) h = nullptr;
}

void call_interrupt(int vector, REGS& regs, SREGS& sregs) {
  if (vector < 0 || vector > 255) return;
  // Calling a copy lets a handler replace or clear its own hook while it runs.
  InterruptHandler h = hooks()[static_cast<std::size_t>(vector)];
  if (!h) h = built_in(vector);
  if (!h) return;
  regs.x.cflag = regs.x.flags & kCarryFlag;
  h(regs, sregs);
  regs.x.cflag = regs.x.cflag ? 1 : 0;
  // With flags 0x0046 and cflag 5, cflag becomes 1 and flags 0x0047.
  regs.x.flags = static_cast<std::uint16_t>((regs.x.flags & ~kCarryFlag) | regs.x.cflag);
}

}  // namespace pc
