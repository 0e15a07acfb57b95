/*
 * Defines the run-wide values, which start as zero until boot_main fills them.
 */
#include "boot/boot_state.h"

std::int16_t current_number = 0;
SystemListHeader header_copy;
std::int16_t silent = 0;
