// The DAC entries of the VGA: 256 colours of three 6-bit components (red,
// green, blue, 0 to 63) behind ports 3C7h (read index), 3C8h (write index)
// and 3C9h (data). In the 16-colour mode colour c shows through the entry
// the attribute controller names (colour 8 through entry 56); in the
// 256-colour modes colour and entry agree.
#pragma once
#include <cstdint>

// The entry's components into the caller's variables; an index outside 0 to
// 255 does nothing and leaves them as they are.
void read_dac_entry(std::int16_t index, std::int16_t* r, std::int16_t* g, std::int16_t* b);
// Sets the entry (low 8 bits of each component); an index outside 0 to 255
// writes nothing.
void write_dac_entry(std::int16_t index, std::int16_t r, std::int16_t g, std::int16_t b);
// Lightens the entry by amount, scaled by its luminance; only on a Trident
// card (the TVGA256 start-up), and without a limit on the new components.
void brighten_dac_entry(std::int16_t index, float amount);
