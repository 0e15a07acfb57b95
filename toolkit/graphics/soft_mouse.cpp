// The own pointer of the 256-colour modes: SoftMouse, the event handler that
// moves the picture, the routines that draw and erase it with BGI, and the
// bank-switched row copy.
#include "toolkit/graphics/soft_mouse.h"

#include <cstdlib>
#include <cstring>

#include "platform/bgi.h"
#include "toolkit/graphics/whole_screen.h"
#include "platform/far_call.h"
#include "toolkit/graphics/mouse.h"

SoftMouse soft_mouse;

namespace {

// Pointer state, shared by the main line and the event handler.
std::int16_t installed = 0;
std::int16_t visible = 0;
std::int16_t pos_x = 0, pos_y = 0;
std::int16_t lim_x1 = 0, lim_y1 = 0, lim_x2 = 0, lim_y2 = 0;
std::int16_t hot_x = 0, hot_y = 0;
std::uint16_t masks[32] = {};
std::uint8_t colour = 15;
// getimage of the 16x16 area under the picture: 4 header bytes and 256
// pixel bytes in a 256-colour mode.
std::uint8_t background[262] = {};
std::int16_t last_mickey_x = 0, last_mickey_y = 0;
std::int16_t screen_width = 0, screen_height = 0;

// Where the handler is registered for the driver's far call.
pc::FarPtr handler_address = 0;

// Bank copy settings.
std::uint16_t bank_segment = 0xA000;
std::uint16_t bank_offset = 0;
std::uint32_t bank_line_length = 0;
std::int16_t bank_max_x = 0, bank_max_y = 0;

std::uint16_t call33(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0,
                     std::uint16_t* bx_out = nullptr) {
  soft_mouse_call(&ax, &bx, &cx, &dx);
  if (bx_out) *bx_out = bx;
  return ax;
}

std::int16_t s16(std::uint16_t v) { return static_cast<std::int16_t>(v); }
std::uint16_t u16(int v) { return static_cast<std::uint16_t>(v); }

bool within(int v, int lo, int hi) { return lo <= v && v <= hi; }

// The module's exit routine: the driver must not call the handler once the
// program has gone. It is registered at the first installation, after the
// graphics library's state exists, so it runs while that state still does.
void soft_mouse_exit_routine() { soft_mouse.shutdown(); }

}  // namespace

void soft_mouse_call(std::uint16_t* ax, std::uint16_t* bx, std::uint16_t* cx, std::uint16_t* dx) {
  pc::REGS r{};
  r.x.ax = *ax;
  r.x.bx = *bx;
  r.x.cx = *cx;
  r.x.dx = *dx;
  pc::int86(0x33, &r, &r);
  *ax = r.x.ax;
  *bx = r.x.bx;
  *cx = r.x.cx;
  *dx = r.x.dx;
}

// --- Screen routines. The picture's place is the position minus the hot spot.

void save_cursor_background() {
  WholeScreen whole;
  const int max_x = pc::getmaxx(), max_y = pc::getmaxy();
  int px = pos_x - hot_x, py = pos_y - hot_y;
  // The box keeps its size and is moved onto the screen.
  if (px < 0) px = 0;
  if (py < 0) py = 0;
  if (px + 15 > max_x) px = max_x - 15;
  if (py + 15 > max_y) py = max_y - 15;
  if (pc::imagesize(0, 0, 15, 15) > sizeof background) return;
  pc::getimage(static_cast<std::int16_t>(px), static_cast<std::int16_t>(py), static_cast<std::int16_t>(px + 15),
               static_cast<std::int16_t>(py + 15), background);
}

void restore_cursor_background() {
  WholeScreen whole;
  const int max_x = pc::getmaxx(), max_y = pc::getmaxy();
  const int w = (background[0] | background[1] << 8) + 1;
  const int h = (background[2] | background[3] << 8) + 1;
  int px = pos_x - hot_x, py = pos_y - hot_y;
  if (px < 0) px = 0;
  if (py < 0) py = 0;
  if (px + w - 1 > max_x) px = max_x - w + 1;
  if (py + h - 1 > max_y) py = max_y - h + 1;
  pc::putimage(static_cast<std::int16_t>(px), static_cast<std::int16_t>(py), background, pc::COPY_PUT);
}

