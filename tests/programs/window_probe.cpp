// window_probe N: a DOS program for the window tests. It starts graphics in
// 640x480 with 16 colours, gives colour 1 a DAC entry of its own (orange)
// and draws a row of all 16 colours; then it reads N keys, printing
// "key XXXX" for each and drawing a bar in a colour taken from its code,
// prints "flags XX" (the shift flags), takes the screenshot window.png and
// prints "ready". Then, with the mouse driver loaded (as mouse.com /u leaves
// it) and its pointer hidden, it prints "click X Y" for every press of the
// left button, until the run ends.
#include <cstdio>
#include <cstdlib>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "platform/devices/screenshot.h"
#include "platform/dos.h"
#include "platform/machine.h"

int program_main() {
  const int keys = std::atoi(pc::machine().command_tail.c_str());
  pc::registerbgidriver(pc::EGAVGA_driver);
  std::int16_t driver = pc::VGA, mode = pc::VGAHI;
  pc::initgraph(&driver, &mode, "");
  if (pc::graphresult() != pc::grOk) {
    pc::printf("no graphics\n");
    return 1;
  }
  pc::outportb(0x3C8, 1);
  pc::outportb(0x3C9, 63);
  pc::outportb(0x3C9, 32);
  pc::outportb(0x3C9, 0);
  for (int c = 0; c < 16; ++c) {
    pc::setfillstyle(pc::SOLID_FILL, static_cast<std::int16_t>(c));
    pc::bar(static_cast<std::int16_t>(c * 40), 0, static_cast<std::int16_t>(c * 40 + 39), 39);
  }
  pc::setcolor(15);
  pc::outtextxy(8, 60, "window probe");

  char text[32];
  for (int i = 0; i < keys; ++i) {
    const std::uint16_t key = pc::bioskey(0);
    pc::printf("key %04X\n", key);
    const auto x = static_cast<std::int16_t>(8 + (i % 12) * 52);
    const auto y = static_cast<std::int16_t>(100 + (i / 12) * 40);
    pc::setfillstyle(pc::SOLID_FILL, static_cast<std::int16_t>(1 + (key >> 8) % 15));
    pc::bar(x, y, static_cast<std::int16_t>(x + 47), static_cast<std::int16_t>(y + 15));
    std::snprintf(text, sizeof text, "%04X", key);
    pc::outtextxy(x, static_cast<std::int16_t>(y + 20), text);
  }
  pc::printf("flags %02X\n", pc::bioskey(2));
  pc::take_screenshot("window.png");
  pc::printf("ready\n");

  pc::machine().mouse_driver_loaded = true;
  pc::REGS r{};
  pc::int86(0x33, &r, &r);
  for (;;) {
    r = pc::REGS{};
    r.x.ax = 5;  // press data of the left button
    pc::int86(0x33, &r, &r);
    if (r.x.bx != 0) pc::printf("click %u %u\n", r.x.cx, r.x.dx);
  }
}
