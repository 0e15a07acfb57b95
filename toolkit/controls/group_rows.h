// The drawing the radio and check groups share: the engraved frame with its
// well, the title and hint, the row texts, highlight bars and focus marker.
#pragma once
#include <cstdint>

#include "toolkit/controls/control.h"

namespace group_rows {

void frame(const Control& c, std::int16_t fill_colour);
// The hint "[c]" after the title and its "_" in the given colour; nothing
// when the hotkey is 0 or Esc.
void hint(const Control& c, std::uint8_t letter, std::int16_t mark_colour);
void item_text(const Control& c, char** items, std::uint16_t i, std::int16_t dx, std::int16_t dy,
               std::int16_t colour);
// The box of row i, raised or sunken.
void box(const Control& c, std::uint16_t i, bool raised);
// Row i's highlight bar filled with fill_colour (erased).
void erase_bar(const Control& c, std::uint16_t i, std::int16_t fill_colour);
// Row i's highlight bar in cyan, raised or sunken.
void lit_bar(const Control& c, std::uint16_t i, bool raised);
void focus_marker(const Control& c);
// The pointer inside row i's band, whose bottom is bottom_dy + 20 i below the
// top of the screen rectangle.
bool pointer_on_row(const Control& c, std::uint16_t i, std::int16_t bottom_dy);

}  // namespace group_rows