void draw_cursor_masks() {
  WholeScreen whole;
  const int max_x = pc::getmaxx(), max_y = pc::getmaxy();
  int px = pos_x - hot_x, py = pos_y - hot_y;
  // At the left and top edges the picture is moved onto the screen; at the
  // right and bottom edges it is cut.
  if (px < 0) px = 0;
  if (py < 0) py = 0;
  const int w = px + 16 > max_x ? max_x - px + 1 : 16;
  const int h = py + 16 > max_y ? max_y - py + 1 : 16;
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      const bool s = (masks[i] >> (15 - j)) & 1;
      const bool c = (masks[16 + i] >> (15 - j)) & 1;
      if (s && !c) continue;
      pc::putpixel(static_cast<std::int16_t>(px + j), static_cast<std::int16_t>(py + i),
                   !s && c ? colour : 0);
    }
  }
}

// --- Pointer routines.

void soft_cursor_install(std::uint16_t event_mask, void (*handler)(pc::REGS& regs, pc::SREGS& sregs)) {
  if (call33(0x00) == 0) {
    installed = 0;
    return;
  }
  static const bool exit_routine_registered = std::atexit(soft_mouse_exit_routine) == 0;
  (void)exit_routine_registered;
  installed = 1;
  colour = 15;
  visible = 0;
  screen_width = static_cast<std::int16_t>(pc::getmaxx() + 1);
  screen_height = static_cast<std::int16_t>(pc::getmaxy() + 1);
  soft_cursor_set_shape(cursor_table[CURSOR_ARROW].hot_x, cursor_table[CURSOR_ARROW].hot_y,
                        cursor_table[CURSOR_ARROW].masks);
  lim_x1 = 0;
  lim_y1 = 0;
  lim_x2 = static_cast<std::int16_t>(screen_width - 1);
  lim_y2 = static_cast<std::int16_t>(screen_height - 1);
  call33(0x07, 0, 0, u16(screen_width - 1));
  call33(0x08, 0, 0, u16(screen_height - 1));
  save_cursor_background();
  // The driver's ratio of mickeys to pixels: 8 across and 16 down per 8
  // pixels, the values the handler's scaling assumes.
  call33(0x0F, 0, 8, 16);

  if (handler_address != 0) pc::unregister_far_function(handler_address);
  handler_address = handler ? pc::register_far_function(handler) : 0;
  pc::REGS r{};
  r.x.ax = 0x0C;
  r.x.cx = event_mask;
  r.x.dx = pc::FP_OFF(handler_address);
  pc::SREGS sr{};
  sr.es = pc::FP_SEG(handler_address);
  pc::int86x(0x33, &r, &r, &sr);
}

void soft_cursor_on_move(pc::REGS& regs, pc::SREGS&) {
  // The registers stay as the driver passed them.
  if (!installed) return;
  pc::disable();
  if (regs.x.ax & 1) {
    if (visible) restore_cursor_background();
    const std::int16_t dx = s16(u16(regs.x.si - u16(last_mickey_x)));
    const auto dy = static_cast<std::int16_t>(s16(u16(regs.x.di - u16(last_mickey_y))) >> 1);
    last_mickey_x = s16(regs.x.si);
    last_mickey_y = s16(regs.x.di);
    // A step that would leave the limits is dropped on that axis.
    if (within(pos_x + dx, lim_x1, lim_x2)) pos_x = static_cast<std::int16_t>(pos_x + dx);
    if (within(pos_y + dy, lim_y1, lim_y2)) pos_y = static_cast<std::int16_t>(pos_y + dy);
    if (visible) {
      save_cursor_background();
      draw_cursor_masks();
    }
  }
  pc::enable();
}

void soft_cursor_draw() {
  if (!installed || visible) return;
  pc::disable();
  visible = 1;
  save_cursor_background();
  draw_cursor_masks();
  pc::enable();
}

void soft_cursor_erase() {
  if (!installed || !visible) return;
  pc::disable();
  visible = 0;
  restore_cursor_background();
  pc::enable();
}

void soft_cursor_remove() {
  if (!installed) return;
  soft_cursor_erase();
  call33(0x00);  // the reset also takes the handler out of the driver
  installed = 0;
  if (handler_address != 0) pc::unregister_far_function(handler_address);
  handler_address = 0;
}

void soft_cursor_set_limits(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (!installed) return;
  pc::disable();
  lim_x1 = x1;
  lim_y1 = y1;
  lim_x2 = x2;
  lim_y2 = y2;
  pc::enable();
  if (!soft_cursor_in_rect(x1, y1, x2, y2))
    soft_cursor_move_to(static_cast<std::int16_t>((x1 + x2) / 2), static_cast<std::int16_t>((y1 + y2) / 2));
}

