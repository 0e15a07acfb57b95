/*
 * Program entry point, which hands over to boot_main and does not return.
 */
#include "boot/boot_main.h"

int program_main() { boot_main(); }
