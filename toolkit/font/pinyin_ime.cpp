/*
 * A polling loop drives the pinyin bar: run opens it, watches mouse, right Shift and keyboard, and
 * hands keys to handle_key. Letters collect in letters as long as they begin a known syllable; a
 * space has lookup fill candidates, fill_page copies one page into slots, and a digit or another
 * space picks from it. The result is the two-byte character code, or -1 on leaving. Drawing uses
 * coordinates relative to the bar, while x, y, the limits and the pointer are in screen
 * coordinates, so the viewport must match the work being done. After a choice the bar stays open
 * for the next run.
 */
#include "toolkit/font/pinyin_ime.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/bios.h"
#include "toolkit/controls/bevel.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/font/pinyin_tables.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/speaker.h"

namespace {

// BIOS key codes: scan code in the high byte, character in the low byte. Left has no character, so
// it must be compared as a whole word.
constexpr std::uint16_t kAltF2 = 0x6900;
constexpr std::uint16_t kEsc = 0x011B;
constexpr std::uint16_t kLeft = 0x4B00;
constexpr std::uint16_t kBackspace = 0x0E08;
constexpr std::int16_t kDragZoneRight = 487;  // the bar left of the help button's separator

// Two spaces mark an empty slot. draw_candidates tests the first byte, which in a GB2312 character
// is never a space.
void set_blank(char* slot) {
  slot[0] = ' ';
  slot[1] = ' ';
  slot[2] = '\0';
}

void text_in(std::int16_t x, std::int16_t y, std::int16_t colour, const char* text) {
  pc::setcolor(colour);
  font_text(x, y, text);
}

}  // namespace

PinyinIme::PinyinIme() {
  init_limits();
  x = static_cast<std::int16_t>((pc::getmaxx() - kWidth) / 2);
  y = static_cast<std::int16_t>(pc::getmaxy() - 30);
  clear_slots();
}

PinyinIme::PinyinIme(std::int16_t ax, std::int16_t ay, std::int16_t bar, std::int16_t second) {
  init_limits();
  // The inner max keeps the upper limit from falling below 0 on a screen narrower than the bar;
  // std::clamp needs its limits in order.
  x = std::clamp<std::int16_t>(ax, 0, std::max<std::int16_t>(0, static_cast<std::int16_t>(pc::getmaxx() - kWidth)));
  y = std::clamp<std::int16_t>(ay, 0, std::max<std::int16_t>(0, static_cast<std::int16_t>(pc::getmaxy() - 30)));
  bar_colour = bar;
  second_colour = second;
  clear_slots();
}

void PinyinIme::init_limits() {
  min_x = 0;
  min_y = 0;
  max_x = static_cast<std::int16_t>(pc::getmaxx() - kWidth);
  max_y = static_cast<std::int16_t>(pc::getmaxy() - 30);
}

void PinyinIme::clear_slots() {
  for (auto& s : slots) set_blank(s);
  for (auto& c : candidates) set_blank(c);
  letters[0] = '\0';
  candidate_count = 0;
  // -1 means that no page is chosen; fill_page turns negative indexes into blanks.
  page_start = -1;
  showing = 0;
}

void PinyinIme::set_avoid_rect(std::int16_t ax1, std::int16_t ay1, std::int16_t ax2, std::int16_t ay2) {
  avoid_x1 = ax1;
  avoid_y1 = ay1;
  avoid_x2 = ax2;
  avoid_y2 = ay2;
}

void PinyinIme::set_bounds(std::int16_t bx1, std::int16_t by1, std::int16_t bx2, std::int16_t by2) {
  // Ignored while the bar is open. Otherwise only the limits change; x and y stay until move_to
  // applies them.
  if (window.is_open) return;
  min_x = std::max<std::int16_t>(bx1, 0);
  min_y = std::max<std::int16_t>(by1, 0);
  max_x = static_cast<std::int16_t>(std::min(bx2 - kWidth, pc::getmaxx() - kWidth));
  max_y = static_cast<std::int16_t>(std::min(by2 - 30, pc::getmaxy() - 30));
}

