// The BIOS keyboard buffer at segment 40h: a ring of 16 two-byte slots from
// 1Eh to 3Dh (character, then scan code), the head at 1Ah (next key to read)
// and the tail at 1Ch (slot for the next key).
#pragma once
#include <cstdint>

// Queues the character (low 8 bits of ch) with scan code 0, as if typed.
// On a full ring (15 keys waiting) the key is dropped: the keys waiting are
// kept as they are.
void push_key(std::uint16_t ch);
