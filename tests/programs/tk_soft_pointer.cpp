// A DOS program that runs the own mouse pointer in a 256-colour mode: it
// fills the screen with colour 1, starts the mouse, waits for a left click,
// prints which path is in force and where the pointer is, and ends without
// closing graphics, so that the screen it leaves shows what the module's
// exit routine made of the pointer.
#include "platform/bgi.h"
#include "platform/dos.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/soft_mouse.h"

int program_main() {
  std::int16_t driver = pc::installuserdriver("TVGA256", nullptr);
  pc::registerbgidriver(pc::TVGA256_driver);
  std::int16_t mode = 2;  // 640x480
  pc::initgraph(&driver, &mode, "");
  if (pc::graphresult() != pc::grOk) {
    pc::printf("no graphics\n");
    return 1;
  }
  pc::setfillstyle(pc::SOLID_FILL, 1);
  pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
  const std::int16_t started = mouse_init();
  pc::printf("mouse %d soft %d\n", started, mouse_soft_active);
  while (mouse_pressed(0) == 0) {
  }
  std::int16_t x = 0, y = 0;
  mouse_get_pos(&x, &y);
  pc::printf("at %d %d visible %d\n", x, y, soft_mouse.is_visible());
  return 0;
}
