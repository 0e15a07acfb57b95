/*
 * Lays out, draws and activates three kinds of push button. A create call computes the rectangle,
 * clears focus and activity, and draws; after that the look follows from those two flags. Mouse
 * and key handling set the flags, redraw and then call the action. The derived buttons share this
 * handling, which reaches their own draw through the virtual call. Padding must be set before
 * create, since the rectangle is computed there; colours count at the next draw.
 */
#include "toolkit/controls/button.h"

#include <cstring>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/panel.h"

namespace {

using I = std::int16_t;

constexpr I kRed = 12;
constexpr I kShadow = 8;
constexpr I kPressedFill = 3;
constexpr char kFocusMarker[] = "\x11";  // the left-pointing triangle of the 8x8 font

I add(int a, int b) { return static_cast<I>(a + b); }

bool shows_hint_or_underscore(I key) {
  return key != 0 && static_cast<std::uint16_t>(key) != KEY_ESC;
}

I text_width(const char* text) { return text ? static_cast<I>(8 * std::strlen(text)) : 0; }

}  // namespace

// --- Button ---

Button::Button() = default;

Button::Look Button::look() const {
  // Focus is tested first, so `active` without focus still gives Normal.
  if (!focused) return Look::Normal;
  return active ? Look::Pressed : Look::Focused;
}

void Button::draw_face(Look l) const {
  if (l == Look::Pressed)
    draw_panel(PanelSpec{x1, y1, x2, y2, face_colour, kPressedFill, PANEL_SUNKEN, static_cast<I>(thin)});
  else
    draw_panel(PanelSpec{x1, y1, x2, y2, frame_colour, face_colour, PANEL_RAISED, static_cast<I>(thin)});
}

void Button::draw_focus_marker(I x, I y) {
  print_at(x, y, kShadow, "%s", kFocusMarker);
  print_at(add(x, -1), add(y, -1), kRed, "%s", kFocusMarker);
}

void Button::draw() {
  if (!shown) return;
  mouse_hide();
  const Look l = look();
  const bool pressed = l == Look::Pressed;
  const I px = left_x(), py = top_y(), qx = right_x();
  const int shift = pressed ? 1 : 0;
  draw_face(l);
  pc::setcolor(text_colour);
  font_text(add(px, 15 + shift), add(py, 4 + shift), label);
  if (shows_hint_or_underscore(hotkey)) {
    // One 8-pixel cell per byte: for "E&xit" the index is 1, so unpressed the underscore goes to
    // px + 23, under the x.
    print_at(add(px, 15 + shift + 8 * hotkey_index), add(py, 12 + shift), pressed ? kRed : text_colour, "_");
  }
  if (l == Look::Focused) draw_focus_marker(add(qx, -11), add(py, 9));
  if (pressed) draw_focus_marker(add(qx, -10), add(py, 10));
  mouse_show();
}

void Button::on_mouse() {
  if (!shown) return;
  I rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0;
  screen_rect(&rx1, &ry1, &rx2, &ry2);
  // Cleared before the hit test, so a click elsewhere leaves `active` 0 and counts as not used.
  active = 0;
  if (!mouse_in_rect(rx1, ry1, rx2, ry2)) return;
  focused = 1;
  active = 1;
  draw();
  // Blocks until the button is released or the pointer leaves; the test after the loop tells the
  // two endings apart.
  while (mouse_buttons() != 0 && mouse_in_rect(rx1, ry1, rx2, ry2)) {
  }
  const bool inside = mouse_in_rect(rx1, ry1, rx2, ry2) != 0;
  active = 0;
  draw();
  if (!inside) return;
  // Set again without a redraw: the button already shows the focused look, and the flag reports
  // the click as used.
  active = 1;
  action();
}

void Button::flash_and_run() {
  focused = 1;
  active = 1;
  draw();
  pc::delay(100);
  active = 0;
  draw();
  active = 1;
  action();
}

void Button::on_key(std::uint16_t key) {
  if (!shown) return;
  // Stays 0 for a key that matches neither case below, which reports the key as not used.
  active = 0;
  if ((key == KEY_ENTER && focused) || hotkey_is(key)) flash_and_run();
}

void Button::set_focus(std::int16_t flag) {
  if (!shown) return;
  Control::set_focus(flag);
}

void Button::set_padding(std::int16_t x, std::int16_t y) {
  pad_x = x < 0 ? 0 : x;
  pad_y = y < 0 ? 0 : y;
}

void Button::set_colours(std::int16_t text, std::int16_t frame, std::int16_t face, std::int16_t thin_flag) {
  text_colour = text;
  frame_colour = frame;
  face_colour = face;
  thin = static_cast<std::uint16_t>(thin_flag);
}

