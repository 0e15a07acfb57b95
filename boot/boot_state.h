// The values the boot program holds for the whole run. The Windows folder
// itself is the one taken with take_windows_folder (common/routines.h) from
// winbootdir; windows_folder() gives it back.
#pragma once
#include <cstdint>

#include "common/records.h"

// current_system as read from win_str at start-up; the first-start set-up
// makes it 1, a switch reads it as the live system's number.
extern std::int16_t current_number;
// The 48-byte header of win_str as read at start-up.
extern SystemListHeader header_copy;
// 1 while c:\kobatre\sound exists: no tone at all.
extern std::int16_t silent;
