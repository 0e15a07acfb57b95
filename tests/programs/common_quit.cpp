// A DOS program that ends through quit_to_dos: with the command tail
// "graphics" after starting graphics and the mouse, else before them. It
// writes a line first, which the end must leave on the screen.
#include <cstring>

#include "common/routines.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "toolkit/graphics/mouse.h"

int program_main() {
  pc::printf("before quit\n");
  if (pc::machine().command_tail.find("graphics") != std::string::npos) {
    std::int16_t driver = pc::registerbgidriver(pc::EGAVGA_driver);
    std::int16_t mode = pc::VGAHI;
    pc::initgraph(&driver, &mode, "");
    mouse_init();
    mouse_show();
  }
  quit_to_dos();
}
