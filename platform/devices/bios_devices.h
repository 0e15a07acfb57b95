// The interrupt services built into the machine's BIOS; interrupts.cpp serves
// their vectors with them until a device hooks the vector.
#pragma once
#include "platform/bios.h"

namespace pc {

// int 16h: the keyboard service.
void keyboard_service(REGS& regs, SREGS& sregs);
// int 18h: no bootable system; ends the machine run.
void int18_service(REGS& regs, SREGS& sregs);

}  // namespace pc
