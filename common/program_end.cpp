// The ends of a program: the usual one, and the start-up failure text.
#include "common/routines.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/speaker.h"

void quit_to_dos() {
  mouse_hide();
  mouse_shutdown();
  pc::closegraph();
  pc::exit(0);
}

void report_init_error() {
  if (common_program() == Program::Installer) {
    beep();
    pc::printf(" 初 始 化 错 误 ! \n");
    return;
  }
  pc::printf("Software Init Error ! \n");
}
