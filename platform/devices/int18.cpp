// int 18h: on the PC the BIOS's last resort when nothing boots. Here it ends
// the whole machine run, after the text still on its way to the screen and a
// tone still sounding have been logged.
#include "platform/devices/bios_devices.h"
#include "platform/machine.h"
#include "platform/session.h"

namespace pc {

void int18_service(REGS&, SREGS&) {
  Machine& m = machine();
  m.flush_screen_text();
  m.speaker.stop_sounding();
  m.transcript.int18();
  end_machine_run(EndReason::Int18);
}

}  // namespace pc