void soft_cursor_set_shape(std::int16_t hx, std::int16_t hy, const std::uint16_t* m) {
  if (!installed || m == nullptr) return;
  const bool was_visible = visible != 0;
  if (was_visible) soft_cursor_erase();
  std::memcpy(masks, m, sizeof masks);
  hot_x = hx;
  hot_y = hy;
  if (was_visible) soft_cursor_draw();
}

std::int16_t soft_cursor_in_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return within(pos_x, x1, x2) && within(pos_y, y1, y2) ? 1 : 0;
}

void soft_cursor_move_to(std::int16_t x, std::int16_t y) {
  if (!installed) return;
  const bool was_visible = visible != 0;
  if (was_visible) soft_cursor_erase();
  pc::disable();
  pos_x = x;
  pos_y = y;
  pc::enable();
  if (was_visible) soft_cursor_draw();
}

void soft_cursor_set_colour(std::int16_t c) {
  if (!installed) return;
  const bool was_visible = visible != 0;
  if (was_visible) soft_cursor_erase();
  colour = static_cast<std::uint8_t>(c);
  if (was_visible) soft_cursor_draw();
}

// --- SoftMouse.

std::int16_t SoftMouse::init() {
  // A pointer already running is taken off first, so that starting over
  // leaves no picture behind.
  soft_cursor_remove();
  enabled = 0;
  kind = 0;
  counter = 0;
  // Only a 256-colour screen takes this pointer; a 16-colour one (and a
  // screen not in graphics at all) keeps the driver's.
  if (pc::getmaxcolor() != 255) return 0;
  if (call33(0x00) == 0) {
    installed = 0;
    return 0;
  }
  pos_x = static_cast<std::int16_t>(pc::getmaxx() / 2);
  pos_y = static_cast<std::int16_t>(pc::getmaxy() / 2);
  bank_copy_setup();
  soft_cursor_install(1, soft_cursor_on_move);
  soft_cursor_set_limits(0, 0, pc::getmaxx(), pc::getmaxy());
  enabled = 1;
  show();
  return 1;
}

std::int16_t SoftMouse::reset() {
  if (!enabled || !installed) return 0;
  const bool was_visible = visible != 0;
  if (was_visible) soft_cursor_erase();
  soft_cursor_set_limits(0, 0, pc::getmaxx(), pc::getmaxy());
  soft_cursor_set_shape(cursor_table[CURSOR_ARROW].hot_x, cursor_table[CURSOR_ARROW].hot_y,
                        cursor_table[CURSOR_ARROW].masks);
  soft_cursor_set_colour(15);
  if (was_visible) soft_cursor_draw();
  return 1;
}

void SoftMouse::shutdown() {
  if (enabled) soft_cursor_remove();
}

void SoftMouse::show() {
  if (!enabled) return;
  if (counter == 0) {
    counter = 1;
    soft_cursor_draw();
  } else {
    ++counter;
  }
}

void SoftMouse::hide() {
  if (!enabled) return;
  if (counter == 0) {
    counter = -1;
  } else {
    --counter;
    soft_cursor_erase();
  }
}

void SoftMouse::set_pos(std::int16_t x, std::int16_t y) {
  if (enabled) soft_cursor_move_to(x, y);
}

void SoftMouse::get_pos(std::int16_t* x, std::int16_t* y) {
  if (!enabled) return;
  pc::disable();
  if (x) *x = pos_x;
  if (y) *y = pos_y;
  pc::enable();
}

void SoftMouse::set_shape(std::int16_t hx, std::int16_t hy, const std::uint16_t* m) {
  if (enabled) soft_cursor_set_shape(hx, hy, m);
}

void SoftMouse::set_cursor(std::int16_t k) {
  if (!enabled) return;
  kind = k;
  if (k < 0 || k >= kCursorKinds) return;
  soft_cursor_set_shape(cursor_table[k].hot_x, cursor_table[k].hot_y, cursor_table[k].masks);
}

std::int16_t SoftMouse::get_cursor() { return enabled ? kind : 0; }

std::int16_t SoftMouse::buttons() {
  if (!enabled) return 0;
  std::uint16_t bx = 0;
  call33(0x03, 0, 0, 0, &bx);
  return s16(bx);
}

std::int16_t SoftMouse::pressed(std::int16_t button) {
  if (!enabled) return 0;
  std::uint16_t bx = 0;
  call33(0x05, u16(button), 0, 0, &bx);
  return s16(bx);
}

std::int16_t SoftMouse::released(std::int16_t button) {
  if (!enabled) return 0;
  std::uint16_t bx = 0;
  call33(0x06, u16(button), 0, 0, &bx);
  return s16(bx);
}

