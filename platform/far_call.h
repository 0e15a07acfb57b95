// Code addresses of the machine. A far pointer to code (a driver's entry, an
// event handler the program hands to a driver) names a host function in this
// table; a far call through it runs the function on a register set. The
// program registers its handlers here and gets an address for each; a device
// puts its entry at a fixed address of its own. Addresses are compared by
// their linear address, as the CPU would reach them.
#pragma once
#include <functional>

#include "platform/bios.h"

namespace pc {

using FarFunction = std::function<void(REGS& regs, SREGS& sregs)>;

// Registers a function of the program and returns its address (one segment
// each, from F000:0000 on); 0 when f is empty or the table is full.
FarPtr register_far_function(FarFunction f);
// Puts a function at a fixed address (a device's entry); an empty f removes it.
void set_far_function(FarPtr at, FarFunction f);
// Forgets the function at that address; other addresses are ignored.
void unregister_far_function(FarPtr at);
bool far_function_at(FarPtr at);

// A far call: runs the function at entry on the registers. False, with the
// registers untouched, when nothing is registered there.
bool call_far(FarPtr entry, REGS& regs, SREGS& sregs);
bool call_far(FarPtr entry, REGS& regs);

}  // namespace pc
