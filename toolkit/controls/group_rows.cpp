/*
 * Draws the parts of an item group from its control's rectangle, with rows 20 pixels apart, and
 * works out which row a key or the pointer selects. Parts are painted from back to front, since
 * later ones lie on earlier ones: the frame comes first, and a bar is filled before its text.
 * Nothing here holds state; the caller passes the items and row numbers and paints what is inside
 * the boxes.
 */
#include "toolkit/controls/group_rows.h"

#include <cstring>

#include "platform/bgi.h"
#include "toolkit/controls/bevel.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/mouse.h"

namespace group_rows {

namespace {
std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }
int row_y(const Control& c, std::uint16_t i) { return c.y1 + 20 * i; }
}  // namespace

void frame(const Control& c, std::int16_t fill_colour) {
  draw_bevel_bar(c.x1, c.y1, c.x2, c.y2, 1, 8, c.face_colour, 15);
  // One pixel inside the first bevel with the colours swapped, which makes the outline look like a
  // groove; the third bar is the well for the rows, below the title.
  draw_bevel_bar(s16(c.x1 + 1), s16(c.y1 + 1), s16(c.x2 - 1), s16(c.y2 - 1), 1, 15, c.face_colour, 8);
  draw_bevel_bar(s16(c.x1 + 3), s16(c.y1 + 20), s16(c.x2 - 3), s16(c.y2 - 3), 1, 8, fill_colour, 15);
  if (c.caption) {
    pc::setcolor(c.text_colour);
    font_text(s16(c.x1 + 8), s16(c.y1 + 3), c.caption);
  }
}

void hint(const Control& c, std::uint8_t letter, std::int16_t mark_colour) {
  if (c.hotkey == 0 || static_cast<std::uint16_t>(c.hotkey) == KEY_ESC) return;
  const int t = c.caption ? static_cast<int>(std::strlen(c.caption)) : 0;
  print_at(s16(c.x1 + 12 + 8 * t), s16(c.y1 + 7), c.text_colour, "[%c]", letter);
  // The letter's cell: with a 5-byte title the bracket starts at x1 + 52, and the letter and its
  // underscore at x1 + 60.
  print_at(s16(c.x1 + 20 + 8 * t), s16(c.y1 + 9), mark_colour, "_");
}

void item_text(const Control& c, char** items, std::uint16_t i, std::int16_t dx, std::int16_t dy,
               std::int16_t colour) {
  if (items == nullptr || items[i] == nullptr) return;
  pc::setcolor(colour);
  font_text(s16(c.x1 + 24 + dx), s16(row_y(c, i) + 24 + dy), items[i]);
}

void box(const Control& c, std::uint16_t i, bool raised) {
  draw_bevel(s16(c.x1 + 6), s16(row_y(c, i) + 26), s16(c.x1 + 16), s16(row_y(c, i) + 36), 1, raised ? 15 : 8,
             raised ? 8 : 15);
}

void erase_bar(const Control& c, std::uint16_t i, std::int16_t fill_colour) {
  // Same rectangle as lit_bar, so the bevel goes too; the text has to be drawn again afterwards.
  fill_box(BoxSpec{s16(c.x1 + 22), s16(row_y(c, i) + 22), s16(c.x2 - 6), s16(row_y(c, i) + 40), fill_colour});
}

void lit_bar(const Control& c, std::uint16_t i, bool raised) {
  draw_bevel_bar(s16(c.x1 + 22), s16(row_y(c, i) + 22), s16(c.x2 - 6), s16(row_y(c, i) + 40), 1, raised ? 15 : 8, 3,
                 raised ? 8 : 15);
}

void focus_marker(const Control& c) {
  print_at(s16(c.x2 - 10), s16(c.y1 + 9), 8, "%c", 17);
  print_at(s16(c.x2 - 11), s16(c.y1 + 8), 12, "%c", 17);
}

void plain(const Control& c, char** items, std::uint16_t count, std::int16_t fill_colour, std::uint8_t letter) {
  frame(c, fill_colour);
  hint(c, letter, c.text_colour);
  for (std::uint16_t i = 0; i < count; ++i) {
    item_text(c, items, i, 0, 0, c.text_colour);
    box(c, i, true);
  }
}

void leave_row(const Control& c, char** items, std::uint16_t p, std::int16_t fill_colour) {
  erase_bar(c, p, fill_colour);
  item_text(c, items, p, 0, 0, c.text_colour);
}

void light_row(const Control& c, char** items, std::uint16_t s, bool pressed, std::uint8_t letter) {
  lit_bar(c, s, !pressed);
  hint(c, letter, 12);
  // Pressing moves the text one more pixel right and down, from (1, 0) to (2, 1).
  item_text(c, items, s, pressed ? 2 : 1, pressed ? 1 : 0, 9);
  focus_marker(c);
}

bool step(std::uint16_t key, std::uint16_t& row, std::uint16_t count) {
  if (key == KEY_UP) {
    // With 3 rows, Up from 0 gives 2 and Down from 2 gives 0. The count must not be 0, or Up from
    // 0 gives 65535.
    row = row == 0 ? static_cast<std::uint16_t>(count - 1) : static_cast<std::uint16_t>(row - 1);
  } else if (key == KEY_DOWN) {
    row = row + 1 >= count ? 0 : static_cast<std::uint16_t>(row + 1);
  } else {
    return false;
  }
  return true;
}

bool pointer_inside(const Control& c) {
  // screen_rect writes nothing while the control is not shown, so the outputs need values
  // beforehand.
  std::int16_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  c.screen_rect(&sx1, &sy1, &sx2, &sy2);
  return mouse_in_rect(sx1, sy1, sx2, sy2) != 0;
}

bool pointer_on_row(const Control& c, std::uint16_t i, std::int16_t bottom_dy) {
  std::int16_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  c.screen_rect(&sx1, &sy1, &sx2, &sy2);
  return mouse_in_rect(s16(sx1 + 4), s16(sy1 + 23 + 20 * i), s16(sx2 - 4), s16(sy1 + bottom_dy + 20 * i)) != 0;
}

}  // namespace group_rows
