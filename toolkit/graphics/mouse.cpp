// The mouse layer's dispatch and the cursor table. Every operation goes to the
// driver path while mouse_driver_active is 1 and to the own pointer while
// mouse_soft_active is 1; at most one of them is.
#include "toolkit/graphics/mouse.h"

#include "toolkit/graphics/soft_mouse.h"

// mouse_init sets at most one of these two, and the functions below test them on each call. With
// both at 0 those functions do nothing or return 0, so callers can use them without a mouse.
std::int16_t mouse_driver_active = 0;
std::int16_t mouse_soft_active = 0;
std::int16_t mouse_driver_present = 0;
std::int16_t mouse_cursor_kind = 0;

namespace {

// A picture drawn as text, row by row: '.' leaves the screen, 'X' black,
// '#' white, '~' inverts the screen.
constexpr CursorShape drawn_shape(std::int16_t hot_x, std::int16_t hot_y, const char* const (&rows)[16]) {
  // The masks start at zero and each row fills two words: the screen mask at i and the cursor mask
  // at 16 + i. The array reference fixes the number of rows at 16, but each string must itself
  // supply 16 characters.
  CursorShape s{hot_x, hot_y, {}};
  for (int i = 0; i < 16; ++i) {
    std::uint16_t screen = 0, cursor = 0;
    for (int j = 0; j < 16; ++j) {
      const auto bit = static_cast<std::uint16_t>(0x8000u >> j);
      const char c = rows[i][j];
      // The screen mask is ANDed with the picture and the cursor mask XORed over the result, so
      // '.' is 1 and 0, 'X' 0 and 0, '#' 0 and 1, '~' 1 and 1. The pencil's row ".X#X............"
      // gives screen 8FFFh and cursor 2000h. Any other character sets no bit and comes out black
      // like 'X'.
      if (c == '.' || c == '~') screen = static_cast<std::uint16_t>(screen | bit);
      if (c == '#' || c == '~') cursor = static_cast<std::uint16_t>(cursor | bit);
    }
    s.masks[i] = screen;
    s.masks[16 + i] = cursor;
  }
  return s;
}

// Drawn with '~' alone, so its screen masks are all FFFFh and the outline comes from the cursor
// masks: the top row gives 0600h. Inverting keeps it visible on both black and white.
constexpr const char* kHandOutline[16] = {
    ".....~~.........", "....~..~........", "....~..~........", "....~..~........",
    "....~..~~~......", "....~..~..~~~...", "....~..~..~..~~.", ".~~.~..~..~..~.~",
    "~..~~........~.~", "~...~..........~", ".~.............~", "..~............~",
    "...~..........~.", "....~.........~.", ".....~.......~..", "......~~~~~~~...",
};
// Only black pixels, so the cursor masks are all zero. The hot spot (5, 10) given in the table is
// the lowest pixel of the tick.
constexpr const char* kCheck[16] = {
    "................", ".............XX.", "............XX..", "...........XX...",
    "..........XX....", ".........XX.....", ".XX.....XX......", "..XX...XX.......",
    "...XX.XX........", "....XXX.........", ".....X..........", "................",
    "................", "................", "................", "................",
};
// The figure fills columns and rows 0 to 14, leaving the last of each blank, so that it has a true
// centre pixel at (7, 7), its hot spot.
constexpr const char* kCrosshair[16] = {
    ".......X........", ".....XXXXX......", "...XX..X..XX....", "..X....X....X...",
    "..X....X....X...", ".X.....X.....X..", ".X.....X.....X..", "XXXXXXXXXXXXXXX.",
    ".X.....X.....X..", ".X.....X.....X..", "..X....X....X...", "..X....X....X...",
    "...XX..X..XX....", ".....XXXXX......", ".......X........", "................",
};
// The horizontal bar is row 8, not 7, so the hot spot has to be (7, 8) to sit where the bars meet.
constexpr const char* kCross[16] = {
    ".......X........", ".......X........", ".......X........", ".......X........",
    ".......X........", ".......X........", ".......X........", ".......X........",
    "XXXXXXXXXXXXXXX.", ".......X........", ".......X........", ".......X........",
    ".......X........", ".......X........", ".......X........", ".......X........",
};
// Column 0 and row 0 are blank, so the frame runs from 1 to 15 and its centre is exactly (8, 8).
// The pixel under the hot spot stays visible.
constexpr const char* kSquare[16] = {
    "................", ".XXXXXXXXXXXXXXX", ".X.............X", ".X.............X",
    ".X.............X", ".X.............X", ".X.............X", ".X.............X",
    ".X.............X", ".X.............X", ".X.............X", ".X.............X",
    ".X.............X", ".X.............X", ".X.............X", ".XXXXXXXXXXXXXXX",
};
// The point is at the top left corner, which is why the hot spot is (0, 0).
constexpr const char* kPencil[16] = {
    "X...............", ".XX.............", ".X#X............", "..X#X...........",
    "...X#X..........", "....X#X.........", ".....X#X........", "......X#X.......",
    ".......X#X......", "........X#X.....", ".........X#X....", "..........X#X...",
    "...........X#X..", "............X#X.", ".............XXX", "..............X.",
};

}  // namespace

