// The driver path of the mouse layer: the mouse driver's own pointer through
// int 33h. Every call loads AX, BX, CX and DX from the caller and reads all
// four back; without a driver only the reset reaches int 33h.
#include <cstdint>

#include "platform/bios.h"
#include "platform/memory_map.h"
#include "toolkit/graphics/mouse.h"

namespace {

// Gives the mouse operations their driver path by passing register sets to int 33h. drv_call
// carries the plain calls, while the shape call goes through int86x because it also needs ES.
// drv_mouse_init has to run first: it sets mouse_driver_present, which the other operations test
// before they call the driver. The two event operations combine the BIOS keyboard with the
// driver's press counters.
struct MouseRegs {
  std::uint16_t ax, bx, cx, dx;
};

void drv_call(MouseRegs& m) {
  pc::REGS r{};
  r.x.ax = m.ax;
  r.x.bx = m.bx;
  r.x.cx = m.cx;
  r.x.dx = m.dx;
  pc::int86(0x33, &r, &r);
  m = {r.x.ax, r.x.bx, r.x.cx, r.x.dx};
}

MouseRegs drv_call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  MouseRegs m{ax, bx, cx, dx};
  drv_call(m);
  return m;
}

std::uint16_t u16(std::int16_t v) { return static_cast<std::uint16_t>(v); }
std::int16_t s16(std::uint16_t v) { return static_cast<std::int16_t>(v); }

}  // namespace

// The driver answers 0xFFFF in AX when it is installed, which comes back as -1, so test for
// non-zero and not for 1.
std::int16_t drv_mouse_reset() { return s16(drv_call(0x00).ax); }

std::int16_t drv_mouse_init() {
  if (drv_mouse_reset() != 0) {
    // Set before the show call, which does nothing while the flag is 0. The reset leaves the
    // pointer hidden.
    mouse_driver_present = 1;
    drv_mouse_show();
    return 1;
  }
  mouse_driver_present = 0;
  return 0;
}

void drv_mouse_show() {
  if (mouse_driver_present) drv_call(0x01);
}

void drv_mouse_hide() {
  if (mouse_driver_present) drv_call(0x02);
}

void drv_mouse_set_pos(std::int16_t x, std::int16_t y) {
  if (mouse_driver_present) drv_call(0x04, 0, u16(x), u16(y));
}

void drv_mouse_get_pos(std::int16_t* x, std::int16_t* y) {
  if (!mouse_driver_present) return;
  const MouseRegs m = drv_call(0x03);
  if (x) *x = s16(m.cx);
  if (y) *y = s16(m.dx);
}

void drv_mouse_set_shape(std::int16_t hot_x, std::int16_t hot_y, const std::uint16_t* masks) {
  if (!mouse_driver_present || masks == nullptr) return;
  // The driver reads the 32 words by far pointer, little-endian.
  std::uint8_t bytes[64];
  for (int i = 0; i < 32; ++i) {
    // Low byte first: 0x1234 is stored as 0x34, 0x12.
    bytes[2 * i] = static_cast<std::uint8_t>(masks[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(masks[i] >> 8);
  }
  const pc::FarPtr at = pc::register_buffer(bytes, sizeof bytes);
  if (at == 0) return;
  pc::REGS r{};
  r.x.ax = 0x09;
  r.x.bx = u16(hot_x);
  r.x.cx = u16(hot_y);
  r.x.dx = pc::FP_OFF(at);
  pc::SREGS sr{};
  sr.es = pc::FP_SEG(at);
  pc::int86x(0x33, &r, &r, &sr);
  // The buffer is a local array, so its registration must end before the function returns.
  pc::unregister_buffer(at);
}

void drv_mouse_set_cursor(std::int16_t kind) {
  // Stored before the range check and without a driver too, so drv_mouse_get_cursor reports even a
  // kind that changed no shape.
  mouse_cursor_kind = kind;
  if (kind < 0 || kind >= kCursorKinds) return;
  const CursorShape& c = cursor_table[kind];
  drv_mouse_set_shape(c.hot_x, c.hot_y, c.masks);
}

std::int16_t drv_mouse_get_cursor() { return mouse_cursor_kind; }

std::int16_t drv_mouse_buttons() {
  if (!mouse_driver_present) return 0;
  return s16(drv_call(0x03).bx);
}

std::int16_t drv_mouse_pressed(std::int16_t button) {
  if (!mouse_driver_present) return 0;
  return s16(drv_call(0x05, u16(button)).bx);
}

std::int16_t drv_mouse_released(std::int16_t button) {
  if (!mouse_driver_present) return 0;
  return s16(drv_call(0x06, u16(button)).bx);
}

std::int16_t drv_mouse_in_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (!mouse_driver_present) return 0;
  std::int16_t x = 0, y = 0;
  drv_mouse_get_pos(&x, &y);
  // All four edges count as inside; with x1 > x2 or y1 > y2 the result is 0.
  return x1 <= x && x <= x2 && y1 <= y && y <= y2 ? 1 : 0;
}

std::int16_t drv_mouse_poll_event() {
  if (!mouse_driver_present) return 0;
  if (pc::bioskey(1) != 0) return s16(pc::bioskey(0));
  std::int16_t r = 0;
  // Each query clears that button's count in the driver. Both are read, so when both buttons were
  // pressed the result is 2 and the left press is used up.
  if (drv_mouse_pressed(0) != 0) r = 1;
  if (drv_mouse_pressed(1) != 0) r = 2;
  return r;
}

std::int16_t drv_mouse_wait_event() {
  if (!mouse_driver_present) return 0;
  // Polls without pausing. Keys come first, then left, and a left press returns before the right
  // count is read, which leaves that count for the next call.
  for (;;) {
    if (pc::bioskey(1) != 0) return s16(pc::bioskey(0));
    if (const std::int16_t n = drv_mouse_pressed(0); n != 0) return n;
    if (const std::int16_t n = drv_mouse_pressed(1); n != 0) return n;
  }
}
