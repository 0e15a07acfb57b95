// The mouse layer: every mouse call of the programs and the controls goes
// through the mouse_* operations here. mouse_init picks one of two paths once:
// the toolkit's own pointer of the 256-colour modes (soft_mouse.h), when it
// starts, or else the mouse driver's pointer through int 33h (the drv_mouse_*
// operations, mouse_driver_path.cpp). With no path in force every operation
// does nothing and returns 0.
//
// Coordinates are screen pixels, not relative to the BGI viewport.
#pragma once
#include <cstdint>

// Module state, all 0 when the program starts.
extern std::int16_t mouse_driver_active;   // 1 while the driver path is in force
extern std::int16_t mouse_soft_active;     // 1 while the own pointer is in force
extern std::int16_t mouse_driver_present;  // 1 when the last driver start found a driver
extern std::int16_t mouse_cursor_kind;     // the kind last given on the driver path

// The cursor shapes. The toolkit itself selects the arrow, the hourglass and
// the hand.
enum CursorKind : std::int16_t {
  CURSOR_ARROW = 0,         // arrow up and left, white with a black outline
  CURSOR_HAND_OUTLINE = 1,  // outline of a hand pointing up, inverting the screen
  CURSOR_HOURGLASS = 2,     // hourglass, white with a black outline
  CURSOR_CHECK = 3,         // check mark
  CURSOR_CROSSHAIR = 4,     // circle with cross-hairs
  CURSOR_HAND = 5,          // hand pointing up with its index finger
  CURSOR_CROSS = 6,         // upright cross
  CURSOR_SQUARE = 7,        // square frame
  CURSOR_PENCIL = 8,        // pencil pointing up and left
};
constexpr std::int16_t kCursorKinds = 9;

// A 16x16 pointer picture: 16 words of screen mask, then 16 words of cursor
// mask (word 0 the top row, bit 15 the leftmost pixel), and the hot spot, the
// pixel that sits on the pointer position. A pixel becomes
// (screen AND screen mask) XOR cursor mask.
struct CursorShape {
  std::int16_t hot_x, hot_y;
  std::uint16_t masks[32];
};
extern const CursorShape cursor_table[kCursorKinds];

// The layer (results 0 when no path is in force).
std::int16_t mouse_init();   // 1 when a path is in force
std::int16_t mouse_reset();  // the path's reset result
void mouse_show();
void mouse_hide();
void mouse_set_pos(std::int16_t x, std::int16_t y);
// Without a path the variables are left as they are.
void mouse_get_pos(std::int16_t* x, std::int16_t* y);
void mouse_set_shape(std::int16_t hot_x, std::int16_t hot_y, const std::uint16_t* masks);
void mouse_set_cursor(std::int16_t kind);
std::int16_t mouse_get_cursor();
std::int16_t mouse_buttons();  // bit 0 left, bit 1 right, bit 2 middle
std::int16_t mouse_pressed(std::int16_t button);   // 0 left, 1 right: presses since the last query
std::int16_t mouse_released(std::int16_t button);  // releases since the last query
std::int16_t mouse_poll_event();  // a waiting key's code, else 2 right press, 1 left press, 0
std::int16_t mouse_wait_event();  // waits: a key's code or a press count
std::int16_t mouse_in_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// Ends the own pointer; nothing on the driver path. Called before graphics close.
void mouse_shutdown();

// The driver path: int 33h with AX, BX, CX and DX from the caller, all four
// read back. While mouse_driver_present is 0 nothing but the reset calls the
// driver, and the operations return 0.
std::int16_t drv_mouse_init();
std::int16_t drv_mouse_reset();
void drv_mouse_show();
void drv_mouse_hide();
void drv_mouse_set_pos(std::int16_t x, std::int16_t y);
void drv_mouse_get_pos(std::int16_t* x, std::int16_t* y);
void drv_mouse_set_shape(std::int16_t hot_x, std::int16_t hot_y, const std::uint16_t* masks);
void drv_mouse_set_cursor(std::int16_t kind);
std::int16_t drv_mouse_get_cursor();
std::int16_t drv_mouse_buttons();
std::int16_t drv_mouse_pressed(std::int16_t button);
std::int16_t drv_mouse_released(std::int16_t button);
std::int16_t drv_mouse_poll_event();
std::int16_t drv_mouse_wait_event();
std::int16_t drv_mouse_in_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
