/*
 * Enters setup_main, which never returns, so no exit status follows.
 */
#include "setup/setup_main.h"

int program_main() { setup_main(); }
