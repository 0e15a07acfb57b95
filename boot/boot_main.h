// The boot program's main routine: the start-up checks, graphics, mouse and
// font, the greeting, the first-start hint or the automatic-start countdown,
// the background and the menus for ever. The program ends inside a switch,
// the uninstall or a refusal.
#pragma once
#include <cstdint>

#include "common/records.h"
#include "platform/dos.h"

[[noreturn]] void boot_main();

// The countdown of c:\kobatre\delay. 0 when the setting is not valid for
// system_count or a key or a pointer move cancelled it (a cancelling key is
// read); otherwise the list position to switch to, once every tick has run.
std::int16_t run_countdown(std::int16_t system_count);
