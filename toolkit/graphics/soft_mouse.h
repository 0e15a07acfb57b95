// The toolkit's own mouse pointer for the 256-colour modes. The driver still
// follows the mouse and its buttons and calls an event handler on every
// movement (int 33h function 0Ch); the handler moves a 16x16 picture drawn
// with BGI, saving and restoring the screen under it. It refuses to start in
// a 16-colour mode, where the driver's own pointer is used instead.
//
// The handler runs inside the driver's event call and shares the pointer
// state with the main line; the main line changes that state with
// interrupts disabled, and callers hide the pointer before they draw.
#pragma once
#include <cstdint>

#include "platform/bios.h"

class SoftMouse {
 public:
  // Fields, all 16-bit. While enabled is 0 every method but is_visible does
  // nothing and returns 0.
  std::int16_t enabled = 0;
  std::int16_t kind = 0;     // the cursor kind last set (0 after init)
  std::int16_t counter = 0;  // the show counter

  std::int16_t init();   // 1 when the pointer started
  std::int16_t reset();  // whole-screen limits, the arrow, colour 15
  void shutdown();       // removes the handler; enabled stays 1
  void show();
  void hide();
  void set_pos(std::int16_t x, std::int16_t y);
  void get_pos(std::int16_t* x, std::int16_t* y);
  void set_shape(std::int16_t hot_x, std::int16_t hot_y, const std::uint16_t* masks);
  void set_cursor(std::int16_t kind);
  std::int16_t get_cursor();
  std::int16_t buttons();
  std::int16_t pressed(std::int16_t button);
  std::int16_t released(std::int16_t button);
  std::int16_t poll_event();
  std::int16_t wait_event();
  void flush_input();
  std::int16_t in_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void set_limits(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void get_limits(std::int16_t* x1, std::int16_t* y1, std::int16_t* x2, std::int16_t* y2);
  void set_colour(std::int16_t colour);
  std::int16_t is_visible();  // the visible flag, also while not enabled
};

// The one instance. The module's exit routine shuts it down when the program
// ends, so the driver never calls a handler that is gone.
extern SoftMouse soft_mouse;

// The int 33h call of this module: AX, BX, CX, DX in and out.
void soft_mouse_call(std::uint16_t* ax, std::uint16_t* bx, std::uint16_t* cx, std::uint16_t* dx);

// Pointer routines; each but soft_cursor_in_rect does nothing while the
// handler is not installed.
void soft_cursor_install(std::uint16_t event_mask, void (*handler)(pc::REGS& regs, pc::SREGS& sregs));
void soft_cursor_on_move(pc::REGS& regs, pc::SREGS& sregs);
void soft_cursor_draw();
void soft_cursor_erase();
void soft_cursor_remove();
void soft_cursor_set_limits(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void soft_cursor_set_shape(std::int16_t hot_x, std::int16_t hot_y, const std::uint16_t* masks);
std::int16_t soft_cursor_in_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void soft_cursor_move_to(std::int16_t x, std::int16_t y);
void soft_cursor_set_colour(std::int16_t colour);

// Screen routines.
void save_cursor_background();
void restore_cursor_background();
void draw_cursor_masks();

// Bank-switched row copy of the Trident 256-colour modes: pixel (x, y) lies at
// y * line length + x of the linear video memory, seen through the 64 KB
// window at A000h in the bank the sequencer's register 0Eh selects. A row is
// cut at the line's end and split where it crosses into the next bank; the
// bank register is put back as it was.
void bank_copy_setup();
void bank_put_row(std::int16_t x, std::int16_t y, std::int16_t count, const std::uint8_t* source);
void bank_get_row(std::int16_t x, std::int16_t y, std::int16_t count, std::uint8_t* destination);
