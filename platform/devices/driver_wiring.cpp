/*
 * Binds small forwarding handlers that pass registers or script items on to the driver members of
 * one machine.
 */
#include "platform/devices/driver_wiring.h"

#include "platform/far_call.h"
#include "platform/interrupts.h"
#include "platform/machine.h"

namespace pc {

// The handlers hold m by reference, so it must outlive the last call made through them.
void wire_drivers(Machine& m) {
  set_interrupt_handler(0x33, [&m](REGS& r, SREGS& s) { m.mouse.int33(r, s); });
  set_interrupt_handler(0x2F, [&m](REGS& r, SREGS& s) { m.xms.int2f(r, s); });
  set_interrupt_handler(0x13, [&m](REGS& r, SREGS& s) { m.floppy.int13(r, s); });
  set_far_function(XmsDriver::kEntry, [&m](REGS& r, SREGS& s) { m.xms.call(r, s); });
  // phase comes by reference so that the mouse can advance it between polls.
  m.input.set_mouse_sink(
      [&m](const ScriptItem& item, int& phase) { return m.mouse.script_item(item, phase); });
  m.input.set_mouse_done(
      [&m](const ScriptItem& item, int phase) { return m.mouse.script_item_done(item, phase); });
}

}  // namespace pc