void Button::create(const char* text, std::int16_t key, std::int16_t x, std::int16_t y) {
  focused = 0;
  active = 0;
  caption = text;
  std::memset(label, 0, sizeof label);
  // At most 39 bytes are copied, and strncpy adds no NUL to a cut text; the cleared last byte ends
  // it.
  if (text != nullptr) std::strncpy(label, text, sizeof label - 1);
  hotkey_index = take_hotkey_mark(label);
  x1 = x;
  y1 = y;
  y2 = add(y, pad_y + 24);
  // Has to follow the removal of the mark, which would add a cell: "E&xit" without padding gives 4
  // * 8 + 30 = 62, so x2 is x + 62.
  x2 = add(x, text_width(label) + pad_x + 30);
  hotkey = key;
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  shown = 1;
  draw();
}

// --- HotkeyButton ---

HotkeyButton::HotkeyButton() = default;

void HotkeyButton::draw() {
  if (!shown) return;
  mouse_hide();
  font_set_x_gap(0);
  font_set_y_step(0);
  const Look l = look();
  const bool pressed = l == Look::Pressed;
  const I px = left_x(), py = top_y(), qx = right_x();
  const int shift = pressed ? 1 : 0;
  const I caption_px = text_width(caption);
  draw_face(l);
  pc::setcolor(text_colour);
  font_text(add(px, 15 + shift), add(py, 4 + shift), caption);
  if (shows_hint_or_underscore(hotkey) && hint_char != 0) {
    print_at(add(px, 15 + shift + caption_px), add(py, 9 + shift), text_colour, "[%c]", hint_char);
    // The leading blank moves the underscore one cell on, below the letter between the brackets.
    print_at(add(px, 15 + shift + caption_px), add(py, 11 + shift), pressed ? kRed : text_colour, " _ ");
  }
  if (l == Look::Focused) draw_focus_marker(add(qx, -11), add(py, 10));
  if (pressed) draw_focus_marker(add(qx, -10), add(py, 11));
  mouse_show();
}

void HotkeyButton::create(const char* text, std::int16_t key, std::uint8_t hint, std::int16_t x,
                          std::int16_t y) {
  focused = 0;
  active = 0;
  x1 = x;
  y1 = y;
  y2 = add(y, pad_y + 24);
  int width = text_width(text) + pad_x + 30;
  // Three cells for "[H]": the caption "Help" without padding then gives 32 + 30 + 24 = 86. The
  // condition has to match the one in draw, or the hint would lack its room.
  if (shows_hint_or_underscore(key) && hint != 0) width += 24;
  x2 = add(x, width);
  caption = text;
  hotkey = key;
  hint_char = hint;
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  shown = 1;
  draw();
}

// --- IconButton ---

IconButton::IconButton() {
  frame_colour = 7;
  face_colour = 7;
  text_colour = 9;
  thin = 1;
  pad_x = 0;
  pad_y = 0;
}

void IconButton::set_colours(std::int16_t text, std::int16_t frame, std::int16_t face, std::int16_t thin_flag) {
  Button::set_colours(text, frame, face, thin_flag);
}

void IconButton::draw() {
  if (!shown) return;
  mouse_hide();
  const Look l = look();
  const I px = left_x(), py = top_y();
  draw_face(l);
  switch (l) {
    case Look::Normal:
      print_at(add(px, 6), add(py, 5), text_colour, "%c", glyph);
      // Without a hotkey the underscore is written in the face colour and so does not show.
      print_at(add(px, 6), add(py, 7), hotkey != 0 ? text_colour : face_colour, "_");
      break;
    case Look::Focused:
      print_at(add(px, 6), add(py, 5), text_colour, "%c", glyph);
      // Red even without a hotkey, since it serves as the focus mark here.
      print_at(add(px, 6), add(py, 7), kRed, "_");
      break;
    case Look::Pressed:
      print_at(add(px, 7), add(py, 6), text_colour, "%c", glyph);
      if (hotkey != 0) print_at(add(px, 7), add(py, 8), kRed, "_");
      break;
  }
  mouse_show();
}

void IconButton::create(std::uint8_t glyph_char, std::int16_t key, std::int16_t x, std::int16_t y) {
  focused = 0;
  active = 0;
  glyph = glyph_char;
  x1 = x;
  y1 = y;
  x2 = add(x, pad_x + 18);
  y2 = add(y, pad_y + 18);
  hotkey = key;
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  shown = 1;
  draw();
}
