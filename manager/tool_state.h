// What the management program holds for the whole run, set by tool_main from
// the header of win_str at start-up and read by the menu's actions. Only the
// creation of a system changes the count on disk, and the program ends right
// after it, so the values never go stale. The Windows folder is the one taken
// with take_windows_folder (common/routines.h).
#pragma once
#include <cstdint>

extern std::int16_t tool_system_count;
extern std::uint8_t tool_current_system;

// The login dialog's texts: at most 9 bytes and a NUL each.
extern char entered_name[10];
extern char entered_password[10];
