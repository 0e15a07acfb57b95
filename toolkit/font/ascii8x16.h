// The 8x16 character shapes the program carries in its data: the 256
// characters of code page 437, 16 bytes each, one byte per pixel row from the
// top, most significant bit leftmost. Positions 1 to 31 and 127 hold the code
// page's graphic symbols. The table is generated at build time (library
// kpcassets).
#pragma once
#include <cstdint>

extern const std::uint8_t Ascii8x16Font[256][16];