bool PinyinIme::open_bar() {
  window.set_style(8, bar_colour, 2, 1);
  window.open(x, y, static_cast<std::int16_t>(x + 38 * per_page + 130), static_cast<std::int16_t>(y + kHeight), 0);
  return window.is_open != 0;
}

void PinyinIme::fill(std::int16_t fx1, std::int16_t fy1, std::int16_t fx2, std::int16_t fy2) {
  fill_box(BoxSpec{fx1, fy1, fx2, fy2, bar_colour});
}

void PinyinIme::draw_letters() { text_in(45, 5, 12, letters); }

// The pressed look swaps the light and dark edges and shifts the question mark one pixel right and
// down.
void PinyinIme::draw_help_button(bool pressed) {
  if (pressed) {
    draw_bevel_bar(494, 6, 506, 21, 1, 8, 11, 15);
    print_at(497, 11, 12, "?");
  } else {
    draw_bevel_bar(494, 6, 506, 21, 1, 15, 7, 8);
    print_at(496, 10, 12, "?");
  }
}

void PinyinIme::draw_fixed() {
  pc::setcolor(0);
  pc::line(0, kHeight, kWidth, kHeight);
  pc::line(kWidth, 0, kWidth, kHeight);
  text_in(5, 5, 9, "拼音");
  text_in(36, 5, 13, ":");
  draw_letters();
  pc::setcolor(8);
  pc::line(488, 1, 488, 24);
  pc::setcolor(15);
  pc::line(489, 1, 489, 24);
  draw_bevel_bar(491, 3, 508, 23, 1, 8, 7, 15);
  draw_help_button(false);
}

// A candidate takes 38 pixels: 16 for the label, 16 for the character and 6 of gap. Slot 3 has its
// label at 100 + 114 = 214 and its character at 230. Labels count from 0, matching the digit
// handle_key accepts; an empty slot gets a blank label.
void PinyinIme::draw_candidates() {
  fill(100, 3, static_cast<std::int16_t>(100 + 38 * per_page), 21);
  for (std::int16_t i = 0; i < per_page && i < kSlots; ++i) {
    const auto lx = static_cast<std::int16_t>(100 + 38 * i);
    char label[3] = {' ', ' ', '\0'};
    if (slots[i][0] != ' ') {
      label[0] = static_cast<char>('0' + i % 10);
      label[1] = '.';
    }
    text_in(lx, 5, 9, label);
    text_in(static_cast<std::int16_t>(lx + 16), 5, 0, slots[i]);
  }
}

std::int16_t PinyinIme::lookup() {
  for (const PinyinSyllable& s : PinyinSyllableTable) {
    // Comparing the full field demands the whole syllable, so "ba" does not match the entry "bai".
    // handle_key, by contrast, compares just the typed length.
    if (std::strncmp(letters, s.syllable, sizeof s.syllable) != 0) continue;
    // Capped so that a long table row cannot run past the candidates array.
    const std::int16_t count = std::min<std::int16_t>(s.count, kCandidates);
    candidate_count = count;
    for (std::int16_t k = 0; k < count; ++k) {
      const std::uint16_t code = PinyinCharTable[s.start + k];
      candidates[k][0] = static_cast<char>(code >> 8);
      candidates[k][1] = static_cast<char>(code & 0xFF);
      candidates[k][2] = '\0';
    }
    return count;
  }
  // Without a match the earlier candidates and their count stay as they were.
  beep();
  return 0;
}

// With 10 per page, page_start 10 and 13 candidates, slots 0 to 2 get candidates 10 to 12 and the
// others become blank, so nothing of the previous page remains.
void PinyinIme::fill_page() {
  for (std::int16_t i = 0; i < per_page && i < kSlots; ++i) {
    const int k = page_start + i;
    if (k >= 0 && k < candidate_count)
      std::memcpy(slots[i], candidates[k], 3);
    else
      set_blank(slots[i]);
  }
}

bool PinyinIme::pointer_in(std::int16_t zx1, std::int16_t zy1, std::int16_t zx2, std::int16_t zy2) const {
  std::int16_t px = -1, py = -1;
  mouse_get_pos(&px, &py);
  return px >= zx1 && px <= zx2 && py >= zy1 && py <= zy2;
}

