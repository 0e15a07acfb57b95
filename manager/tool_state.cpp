/*
 * Defines the run-wide values, all zero or empty at start.
 */
#include "manager/tool_state.h"

std::int16_t tool_system_count = 0;
std::uint8_t tool_current_system = 0;
char entered_name[10] = {};
char entered_password[10] = {};