// An entry's position is its cursor number, so inserting one in the middle renumbers those after
// it. The numeric entries use the layout drawn_shape produces, 16 screen words and then 16 cursor
// words: the arrow's second row, 8FFFh with 2000h, is a white pixel between two black ones.
const CursorShape cursor_table[kCursorKinds] = {
    // 0: arrow.
    {1, 1, {0x9FFF, 0x8FFF, 0x87FF, 0x83FF, 0x81FF, 0x80FF, 0x807F, 0x803F,
            0x801F, 0x801F, 0x81FF, 0x80FF, 0x98FF, 0xF87F, 0xFC7F, 0xFC7F,
            0x0000, 0x2000, 0x3000, 0x3800, 0x3C00, 0x3E00, 0x3F00, 0x3F80,
            0x3FC0, 0x3C00, 0x3400, 0x2600, 0x0200, 0x0300, 0x0100, 0x0000}},
    drawn_shape(5, 0, kHandOutline),
    // 2: hourglass.
    {0, 0, {0xFFFF, 0x8001, 0x8001, 0x8001, 0xC003, 0xE007, 0xF00F, 0xF81F,
            0xF81F, 0xF00F, 0xE007, 0xC003, 0x8001, 0x8001, 0x8001, 0xFFFF,
            0x0000, 0x0000, 0x3FFC, 0x1818, 0x0DB0, 0x0660, 0x03C0, 0x0180,
            0x03C0, 0x0660, 0x0DB0, 0x1A58, 0x300C, 0x3FFC, 0x0000, 0x0000}},
    drawn_shape(5, 10, kCheck),
    drawn_shape(7, 7, kCrosshair),
    // 5: hand with its index finger.
    {4, 0, {0xF3FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE049, 0xE000, 0x8000,
            0x0000, 0x0000, 0x07FC, 0x07F8, 0x9FF9, 0x8FF1, 0xC003, 0xE007,
            0x0C00, 0x1200, 0x1200, 0x1200, 0x1200, 0x13B6, 0x1249, 0x7249,
            0x9249, 0x9001, 0x9001, 0x8001, 0x4002, 0x4002, 0x2004, 0x1FF8}},
    drawn_shape(7, 8, kCross),
    drawn_shape(8, 8, kSquare),
    drawn_shape(0, 0, kPencil),
};

// The own pointer is tried first, and the driver is asked only when that fails. Both flags are
// cleared beforehand, so a start in which neither answers leaves every call below without effect.
std::int16_t mouse_init() {
  mouse_driver_active = 0;
  mouse_soft_active = 0;
  if (soft_mouse.init()) {
    mouse_soft_active = 1;
    return 1;
  }
  if (drv_mouse_init()) {
    mouse_driver_active = 1;
    return 1;
  }
  return 0;
}

std::int16_t mouse_reset() {
  if (mouse_driver_active) return drv_mouse_reset();
  if (mouse_soft_active) return soft_mouse.reset();
  return 0;
}

// Two separate tests are enough because the flags are never both 1 after mouse_init; if they were,
// both pointers would be shown.
void mouse_show() {
  if (mouse_driver_active) drv_mouse_show();
  if (mouse_soft_active) soft_mouse.show();
}

void mouse_hide() {
  if (mouse_driver_active) drv_mouse_hide();
  if (mouse_soft_active) soft_mouse.hide();
}

void mouse_set_pos(std::int16_t x, std::int16_t y) {
  if (mouse_driver_active) drv_mouse_set_pos(x, y);
  if (mouse_soft_active) soft_mouse.set_pos(x, y);
}

// Without an active mouse nothing is stored, so the caller's variables keep their old contents and
// should be set before the call.
void mouse_get_pos(std::int16_t* x, std::int16_t* y) {
  if (mouse_driver_active) drv_mouse_get_pos(x, y);
  if (mouse_soft_active) soft_mouse.get_pos(x, y);
}

void mouse_set_shape(std::int16_t hot_x, std::int16_t hot_y, const std::uint16_t* masks) {
  if (mouse_driver_active) drv_mouse_set_shape(hot_x, hot_y, masks);
  if (mouse_soft_active) soft_mouse.set_shape(hot_x, hot_y, masks);
}

void mouse_set_cursor(std::int16_t kind) {
  if (mouse_driver_active) drv_mouse_set_cursor(kind);
  if (mouse_soft_active) soft_mouse.set_cursor(kind);
}

// The 0 returned without a mouse is also the arrow's number, so the result does not tell whether a
// mouse is active.
std::int16_t mouse_get_cursor() {
  if (mouse_driver_active) return drv_mouse_get_cursor();
  if (mouse_soft_active) return soft_mouse.get_cursor();
  return 0;
}

std::int16_t mouse_buttons() {
  if (mouse_driver_active) return drv_mouse_buttons();
  if (mouse_soft_active) return soft_mouse.buttons();
  return 0;
}

std::int16_t mouse_pressed(std::int16_t button) {
  if (mouse_driver_active) return drv_mouse_pressed(button);
  if (mouse_soft_active) return soft_mouse.pressed(button);
  return 0;
}

std::int16_t mouse_released(std::int16_t button) {
  if (mouse_driver_active) return drv_mouse_released(button);
  if (mouse_soft_active) return soft_mouse.released(button);
  return 0;
}

std::int16_t mouse_poll_event() {
  if (mouse_driver_active) return drv_mouse_poll_event();
  if (mouse_soft_active) return soft_mouse.poll_event();
  return 0;
}

// Without a mouse this returns 0 at once instead of waiting, so a loop that relies on it for its
// pace would spin.
std::int16_t mouse_wait_event() {
  if (mouse_driver_active) return drv_mouse_wait_event();
  if (mouse_soft_active) return soft_mouse.wait_event();
  return 0;
}

std::int16_t mouse_in_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (mouse_driver_active) return drv_mouse_in_rect(x1, y1, x2, y2);
  if (mouse_soft_active) return soft_mouse.in_rect(x1, y1, x2, y2);
  return 0;
}

// Only the own pointer is shut down here; for the driver path this does nothing. The function
// itself clears neither flag.
void mouse_shutdown() {
  if (mouse_soft_active) soft_mouse.shutdown();
}
