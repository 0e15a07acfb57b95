#include "platform/devices/vga.h"
#include "platform/interrupts.h"
#include "platform/memory_map.h"

namespace pc {

void wire_video(Vga& vga) {
  set_interrupt_handler(0x10, [&vga](REGS& regs, SREGS&) { vga.int10(regs); });
  claim_memory(
      0xA000, Vga::kPlaneSize,
      [&vga](std::uint32_t off) { return vga.read_window(static_cast<std::uint16_t>(off)); },
      [&vga](std::uint32_t off, std::uint8_t v) { vga.write_window(static_cast<std::uint16_t>(off), v); },
      [&vga](std::uint32_t off, std::uint8_t* dst, std::uint32_t len) {
        vga.read_window_block(static_cast<std::uint16_t>(off), dst, len);
      },
      [&vga](std::uint32_t off, const std::uint8_t* src, std::uint32_t len) {
        vga.write_window_block(static_cast<std::uint16_t>(off), src, len);
      });
}

}  // namespace pc
