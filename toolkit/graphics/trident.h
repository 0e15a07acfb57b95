// The video BIOS queries of Trident cards (int 10h AH=12h): whether the card
// is one, its memory, and the highest TVGA256 mode that memory holds.
#pragma once
#include <cstdint>

// 1 when the card answers the Trident identification, else 0.
std::int16_t is_trident_card();
// Video memory in KB ((AH AND 0Fh) * 256), or 0 when the card does not answer.
std::int16_t trident_memory();
// The highest TVGA256 mode: 256 KB 1, 512 KB 3, 768 KB or 1 MB 4, any other
// memory 0; -11 (grError) when the card is no Trident card.
std::int16_t trident_max_mode();