std::int16_t SoftMouse::poll_event() {
  if (!enabled) return 0;
  if (pc::bioskey(1) != 0) return s16(pc::bioskey(0));
  std::int16_t r = 0;
  if (pressed(0) != 0) r = 1;
  if (pressed(1) != 0) r = 2;
  return r;
}

std::int16_t SoftMouse::wait_event() {
  if (!enabled) return 0;
  for (;;) {
    if (pc::bioskey(1) != 0) return s16(pc::bioskey(0));
    if (const std::int16_t n = pressed(0); n != 0) return n;
    if (const std::int16_t n = pressed(1); n != 0) return n;
  }
}

void SoftMouse::flush_input() {
  if (!enabled) return;
  while (pc::bioskey(1) != 0) pc::bioskey(0);
  call33(0x03);
}

std::int16_t SoftMouse::in_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return enabled ? soft_cursor_in_rect(x1, y1, x2, y2) : 0;
}

void SoftMouse::set_limits(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (!enabled) return;
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > pc::getmaxx()) x2 = pc::getmaxx();
  if (y2 > pc::getmaxy()) y2 = pc::getmaxy();
  soft_cursor_set_limits(x1, y1, x2, y2);
}

void SoftMouse::get_limits(std::int16_t* x1, std::int16_t* y1, std::int16_t* x2, std::int16_t* y2) {
  if (!enabled) return;
  if (x1) *x1 = lim_x1;
  if (y1) *y1 = lim_y1;
  if (x2) *x2 = lim_x2;
  if (y2) *y2 = lim_y2;
}

void SoftMouse::set_colour(std::int16_t c) {
  if (enabled) soft_cursor_set_colour(c);
}

std::int16_t SoftMouse::is_visible() { return visible; }

// --- Bank-switched row copy.

void bank_copy_setup() {
  bank_segment = 0xA000;
  bank_offset = 0;
  bank_line_length = static_cast<std::uint32_t>(pc::getmaxx()) + 1;
  bank_max_x = pc::getmaxx();
  bank_max_y = pc::getmaxy();
}

namespace {

constexpr std::uint16_t kSequencerIndex = 0x3C4;
constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr std::uint8_t kBankRegister = 0x0E;

void select_bank(std::uint32_t bank) {
  pc::outportb(kSequencerIndex, kBankRegister);
  pc::outportb(kSequencerData, static_cast<std::uint8_t>((bank & 0x0F) ^ 2));
}

// Runs copy(window offset, index in the row) over the row of count pixels
// from (x, y), each part in its own bank.
template <typename Copy>
void bank_row(std::int16_t x, std::int16_t y, std::int16_t count, Copy copy) {
  if (count <= 0 || x < 0 || y < 0 || y > bank_max_y) return;
  if (static_cast<std::uint32_t>(x) >= bank_line_length) return;
  std::uint32_t n = static_cast<std::uint32_t>(count);
  if (x + n > bank_line_length) n = bank_line_length - static_cast<std::uint32_t>(x);
  const std::uint32_t addr = static_cast<std::uint32_t>(y) * bank_line_length + static_cast<std::uint32_t>(x);
  pc::outportb(kSequencerIndex, kBankRegister);
  const std::uint8_t saved = pc::inportb(kSequencerData);
  std::uint32_t bank = addr >> 16;
  std::uint32_t off = addr & 0xFFFF;
  std::uint32_t done = 0;
  while (done < n) {
    const std::uint32_t part = n - done < 0x10000 - off ? n - done : 0x10000 - off;
    select_bank(bank);
    for (std::uint32_t i = 0; i < part; ++i)
      copy(static_cast<std::uint16_t>(bank_offset + off + i), done + i);
    done += part;
    ++bank;
    off = 0;
  }
  pc::outportb(kSequencerIndex, kBankRegister);
  pc::outportb(kSequencerData, static_cast<std::uint8_t>((saved & 0x0F) ^ 2));
}

}  // namespace

void bank_put_row(std::int16_t x, std::int16_t y, std::int16_t count, const std::uint8_t* source) {
  if (source == nullptr) return;
  bank_row(x, y, count,
           [&](std::uint16_t off, std::uint32_t i) { pc::pokeb(bank_segment, off, source[i]); });
}

void bank_get_row(std::int16_t x, std::int16_t y, std::int16_t count, std::uint8_t* destination) {
  if (destination == nullptr) return;
  bank_row(x, y, count,
           [&](std::uint16_t off, std::uint32_t i) { destination[i] = pc::peekb(bank_segment, off); });
}
