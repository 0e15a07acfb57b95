#include "toolkit/graphics/panel.h"

#include "platform/bgi.h"
#include "toolkit/graphics/draw.h"

namespace {

constexpr std::int16_t kLight = 15;
constexpr std::int16_t kDark = 8;

using I = std::int16_t;

void fill_inside(I l, I t, I r, I b, I colour) { fill_box(BoxSpec{l, t, r, b, colour}); }

// Outline, a bevel of two lines a side and the inside: raised with the light
// colour top and left, sunken with it bottom and right. A thin bevel is made
// by filling over the inner pair of lines.
void bevel(I l, I t, I r, I b, I frame, I fill, I top_left, I bottom_right, bool thin) {
  pc::setcolor(frame);
  pc::rectangle(l, t, r, b);
  pc::setcolor(top_left);
  pc::line(l + 1, t + 1, r - 1, t + 1);
  pc::line(l + 2, t + 2, r - 2, t + 2);
  pc::line(l + 1, t + 2, l + 1, b - 1);
  pc::line(l + 2, t + 3, l + 2, b - 2);
  pc::setcolor(bottom_right);
  pc::line(l + 2, b - 1, r - 1, b - 1);
  pc::line(l + 3, b - 2, r - 2, b - 2);
  pc::line(r - 1, t + 2, r - 1, b - 1);
  pc::line(r - 2, t + 3, r - 2, b - 2);
  if (thin) fill_inside(l + 2, t + 2, r - 2, b - 2, fill);
  else fill_inside(l + 3, t + 3, r - 3, b - 3, fill);
}

void flat(I l, I t, I r, I b, I frame, I fill) {
  pc::setcolor(frame);
  pc::rectangle(l, t, r, b);
  fill_inside(l + 1, t + 1, r - 1, b - 1, fill);
}

// Three-pixel lines, each covering the rows or columns on both sides of its
// own: a band of columns r-4 to r and rows b-4 to b.
void drop_shadow(I l, I t, I r, I b) {
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
  pc::setcolor(kDark);
  pc::line(r - 3, t + 6, r - 3, b);
  pc::line(r - 1, t + 6, r - 1, b);
  pc::line(l + 6, b - 3, r - 1, b - 3);
  pc::line(l + 6, b - 1, r - 1, b - 1);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
}

void double_bevel(I l, I t, I r, I b, I frame, I fill) {
  pc::setcolor(frame);
  pc::rectangle(l + 1, t + 1, r - 1, b - 1);
  pc::rectangle(l + 2, t + 2, r - 2, b - 2);
  pc::setcolor(kLight);
  pc::line(l, t, r, t);
  pc::line(l, t, l, b);
  pc::setcolor(kDark);
  pc::line(l + 1, b, r, b);
  pc::line(r, t + 1, r, b);
  pc::line(l + 3, t + 3, r - 3, t + 3);
  pc::line(l + 3, t + 3, l + 3, b - 3);
  pc::setcolor(kLight);
  pc::line(l + 4, b - 3, r - 3, b - 3);
  pc::line(r - 3, t + 4, r - 3, b - 3);
  fill_inside(l + 4, t + 4, r - 4, b - 4, fill);
}

}  // namespace

void draw_panel(PanelSpec p) {
  normalize_rect(&p.x1, &p.y1, &p.x2, &p.y2);
  const I l = p.x1, t = p.y1, r = p.x2, b = p.y2;
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  switch (p.style) {
    case PANEL_RAISED:
      bevel(l, t, r, b, p.frame, p.fill, kLight, kDark, p.thin != 0);
      break;
    case PANEL_SUNKEN:
      bevel(l, t, r, b, p.frame, p.fill, kDark, kLight, p.thin != 0);
      break;
    case PANEL_SHADOW:
      bevel(l, t, r - 5, b - 5, p.frame, p.fill, kLight, kDark, p.thin != 0);
      drop_shadow(l, t, r, b);
      break;
    case PANEL_DOUBLE:
      double_bevel(l, t, r, b, p.frame, p.fill);
      break;
    default:
      flat(l, t, r, b, p.frame, p.fill);
      break;
  }
}

void draw_frac_panel(float x1, float y1, float x2, float y2, std::int16_t frame, std::int16_t fill,
                     std::int16_t style, std::int16_t thin) {
  const auto px = [](float f) { return static_cast<I>(static_cast<float>(pc::getmaxx()) * f); };
  const auto py = [](float f) { return static_cast<I>(static_cast<float>(pc::getmaxy()) * f); };
  draw_panel(PanelSpec{px(x1), py(y1), px(x2), py(y2), frame, fill, style, thin});
}
