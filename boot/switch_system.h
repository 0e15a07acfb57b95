// The system switch: makes the system at a list position live by renaming
// the five system files in the Windows folder, records its number in
// win_str and ends the program so that Windows starts with it.
//
// The renames are all or nothing: everything the switch needs is checked
// before the first rename, every rename is checked, and on any failure the
// switch is undone from its record (boot/switch_journal.h): the renames made
// are taken back, the attributes are put back and current_system stays as it
// was. A failure asks for a disk scan, which runs after the program has ended.
// A switch cut off by a power failure is undone the same way at the next
// start.
//
// The live system is current_system when an entry has that number; when none
// has it (a damaged win_str), the one entry whose stored files are absent,
// and when that is not one entry the switch is refused and nothing changes.
#pragma once
#include <cstdint>

#include "common/records.h"

enum SwitchResult : std::int16_t {
  SWITCH_FAILED = 0,       // nothing in the Windows folder or win_str changed
  SWITCH_DONE = 1,         // every rename made and the header written
  SWITCH_ALREADY_LIVE = 2,  // the chosen system is the live one; nothing done
  SWITCH_REFUSED = 3        // the live system cannot be told; nothing done
};

// The whole switch to the system at list position (1 to 9) without ending
// the program: changes to the Windows folder, opens, reads and closes
// c:\kobatre\win_str. On success current_number (boot/boot_state.h) is set
// to the new number.
std::int16_t make_system_live(std::int16_t position);

// Checks that _.bat can be written in the current folder (an existing one is
// made writable first); 1 when it can.
std::int16_t batch_file_writable();

// The switch as the menus and the countdown call it: never returns. On
// failure the two failure boxes are shown and the disk scan is left to run
// after the program; when _.bat cannot be written a box says to run it by hand.
[[noreturn]] void switch_system(std::int16_t position);

// One action without arguments per list position (index 0 unused), the
// shape a menu item's action takes.
using SwitchAction = void (*)();
extern const SwitchAction switch_system_at[kMaxSystems + 1];
