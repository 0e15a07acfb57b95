/*
 * Shows and removes one framed rectangle, with two flags tracking what must be undone: open sets
 * saved only after the background is stored, and close clears both flags only once the restore has
 * succeeded. The panel is drawn under a full-screen viewport because its corners are screen
 * coordinates; the viewport is narrowed to the window afterwards.
 */
#include "toolkit/windows/window.h"

#include <cstdarg>
#include <cstdio>

#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/panel.h"

Window::Window() = default;

Window::~Window() { close(); }

void Window::set_style(std::int16_t frame, std::int16_t fill, std::int16_t panel_style,
                       std::int16_t thin_flag) {
  frame_colour = frame;
  fill_colour = fill;
  style = panel_style;
  thin = thin_flag;
}

void Window::open(std::int16_t ax, std::int16_t ay, std::int16_t bx, std::int16_t by, std::int16_t mode) {
  save_mode = mode;
  if (is_open) return;
  saved = 0;
  normalize_rect(&ax, &ay, &bx, &by);
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
  if (save_background == 1) {
    if (ScreenSave::save(x1, y1, x2, y2, save_mode) == 0) return;
    saved = 1;
  }
  pc::getviewsettings(&previous_viewport);
  pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  draw_panel(PanelSpec{x1, y1, x2, y2, frame_colour, fill_colour, style, thin});
  is_open = 1;
  pc::setviewport(x1, y1, x2, y2, 1);
}

void Window::close() {
  if (!is_open) return;
  // Tests what open really did, not save_background, which a caller may have changed since. A
  // failed restore leaves both flags set, so a later close tries again.
  if (saved == 1) {
    if (ScreenSave::restore() == 0) return;
    saved = 0;
  }
  is_open = 0;
  const pc::viewporttype& vp = previous_viewport;
  pc::setviewport(vp.left, vp.top, vp.right, vp.bottom, 1);
}

void Window::set_viewport() {
  if (is_open) pc::setviewport(x1, y1, x2, y2, 1);
}

void Window::printf(std::int16_t x, std::int16_t y, std::int16_t colour, const char* format, ...) {
  char text[200];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf returns the untruncated length, so a 250-character text still passes and its first
  // 199 characters are drawn.
  if (n <= 0 || text[0] == '\0' || !is_open) return;
  set_viewport();
  pc::setcolor(colour);
  pc::outtextxy(x, y, text);
}

void Window::get_rect(std::int16_t* ax, std::int16_t* ay, std::int16_t* bx, std::int16_t* by) const {
  if (!is_open) return;
  if (ax) *ax = x1;
  if (ay) *ay = y1;
  if (bx) *bx = x2;
  if (by) *by = y2;
}
