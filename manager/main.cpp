/*
 * Starts the management program by handing control straight to tool_main.
 */
#include "manager/tool_main.h"

int program_main() { tool_main(); }
