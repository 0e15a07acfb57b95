/*
 * Draws a bar with two arrows, a track and a thumb, and turns presses and keys into steps of 1 or
 * 8. Input handlers set focused to a pressed state, move position through step, draw, report the
 * step code to the callback and return to state 1. The owner can also move the bar with scroll_by,
 * which reports nothing. The latch at the top carries a step code from the callback to the code
 * that polls for it.
 */
#include "toolkit/controls/scroll_bar.h"

#include <algorithm>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "toolkit/controls/bevel.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/mouse.h"

namespace {
// 4 marks the latch as empty. Bars that use on_scroll_event share this one latch, so a code has to
// be fetched before another bar steps.
std::uint16_t latch = 4;
std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }
}  // namespace

std::uint16_t scroll_event(std::uint16_t code) {
  if (code <= 3) {
    latch = code;
    return 0;
  }
  if (code == 4) {
    const std::uint16_t was = latch;
    latch = 4;
    return was;
  }
  return 0;
}

void on_scroll_event(std::uint16_t code) { scroll_event(code); }

// The 48 covers two 16-pixel arrows and the 16-pixel thumb, which leaves the thumb's travel.
// Length 103 at position 5 of 10 gives 27.5, cut to 27.
std::int16_t thumb_offset(std::int16_t length, std::int16_t position, std::int16_t max_position) {
  if (max_position == 0) return 0;
  const long double t = static_cast<long double>(length - 48) * position / max_position;
  return static_cast<std::int16_t>(t);
}

std::int16_t thumb_offset_stepped(std::int16_t length, std::int16_t position, std::int16_t max_position) {
  if (max_position == 0) return 0;
  const long double t = static_cast<long double>(length - 48) / max_position * position;
  return static_cast<std::int16_t>(t);
}

ScrollBar::ScrollBar() = default;

void ScrollBar::create(std::int16_t ax, std::int16_t ay, std::int16_t item_count, std::int16_t bar_length,
                       std::int16_t vertical_flag, ScrollStepCallback callback) {
  x = ax;
  y = ay;
  thickness = 16;
  // Positions count from 0, so 20 items give 0 to 19, and an empty list stays at 0. The minimum
  // length of 58 leaves the thumb 10 pixels of travel.
  max_position = std::max<std::int16_t>(0, s16(item_count - 1));
  length = std::max<std::int16_t>(58, bar_length);
  vertical = vertical_flag ? 1 : 0;
  step_callback = callback;
  position = 0;
  x1 = x;
  y1 = y;
  x2 = vertical ? s16(x + 15) : s16(x + length - 1);
  y2 = vertical ? s16(y + length - 1) : s16(y + 15);
  thumb = 0;
  focused = 0;
  active = 0;
  shown = 1;
  draw();
}

void ScrollBar::scroll_by(std::int16_t delta) {
  position = s16(std::clamp<int>(position + delta, 0, max_position));
  thumb = thumb_offset(length, position, max_position);
  draw();
}

// The a values run along the bar and the b values across it. On a vertical bar a is added to y and
// b to x, so the drawing code serves both directions.
void ScrollBar::bar_rect(int a1, int b1, int a2, int b2, std::int16_t top_left, std::int16_t fill,
                         std::int16_t bottom_right) const {
  if (vertical)
    draw_bevel_bar(s16(x + b1), s16(y + a1), s16(x + b2), s16(y + a2), 1, top_left, fill, bottom_right);
  else
    draw_bevel_bar(s16(x + a1), s16(y + b1), s16(x + a2), s16(y + b2), 1, top_left, fill, bottom_right);
}

void ScrollBar::arrow(int along, bool pressed, int glyph) const {
  if (pressed)
    bar_rect(along + 1, 1, along + 14, 14, 8, 3, 15);
  else
    bar_rect(along + 1, 1, along + 14, 14, 15, 7, 8);
  const int d = pressed ? 1 : 0;
  const int ga = along == 0 ? 4 : length - 11;
  const std::int16_t colour = pressed ? 9 : text_colour;
  if (vertical)
    print_at(s16(x + 4 + d), s16(y + ga + d), colour, "%c", glyph);
  else
    print_at(s16(x + ga + d), s16(y + 4 + d), colour, "%c", glyph);
}