// The margin of 16 pixels to the left and above is there because the pointer's picture extends
// right and down from its position and can cover the bar from outside.
bool PinyinIme::pointer_near_bar() const {
  return pointer_in(static_cast<std::int16_t>(x - 16), static_cast<std::int16_t>(y - 16),
                    static_cast<std::int16_t>(x + kWidth), static_cast<std::int16_t>(y + kHeight));
}

bool PinyinIme::in_avoid_rect(std::int16_t px, std::int16_t py) const {
  return avoid_x1 < px && px < avoid_x2 && avoid_y1 < py && py < avoid_y2;
}

// Limits the position first, the minimum winning if the limits cross, then refuses the move if the
// bar would overlap the avoid rectangle. A rectangle of four zeros means none. The tests cover a
// corner inside, a side running through and the bar enclosing the rectangle.
void PinyinIme::move_to(std::int16_t a, std::int16_t b) {
  a = std::max(std::min(a, max_x), min_x);
  b = std::max(std::min(b, max_y), min_y);
  const bool no_avoid = avoid_x1 == 0 && avoid_y1 == 0 && avoid_x2 == 0 && avoid_y2 == 0;
  if (!no_avoid) {
    const int r = a + kWidth, bottom = b + 30;
    const int ax1 = avoid_x1, ay1 = avoid_y1, ax2 = avoid_x2, ay2 = avoid_y2;
    auto inside = [&](int px, int py) { return ax1 < px && px < ax2 && ay1 < py && py < ay2; };
    const bool meets = inside(a, b) || inside(r, b) || inside(r, bottom) || inside(a, bottom) ||
                       (a < ax1 && ax1 < r && ((ay1 < b && b < ay2) || (ay1 < bottom && bottom < ay2))) ||
                       (b < ay1 && ay2 < bottom && ((ax1 < a && a < ax2) || (ax1 < r && r < ax2))) ||
                       (b < ay1 && ay2 < bottom && a < ax1 && ax2 < r);
    if (meets) return;
  }
  x = a;
  y = b;
  if (!window.is_open) return;
  // An open bar is closed and opened at its new place, then redrawn from the kept state. If
  // opening fails the window stays closed, which run checks after a drag.
  close();
  mouse_hide();
  if (open_bar()) {
    draw_fixed();
    if (showing == 1) draw_candidates();
  }
  mouse_show();
}

void PinyinIme::close() {
  mouse_hide();
  window.close();
  mouse_show();
}

void PinyinIme::drag() {
  mouse_hide();
  pc::viewporttype kept{};
  pc::getviewsettings(&kept);
  // Pointer positions are screen coordinates, so the outline needs a screen viewport instead of
  // the bar's.
  pc::setviewport(0, 0, static_cast<std::int16_t>(pc::getmaxx() - 1), static_cast<std::int16_t>(pc::getmaxy() - 1), 1);
  std::int16_t p0x = 0, p0y = 0;
  mouse_get_pos(&p0x, &p0y);
  std::int16_t dx = 0, dy = 0;
  std::int16_t last_x = p0x, last_y = p0y;
  pc::setcolor(15);
  pc::setlinestyle(pc::SOLID_LINE, 0xFFFF, pc::NORM_WIDTH);
  pc::setwritemode(pc::XOR_PUT);
  // In XOR mode a second drawing of the same outline restores the pixels. Calls must therefore
  // pair up: dx and dy may change only between an erasing call and the next drawing one.
  auto outline = [&] {
    pc::rectangle(static_cast<std::int16_t>(x + dx), static_cast<std::int16_t>(y + dy),
                  static_cast<std::int16_t>(x + dx + kWidth), static_cast<std::int16_t>(y + dy + kHeight));
  };
  outline();
  while (mouse_buttons() != 0) {
    std::int16_t px = last_x, py = last_y;
    mouse_get_pos(&px, &py);
    if (px == last_x && py == last_y) continue;
    outline();
    // Measured from the point of the press: from (200, 300) to (230, 290) gives 30 and -10, so the
    // bar does not jump to the pointer.
    dx = static_cast<std::int16_t>(px - p0x);
    dy = static_cast<std::int16_t>(py - p0y);
    outline();
    last_x = px;
    last_y = py;
  }
  outline();
  // Write mode and viewport go back before move_to, which may redraw the bar or, if it refuses,
  // leave it to be drawn in as before.
  pc::setwritemode(pc::COPY_PUT);
  pc::setlinestyle(pc::SOLID_LINE, 0xFFFF, pc::NORM_WIDTH);
  pc::setviewport(kept.left, kept.top, kept.right, kept.bottom, kept.clip);
  move_to(static_cast<std::int16_t>(x + dx), static_cast<std::int16_t>(y + dy));
  mouse_show();
}

