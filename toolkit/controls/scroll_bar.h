// A scroll bar, vertical or horizontal: two arrow buttons, a track and a
// 16-pixel thumb whose offset shows the position. Each step it takes is told
// to its step callback; a list box moves its own bar with scroll_by.
//
// The Control field `focused` is the bar's state word: 0 not focused, 1
// focused, 2 and 3 first and second arrow pressed, 4 and 5 page back and
// forward pressed, 6 first arrow pressed at the start, 7 page back pressed
// at the start.
#pragma once
#include <cstdint>

#include "toolkit/controls/control.h"

// Step codes: 0 line back, 1 line forward, 2 page back, 3 page forward.
using ScrollStepCallback = void (*)(std::uint16_t code);

// The module-wide latch: codes 0 to 3 are stored (result 0); 4 gives the
// stored code and empties the latch (4 when empty); other codes change
// nothing and give 0.
std::uint16_t scroll_event(std::uint16_t code);
// The step callback every list box gives its bar: scroll_event(code).
void on_scroll_event(std::uint16_t code);

// The thumb offset for a position: (length - 48) * position / max_position,
// and the form the keyboard and the first arrow use, (length - 48) /
// max_position * position, which can come out one pixel less. 0 when
// max_position is 0.
std::int16_t thumb_offset(std::int16_t length, std::int16_t position, std::int16_t max_position);
std::int16_t thumb_offset_stepped(std::int16_t length, std::int16_t position, std::int16_t max_position);

class ScrollBar : public Control {
 public:
  ScrollBar();

  void create(std::int16_t ax, std::int16_t ay, std::int16_t item_count, std::int16_t bar_length,
              std::int16_t vertical_flag, ScrollStepCallback callback);
  // The position moved and clamped, the thumb recomputed, drawn; no callback.
  void scroll_by(std::int16_t delta);

  void draw() override;
  void on_mouse() override;
  void on_key(std::uint16_t key) override;

  std::int16_t x = 0, y = 0;
  std::uint16_t thickness = 16;
  std::int16_t max_position = 0;
  std::int16_t position = 0;
  std::int16_t length = 58;
  std::uint16_t vertical = 1;
  std::int16_t thumb = 0;
  ScrollStepCallback step_callback = nullptr;

 private:
  // A rectangle given along and across the bar.
  void bar_rect(int a1, int b1, int a2, int b2, std::int16_t top_left, std::int16_t fill,
                std::int16_t bottom_right) const;
  void arrow(int along, bool pressed, int glyph) const;
  // Moves by delta within 0..max_position; false when already at that end.
  bool step(std::int16_t delta, bool stepped_thumb);
  void report(std::uint16_t code) const;
};