// State 6 repaints just the first arrow, pressed, and state 7 paints nothing; the other states
// repaint the whole bar, with the thumb after the track it lies on.
void ScrollBar::draw() {
  if (!shown) return;
  mouse_hide();
  const int state = focused;
  const int back_glyph = vertical ? 24 : 27;
  const int fwd_glyph = vertical ? 25 : 26;
  if (state == 6) {
    arrow(0, true, back_glyph);
  } else if (state != 7) {
    pc::setcolor(0);
    pc::rectangle(x1, y1, x2, y2);
    auto across_line = [&](int along) {
      pc::setcolor(0);
      if (vertical)
        pc::line(x, s16(y + along), s16(x + 15), s16(y + along));
      else
        pc::line(s16(x + along), y, s16(x + along), s16(y + 15));
    };
    arrow(0, state == 2, back_glyph);
    across_line(15);
    arrow(length - 16, state == 3, fwd_glyph);
    across_line(length - 16);
    bar_rect(16, 1, length - 17, 14, 15, 7, 8);
    // The pressed part of the track ends where the thumb begins, so at offset 0 there is nothing
    // to paint.
    if (state == 4 && thumb > 0) bar_rect(16, 1, 15 + thumb, 14, 8, 3, 15);
    if (state == 5 && 32 + thumb <= length - 17) bar_rect(32 + thumb, 1, length - 17, 14, 8, 3, 15);
    pc::setcolor(0);
    if (vertical)
      pc::rectangle(x, s16(y + 16 + thumb), s16(x + 15), s16(y + 31 + thumb));
    else
      pc::rectangle(s16(x + 16 + thumb), y, s16(x + 31 + thumb), s16(y + 15));
    bar_rect(17 + thumb, 1, 30 + thumb, 14, 15, 7, 8);
    if (state != 0) {
      if (vertical)
        print_at(s16(x + 4), s16(y + 20 + thumb), 12, "%c", 18);
      else
        print_at(s16(x + 20 + thumb), s16(y + 4), 12, "%c", 29);
    }
  }
  mouse_show();
}

// A step cut short still counts: from position 3, a delta of -8 lands on 0 and gives true. The
// thumb is recomputed only when the position changes.
bool ScrollBar::step(std::int16_t delta, bool stepped_thumb) {
  const int to = std::clamp<int>(position + delta, 0, max_position);
  if (to == position) return false;
  position = s16(to);
  thumb = stepped_thumb ? thumb_offset_stepped(length, position, max_position)
                        : thumb_offset(length, position, max_position);
  return true;
}

void ScrollBar::report(std::uint16_t code) const {
  if (step_callback) step_callback(code);
}

void ScrollBar::on_mouse() {
  if (!shown) return;
  std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  screen_rect(&X1, &Y1, &X2, &Y2);
  if (!mouse_in_rect(X1, Y1, X2, Y2)) return;
  auto zone = [&](int a1, int a2) {
    // along from a1 to a2, across the whole bar
    return vertical ? mouse_in_rect(X1, s16(Y1 + a1), s16(X1 + 16), s16(Y1 + a2)) != 0
                    : mouse_in_rect(s16(X1 + a1), Y1, s16(X1 + a2), s16(Y1 + 16)) != 0;
  };
  const int end = vertical ? Y2 - Y1 : X2 - X1;
  struct Zone {
    bool hit;
    std::uint16_t state, at_end_state;
    std::int16_t delta;
    bool stepped;
    std::uint16_t code;
  };
  // The areas are measured with the thumb where it stands before the step, and the first one hit
  // is used. The thumb lies in the gap between the two page areas, so a press on it moves nothing
  // and leaves the bar in state 1.
  const Zone zones[] = {
      {zone(0, 16), 2, 6, -1, true, 0},
      {zone(16, 15 + thumb), 4, static_cast<std::uint16_t>(vertical ? 7 : 4), -8, false, 2},
      {zone(33 + thumb, end - 16), 5, 5, 8, false, 3},
      {zone(length - 16, length - 1), 3, 3, 1, false, 1},
  };
  bool hit = false;
  for (const Zone& z : zones) {
    if (!z.hit) continue;
    hit = true;
    focused = z.state;
    if (step(z.delta, z.stepped)) {
      // Drawn before it is reported, so the callback runs with the new position on screen.
      draw();
      report(z.code);
    } else {
      focused = z.at_end_state;
      draw();
    }
    break;
  }
  if (!hit && focused != 1) {
    focused = 1;
    draw();
  }
  // Keeps the pressed look visible for 100 ms, and so also sets the repeat rate when a caller
  // loops on this method.
  pc::delay(100);
  if (focused != 1) {
    focused = 1;
    draw();
  }
}

void ScrollBar::on_key(std::uint16_t key) {
  if (!shown) return;
  if (key == KEY_ENTER) {
    if (focused != 0) {
      focused = 1;
      draw();
    }
    return;
  }
  if (focused != 1) return;
  // The arrays share one index, which is also the step code reported below. A horizontal bar pages
  // with Home and End.
  const std::uint16_t keys[4] = {static_cast<std::uint16_t>(vertical ? KEY_UP : KEY_LEFT),
                                 static_cast<std::uint16_t>(vertical ? KEY_DOWN : KEY_RIGHT),
                                 static_cast<std::uint16_t>(vertical ? KEY_PGUP : KEY_HOME),
                                 static_cast<std::uint16_t>(vertical ? KEY_PGDN : KEY_END)};
  const std::int16_t deltas[4] = {-1, 1, -8, 8};
  const std::uint16_t states[4] = {2, 3, 4, 5};
  for (int i = 0; i < 4; ++i) {
    if (key != keys[i]) continue;
    focused = states[i];
    const bool moved = step(deltas[i], true);
    draw();
    if (moved) report(static_cast<std::uint16_t>(i));
    focused = 1;
    draw();
    return;
  }
}
