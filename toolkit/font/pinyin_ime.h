// The pinyin input bar: a modal bar 511 by 26 pixels near the bottom of the
// screen in which one syllable is typed in full pinyin, looked up on Space
// and shown ten characters to a page; a digit chooses one, which run gives
// back as its GB2312 code. Esc, Alt+F2 and a bare right-Shift tap leave the
// bar. It can be dragged by the mouse, but not onto the avoid rectangle.
//
// Coordinates of the bar's position, limits and avoid rectangle are screen
// pixels; the drawing inside it is relative to the bar, which is the BGI
// viewport while it is open. run gives the caller's viewport back on every
// return.
#pragma once
#include <cstdint>

#include "platform/bgi.h"
#include "toolkit/windows/window.h"

class PinyinIme {
 public:
  static constexpr std::int16_t kWidth = 510;   // right edge minus left edge
  static constexpr std::int16_t kHeight = 25;   // bottom edge minus top edge
  static constexpr int kSlots = 30;
  static constexpr int kCandidates = 110;
  static constexpr int kMaxLetters = 6;

  // At (getmaxx - 510) / 2, getmaxy - 30; colours 7 and 12.
  PinyinIme();
  // At (x, y) clamped to the screen, with the caller's two colours.
  PinyinIme(std::int16_t ax, std::int16_t ay, std::int16_t bar, std::int16_t second);

  void set_avoid_rect(std::int16_t ax1, std::int16_t ay1, std::int16_t ax2, std::int16_t ay2);
  // Ignored while the bar is open.
  void set_bounds(std::int16_t bx1, std::int16_t by1, std::int16_t bx2, std::int16_t by2);
  // The chosen character's GB2312 code (lead byte * 256 + trail byte), the
  // bar staying open for the next call; or -1 once the user has left it, the
  // bar closed. Esc and Alt+F2 stay in the keyboard buffer for the caller.
  // A bar whose screen area cannot be saved does not open: -1 at once.
  std::int16_t run();
  // Puts the screen under the bar back.
  void close();

  // The syllable's characters as candidates; its count, or 0 with a beep.
  std::int16_t lookup();
  void fill_page();
  void draw_candidates();
  void show_help();
  void move_to(std::int16_t a, std::int16_t b);
  bool in_avoid_rect(std::int16_t px, std::int16_t py) const;

  char letters[8] = {};
  char slots[kSlots][3] = {};
  char candidates[kCandidates][3] = {};
  std::int16_t candidate_count = 0;
  std::int16_t page_start = -1;
  std::int16_t x = 0, y = 0;
  std::int16_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  std::int16_t avoid_x1 = 0, avoid_y1 = 0, avoid_x2 = 0, avoid_y2 = 0;
  std::int16_t bar_colour = 7;
  std::int16_t second_colour = 12;
  std::int16_t per_page = 10;
  std::int16_t showing = 0;
  pc::viewporttype saved_viewport{};
  Window window;

 private:
  void init_limits();
  void clear_slots();
  // Styles and opens the window at (x, y); true when it opened.
  bool open_bar();
  void draw_fixed();
  void draw_help_button(bool pressed);
  void fill(std::int16_t fx1, std::int16_t fy1, std::int16_t fx2, std::int16_t fy2);
  void draw_letters();
  // The pointer inside (x - 16, y - 16)-(x + 510, y + 25).
  bool pointer_near_bar() const;
  bool pointer_in(std::int16_t zx1, std::int16_t zy1, std::int16_t zx2, std::int16_t zy2) const;
  void drag();
  void flash_help_button();
  // Closes the bar and gives the caller's viewport back: the result -1.
  std::int16_t leave();
  std::int16_t handle_key(std::uint16_t key, std::int16_t& n, bool& chosen);

  bool shift_spent_ = false;
};