void PinyinIme::flash_help_button() {
  mouse_hide();
  draw_help_button(true);
  beep();
  draw_help_button(false);
  mouse_show();
}

void PinyinIme::show_help() {
  const std::uint16_t size = pc::imagesize(1, 1, 509, 24);
  auto* strip = new (std::nothrow) std::uint8_t[size == 0 ? 1 : size];
  if (strip == nullptr) return;
  // The pointer must be off the screen while the strip is saved, or its picture would be restored
  // with it.
  mouse_hide();
  pc::getimage(1, 1, 509, 24, strip);
  draw_bevel_bar(1, 1, 489, 24, 1, 8, 7, 15);
  text_in(10, 4, 0, "汉字全拼输入,使用'-''='向前后翻页,'ESC'或右'SHIFT'退出!");
  draw_help_button(true);
  mouse_show();
  mouse_set_cursor(CURSOR_HOURGLASS);
  while (pc::bioskey(1) == 0 && mouse_pressed(0) == 0) {
  }
  mouse_set_cursor(CURSOR_ARROW);
  mouse_hide();
  // The key that ends the help is removed, so it is not then taken as pinyin input.
  if (pc::bioskey(1) != 0) pc::bioskey(0);
  pc::putimage(1, 1, strip, pc::COPY_PUT);
  delete[] strip;
  draw_help_button(false);
  mouse_show();
}

// Serves a failed opening as well as the user's exit. The typed letters are kept, and draw_fixed
// shows them again at the next opening.
std::int16_t PinyinIme::leave() {
  if (window.is_open) close();
  pc::setviewport(saved_viewport.left, saved_viewport.top, saved_viewport.right, saved_viewport.bottom,
                  saved_viewport.clip);
  return -1;
}

// n is the number of letters typed, held by run and kept equal to the length of letters. chosen
// tells a result from the plain 0 return.
std::int16_t PinyinIme::handle_key(std::uint16_t key, std::int16_t& n, bool& chosen) {
  if ((key == kLeft || key == kBackspace) && n > 0) {
    --n;
    letters[n] = '\0';
    // Letters are 8 pixels wide: going from 3 to 2 letters clears from x = 45 + 16 = 61, where the
    // third stood.
    fill(static_cast<std::int16_t>(45 + 8 * n), 2, static_cast<std::int16_t>(60 + 8 * n), 22);
    fill(100, 3, 480, 21);
    showing = 0;
  }
  int c = key & 0xFF;
  if (c == 13) {
    n = 0;
    letters[0] = '\0';
    showing = 0;
    fill(45, 3, static_cast<std::int16_t>(100 + 38 * per_page), 21);
  }
  if (c == '?' || c == '/') show_help();
  if (c == ' ') {
    // The first space just shows the page; zeroing c keeps the same press from also choosing. With
    // a page already up, a successful lookup returns to page one and the space then picks
    // candidate 0, even after paging.
    if (showing == 0) c = 0;
    if (lookup() > 0) {
      page_start = 0;
      fill_page();
      draw_candidates();
      showing = 1;
    }
  }
  if (c >= 'a' && c <= 'z' && n < kMaxLetters) {
    letters[n] = static_cast<char>(c);
    letters[n + 1] = '\0';
    bool known = false;
    for (const PinyinSyllable& s : PinyinSyllableTable)
      if (std::strncmp(letters, s.syllable, static_cast<std::size_t>(n + 1)) == 0) {
        known = true;
        break;
      }
    if (known) {
      ++n;
      fill(45, 5, 105, 18);
      draw_letters();
    } else {
      letters[n] = '\0';
      beep();
    }
  }
  if (showing != 1) return 0;
  // With 10 per page and 23 candidates '=' goes from 0 to 10 to 20 and stops, since 30 is past the
  // end; '-' steps back as far as 0.
  if (c == '=' && page_start + per_page < candidate_count) {
    page_start = static_cast<std::int16_t>(page_start + per_page);
    fill_page();
    draw_candidates();
  } else if (c == '-' && page_start >= per_page) {
    page_start = static_cast<std::int16_t>(page_start - per_page);
    fill_page();
    draw_candidates();
  }
  if (c == ' ') c = '0';
  if (c < '0' || c > '9') return 0;
  const int d = c - '0';
  // With page_start 20 and 23 candidates, digit 2 is the last accepted; 3 would mean candidate 23.
  if (d >= per_page || page_start + d >= candidate_count) return 0;
  // Taken before clear_slots blanks the slots. The unsigned casts keep the low byte's sign from
  // spilling into the high byte.
  const auto code = static_cast<std::uint16_t>((static_cast<std::uint8_t>(slots[d][0]) << 8) |
                                               static_cast<std::uint8_t>(slots[d][1]));
  clear_slots();
  n = 0;
  fill(45, 3, static_cast<std::int16_t>(100 + 38 * per_page), 21);
  chosen = true;
  // B0A1h comes back as -20319, so a negative result can be a character. Just -1 (FFFFh) means
  // none, as no trail byte is FFh.
  return static_cast<std::int16_t>(code);
}

