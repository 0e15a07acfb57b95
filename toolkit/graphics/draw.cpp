/*
 * Sets viewports, fills boxes and prints formatted text through BGI. Rectangles are first put in
 * order and brought onto the screen; the fractional variants do this while still in fractions and
 * only then convert to pixels.
 */
#include "toolkit/graphics/draw.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "platform/bgi.h"

namespace {

// A fraction of the screen size as a pixel, converted toward zero.
std::int16_t frac_x(float f) { return static_cast<std::int16_t>(static_cast<float>(pc::getmaxx()) * f); }
// The factor is the last pixel's number, not the pixel count, so 1.0 lands on the last row: with
// getmaxy 479, 0.5 gives 239.
std::int16_t frac_y(float f) { return static_cast<std::int16_t>(static_cast<float>(pc::getmaxy()) * f); }

}  // namespace

// The exchange must come before the edge tests, which treat the two sides differently. With
// getmaxx 639, the pair 700, 100 becomes 100, 700 and then 100, 639; the pair 650, 700, wholly off
// the screen, becomes the full width 0, 639.
void normalize_rect(std::int16_t* x1, std::int16_t* y1, std::int16_t* x2, std::int16_t* y2) {
  if (!x1 || !y1 || !x2 || !y2) return;
  if (*x1 > *x2) std::swap(*x1, *x2);
  if (*y1 > *y2) std::swap(*y1, *y2);
  const std::int16_t maxx = pc::getmaxx();
  const std::int16_t maxy = pc::getmaxy();
  if (*x1 < 0 || *x1 >= maxx) *x1 = 0;
  if (*y1 < 0 || *y1 >= maxy) *y1 = 0;
  if (*x2 <= 0 || *x2 > maxx) *x2 = maxx;
  if (*y2 <= 0 || *y2 > maxy) *y2 = maxy;
}

void normalize_frac_rect(float* x1, float* y1, float* x2, float* y2) {
  if (!x1 || !y1 || !x2 || !y2) return;
  if (*x1 > *x2) std::swap(*x1, *x2);
  if (*y1 > *y2) std::swap(*y1, *y2);
  if (*x1 < 0.0f || *x1 >= 1.0f) *x1 = 0.0f;
  if (*y1 < 0.0f || *y1 >= 1.0f) *y1 = 0.0f;
  if (*x2 <= 0.0f || *x2 > 1.0f) *x2 = 1.0f;
  if (*y2 <= 0.0f || *y2 > 1.0f) *y2 = 1.0f;
}

void set_view(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  normalize_rect(&x1, &y1, &x2, &y2);
  pc::setviewport(x1, y1, x2, y2, 1);
}

void set_frac_view(float x1, float y1, float x2, float y2) {
  normalize_frac_rect(&x1, &y1, &x2, &y2);
  pc::setviewport(frac_x(x1), frac_y(y1), frac_x(x2), frac_y(y2), 1);
}

void print_at(std::int16_t x, std::int16_t y, std::int16_t colour, const char* format, ...) {
  if (format == nullptr) return;
  char text[100];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The count is the length before cutting, so it can exceed 99 while text still holds a
  // terminated string.
  if (n <= 0 || text[0] == '\0') return;
  pc::setcolor(colour);
  pc::outtextxy(x, y, text);
}

void fill_box(BoxSpec box) {
  normalize_rect(&box.x1, &box.y1, &box.x2, &box.y2);
  pc::setfillstyle(pc::SOLID_FILL, box.colour);
  pc::bar(box.x1, box.y1, box.x2, box.y2);
}

void fill_frac_box(float x1, float y1, float x2, float y2, std::int16_t colour) {
  normalize_frac_rect(&x1, &y1, &x2, &y2);
  pc::setfillstyle(pc::SOLID_FILL, colour);
  pc::bar(frac_x(x1), frac_y(y1), frac_x(x2), frac_y(y2));
}
