// Pixels, lines, rectangles and filled bars.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/bgi/bgi_internal.h"

namespace pc {

using bgi::Canvas;
using bgi::Op;
using bgi::state;

namespace {

// The order is by row, then column, which brings equal points together so that std::unique can
// drop them.
struct Point {
  int x, y;
  bool operator<(const Point& o) const { return y != o.y ? y < o.y : x < o.x; }
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// The pixels of a line in the current style, in screen coordinates: the
// pattern runs from the start point; a thick line adds the pixels on both
// sides across its main direction.
void line_points(int x1, int y1, int x2, int y2, std::vector<Point>& out) {
  const bgi::State& s = state();
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool mostly_across = dx >= dy;
  const bool thick = s.thickness == THICK_WIDTH;
  int err = dx - dy;
  int x = x1, y = y1;
  out.reserve(out.size() + static_cast<std::size_t>(std::max(dx, dy) + 1) * (thick ? 3 : 1));
  for (int i = 0;; ++i) {
    if (s.line_pattern >> (15 - (i & 15)) & 1) {
      out.push_back({x, y});
      if (thick) {
        if (mostly_across) {
          out.push_back({x, y - 1});
          out.push_back({x, y + 1});
        } else {
          out.push_back({x - 1, y});
          out.push_back({x + 1, y});
        }
      }
    }
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

// Draws the pixels with the write mode; in XOR mode each pixel once, so that
// drawing the same figure twice restores the screen.
void draw_points(std::vector<Point>& pts) {
  const bgi::State& s = state();
  const Op op = s.write_mode == XOR_PUT ? Op::Xor : Op::Copy;
  // In XOR mode a pixel drawn twice would cancel itself; in copy mode repeats do no harm, so the
  // sort is skipped. The caller's vector is reordered.
  if (op == Op::Xor) {
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  }
  // One canvas serves the whole list: its constructor prepares the registers once and its
  // destructor restores them when the function returns.
  Canvas c;
  if (!c.usable()) return;
  const auto colour = static_cast<std::uint8_t>(s.colour);
  for (const Point& p : pts)
    if (s.inside_clip(p.x, p.y) && p.x < c.width() && p.y < c.height()) c.plot(p.x, p.y, colour, op);
}

// Fills a rectangle in screen coordinates, cut to the drawing limits.
void fill(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const bgi::State& s = state();
  Canvas c;
  if (!c.usable()) return;
  // The rectangle is cut to the clip limits and to the screen. If nothing remains, the loop does
  // not run or span() returns at once because x1 > x2.
  x1 = std::max({x1, s.clip_x1(), 0});
  y1 = std::max({y1, s.clip_y1(), 0});
  x2 = std::min({x2, s.clip_x2(), c.width() - 1});
  y2 = std::min({y2, s.clip_y2(), c.height() - 1});
  for (int y = y1; y <= y2; ++y) c.span(x1, x2, y, colour, Op::Copy);
}

}  // namespace

// The viewport's origin is added in int, so large 16-bit arguments do not wrap round.
void line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const bgi::State& s = state();
  if (!s.active) return;
  std::vector<Point> pts;
  line_points(s.vp.left + x1, s.vp.top + y1, s.vp.left + x2, s.vp.top + y2, pts);
  draw_points(pts);
}

void rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  const bgi::State& s = state();
  if (!s.active) return;
  // Corners may come in either order. Sorting them makes each side run rightwards or downwards, so
  // a line pattern starts at its left or top end. Corner pixels belong to two sides, and
  // draw_points removes the repeats in XOR mode.
  const int l = s.vp.left + std::min(left, right), r = s.vp.left + std::max(left, right);
  const int t = s.vp.top + std::min(top, bottom), b = s.vp.top + std::max(top, bottom);
  std::vector<Point> pts;
  line_points(l, t, r, t, pts);
  line_points(l, b, r, b, pts);
  line_points(l, t, l, b, pts);
  line_points(r, t, r, b, pts);
  draw_points(pts);
}

void bar(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  const bgi::State& s = state();
  if (!s.active) return;
  // Only EMPTY_FILL is told apart; the other patterns use fill_colour. The write mode has no
  // effect here, since fill() always copies.
  const int colour = s.fill_pattern == EMPTY_FILL ? 0 : s.fill_colour;
  fill(s.vp.left + std::min(left, right), s.vp.top + std::min(top, bottom),
       s.vp.left + std::max(left, right), s.vp.top + std::max(top, bottom),
       static_cast<std::uint8_t>(colour));
}

void clearviewport() {
  const bgi::State& s = state();
  if (!s.active) return;
  // Colour 0 is passed directly, so the fill style does not matter.
  fill(s.vp.left, s.vp.top, s.vp.right, s.vp.bottom, 0);
}

void putpixel(std::int16_t x, std::int16_t y, std::int16_t colour) {
  const bgi::State& s = state();
  if (!s.active) return;
  const int sx = s.vp.left + x, sy = s.vp.top + y;
  if (!s.inside_clip(sx, sy)) return;
  Canvas c;
  if (c.usable() && sx >= 0 && sy >= 0 && sx < c.width() && sy < c.height())
    c.plot(sx, sy, static_cast<std::uint8_t>(colour & s.maxcolor), Op::Copy);
}

// Clipping is not applied to reading: a point outside the viewport but on the screen gives its
// colour, and one off the screen gives 0.
std::uint16_t getpixel(std::int16_t x, std::int16_t y) {
  const bgi::State& s = state();
  if (!s.active) return 0;
  const int sx = s.vp.left + x, sy = s.vp.top + y;
  Canvas c;
  if (!c.usable() || sx < 0 || sy < 0 || sx >= c.width() || sy >= c.height()) return 0;
  return c.get(sx, sy);
}

}  // namespace pc
