// The ends of a program: the usual one, and the start-up failure text.
#include "common/routines.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "toolkit/graphics/mouse.h"

void quit_to_dos() {
  mouse_hide();
  mouse_shutdown();
  pc::closegraph();
  pc::exit(0);
}
