/*
 * Builds the raised or sunken edge of a widget from plain BGI lines; the filled variant paints its
 * bar first, because the bar covers the same corners as the outermost frame.
 */
#include "toolkit/controls/bevel.h"

#include "platform/bgi.h"

void draw_bevel(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t n,
                std::int16_t top_left, std::int16_t bottom_right) {
  const std::int16_t saved = pc::getcolor();
  for (std::int16_t i = 0; i < n; ++i) {
    const auto l = static_cast<std::int16_t>(x1 + i), t = static_cast<std::int16_t>(y1 + i);
    const auto r = static_cast<std::int16_t>(x2 - i), b = static_cast<std::int16_t>(y2 - i);
    pc::setcolor(top_left);
    pc::line(l, t, r, t);
    pc::line(l, t, l, b);
    // Drawn after the other colour, so the shared top-right and bottom-left corner pixels end in
    // this one.
    pc::setcolor(bottom_right);
    pc::line(r, b, r, t);
    pc::line(r, b, l, b);
  }
  pc::setcolor(saved);
}

void draw_bevel_bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t n,
                    std::int16_t top_left, std::int16_t fill, std::int16_t bottom_right) {
  pc::setfillstyle(pc::SOLID_FILL, fill);
  pc::bar(x1, y1, x2, y2);
  draw_bevel(x1, y1, x2, y2, n, top_left, bottom_right);
}
