// Hooks the mouse driver (int 33h and the script's mouse items), the XMS
// driver (int 2Fh and its entry) and the disk service (int 13h) of a machine
// into the interrupt table, the far-call table and the input script.
#pragma once

namespace pc {

class Machine;

void wire_drivers(Machine& m);

}  // namespace pc
