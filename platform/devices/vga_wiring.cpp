/*
 * Routes int 10h and window A000h to one Vga, which must outlive the handler.
 */
#include "platform/devices/vga.h"
#include "platform/interrupts.h"
#include "platform/memory_map.h"

namespace pc {

void wire_video(Vga& vga) {
  set_interrupt_handler(0x10, [&vga](REGS& regs, SREGS&) { vga.int10(regs); });
  claim_video_window(0xA000, vga);
}

}  // namespace pc