std::int16_t PinyinIme::run() {
  if (!window.is_open) {
    // Saved on opening only; in a later run with the bar still open this older viewport is the one
    // restored.
    pc::getviewsettings(&saved_viewport);
    const bool hid = pointer_near_bar();
    if (hid) mouse_hide();
    const bool opened = open_bar();
    if (opened) draw_fixed();
    if (hid) mouse_show();
    if (!opened) return leave();
  } else {
    window.set_viewport();
  }
  auto n = static_cast<std::int16_t>(std::strlen(letters));
  bool in_zone = pointer_in(x, y, static_cast<std::int16_t>(x + kDragZoneRight), static_cast<std::int16_t>(y + kHeight));
  for (;;) {
    const bool now = pointer_in(x, y, static_cast<std::int16_t>(x + kDragZoneRight), static_cast<std::int16_t>(y + kHeight));
    if (now != in_zone) mouse_set_cursor(now ? CURSOR_HAND : CURSOR_ARROW);
    in_zone = now;

    if (mouse_pressed(0) == 1) {
      // A press anywhere on the bar starts a drag; one outside it just flashes the help button and
      // beeps.
      if (pointer_in(x, y, static_cast<std::int16_t>(x + kWidth), static_cast<std::int16_t>(y + kHeight))) {
        drag();
        if (!window.is_open) return leave();
      } else {
        flash_help_button();
      }
    }

    // Bit 0 is the right Shift. Held and released with no key between, it closes the bar. A key
    // arriving meanwhile, such as '/' typed for '?', marks the Shift as spent, so its later
    // release is not taken for a tap.
    if (pc::bioskey(2) & 1) {
      bool key_came = false;
      while (pc::bioskey(2) & 1) {
        if (pc::bioskey(1) != 0) {
          key_came = true;
          break;
        }
      }
      if (key_came) {
        shift_spent_ = true;
      } else {
        const bool tap = !shift_spent_;
        shift_spent_ = false;
        if (tap) return leave();
      }
    } else {
      shift_spent_ = false;
    }

    const std::uint16_t waiting = pc::bioskey(1);
    if (waiting == 0) continue;
    // The key has been looked at but not removed, so it is still waiting in the buffer when run
    // returns.
    if (waiting == kAltF2 || waiting == kEsc) return leave();
    const std::uint16_t key = pc::bioskey(0);

    // The pointer is shown again only when this drawing hid it, wherever it
    // and the bar stand by then.
    const bool hid = pointer_near_bar();
    if (hid) mouse_hide();
    bool chosen = false;
    const std::int16_t code = handle_key(key, n, chosen);
    if (hid) mouse_show();
    if (chosen) {
      pc::setviewport(saved_viewport.left, saved_viewport.top, saved_viewport.right, saved_viewport.bottom,
                      saved_viewport.clip);
      return code;
    }
  }
}
