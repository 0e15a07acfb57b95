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
// The unfocused group: frame, title and hint, and every row's text beside
// its raised box; what a box holds is the caller's.
void plain(const Control& c, char** items, std::uint16_t count, std::int16_t fill_colour, std::uint8_t letter);
// Row p back to plain: bar erased, text redrawn.
void leave_row(const Control& c, char** items, std::uint16_t p, std::int16_t fill_colour);
// Row s as the current row of the focused group: lit bar, sunk and its text
// pushed in while pressed, the hint in red and the focus marker.
void light_row(const Control& c, char** items, std::uint16_t s, bool pressed, std::uint8_t letter);
// Up and Down move row round the column of count rows; true when the key
// was one of them.
bool step(std::uint16_t key, std::uint16_t& row, std::uint16_t count);
// The pointer inside the group's screen rectangle.
bool pointer_inside(const Control& c);
// The pointer inside row i's band, whose bottom is bottom_dy + 20 i below the
// top of the screen rectangle.
bool pointer_on_row(const Control& c, std::uint16_t i, std::int16_t bottom_dy);

}  // namespace group_rows
