/*
 * Edits one line of text in a fixed buffer and repaints it through BGI at 8 pixels per byte. Text
 * enters through copy_in when the program sets it, and through insert when it is typed or composed
 * in pinyin; both keep it to width - 1 bytes plus NUL. The cursor is a byte offset into that
 * buffer, and every edit that moves bytes has to keep it on a character boundary. The focused draw
 * repaints just the inside of the box, so it relies on an unfocused draw, such as the one create
 * makes, having put the frame, label and hint on the screen.
 */
#include "toolkit/controls/text_field.h"

#include <algorithm>
#include <cstring>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "toolkit/controls/bevel.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/font/pinyin_ime.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/speaker.h"

namespace {

bool high(char c) { return (static_cast<std::uint8_t>(c) & 0x80) != 0; }

void text_in(std::int16_t x, std::int16_t y, std::int16_t colour, const char* t) {
  pc::setcolor(colour);
  font_text(x, y, t);
}

}  // namespace

TextField::TextField() = default;

std::int16_t TextField::label_px() const {
  return static_cast<std::int16_t>(caption ? 8 * std::strlen(caption) : 0);
}
// Two pixels inside the left edge of the box that draw computes (label + 40, or 8 with the label
// above), so the two sets of offsets must change together.
std::int16_t TextField::text_x() const {
  return static_cast<std::int16_t>(layout == 0 ? x1 + label_px() + 42 : x1 + 10);
}
std::int16_t TextField::text_top() const { return static_cast<std::int16_t>(layout == 0 ? y1 + 6 : y1 + 26); }
std::int16_t TextField::cursor_y() const { return static_cast<std::int16_t>(layout == 0 ? y1 + 15 : y1 + 35); }
std::uint16_t TextField::length() const { return static_cast<std::uint16_t>(std::strlen(text)); }

// Whole characters only, up to width - 1 bytes: a lead byte whose trail byte
// would not fit is left out with it.
void TextField::copy_in(const char* t) {
  const std::size_t room = width > 0 ? width - 1u : 0u;
  std::size_t n = 0;
  if (t != nullptr) {
    while (t[n] != '\0') {
      const std::size_t step = high(t[n]) && t[n + 1] != '\0' ? 2 : 1;
      if (n + step > room) break;
      n += step;
    }
    std::memcpy(text, t, n);
  }
  text[n] = '\0';
}

// The flags are reset even for a null descriptor, which then leaves the rest as it was. Since echo
// goes back to 1 here, set_password has to be called after create.
void TextField::create(const TextFieldDesc* desc) {
  echo = 1;
  focused = 0;
  active = 0;
  ime_allowed = 1;
  if (desc == nullptr) return;
  caption = desc->label;
  layout = desc->layout;
  x1 = desc->x;
  y1 = desc->y;
  hotkey = static_cast<std::int16_t>(desc->hotkey);
  // Keeps the text and its NUL inside the array; the room checks on typing and pinyin input rely
  // on this bound.
  width = std::clamp<std::uint16_t>(desc->width, 1, kTextSize);
  const int l = caption ? static_cast<int>(std::strlen(caption)) : 0;
  // Both layouts leave 12 pixels between the box and the right edge: with a 5-byte label and width
  // 10, x2 is x1 + 176 and the box ends at x1 + 164.
  if (layout == 0) {
    x2 = static_cast<std::int16_t>(x1 + 8 * (l + width) + 56);
    y2 = static_cast<std::int16_t>(y1 + 27);
  } else {
    x2 = static_cast<std::int16_t>(x1 + 8 * width + 24);
    y2 = static_cast<std::int16_t>(y1 + 48);
  }
  copy_in(desc->initial_text);
  hotkey_char = desc->hotkey_char;
  cursor = length();
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  shown = 1;
  draw();
}

void TextField::set_text(const char* t) {
  if (!shown) return;
  copy_in(t);
  // The cursor stays where it was unless the new text is shorter; then it moves to the new end.
  cursor = std::min(cursor, length());
  draw();
}

void TextField::get_text(char* out) const {
  if (!shown || out == nullptr) return;
  std::memcpy(out, text, length() + 1u);
}

// Takes a byte offset; a two-byte character is 16 pixels wide, so 8 pixels per byte holds for
// mixed text too.
void TextField::draw_cursor(std::uint16_t at, std::int16_t colour) const {
  print_at(static_cast<std::int16_t>(text_x() + 8 * at), cursor_y(), colour, "_");
}

void TextField::draw() {
  if (!shown) return;
  mouse_hide();
  const std::int16_t lp = label_px();
  const auto hint_x = static_cast<std::int16_t>(x1 + lp + 9);
  const auto hint_y = static_cast<std::int16_t>(y1 + 10);
  const auto mark_x = static_cast<std::int16_t>(x1 + lp + 16);
  const auto mark_y = static_cast<std::int16_t>(y1 + 12);
  // Password mode paints just the hint mark and the stars, over the frame and box already on the
  // screen, and shows no cursor.
  if (echo == 0) {
    print_at(mark_x, mark_y, focused ? 12 : face_colour, "_");
    // White stars wipe the first nine cells, since a star is drawn without its background; then
    // one star per byte is drawn again.
    for (int i = 0; i < 9; ++i)
      print_at(static_cast<std::int16_t>(x1 + lp + 42 + 8 * i), static_cast<std::int16_t>(y1 + 15), 15, "*");
    for (std::uint16_t i = 0; i < length(); ++i)
      print_at(static_cast<std::int16_t>(x1 + lp + 42 + 8 * i), static_cast<std::int16_t>(y1 + 15), text_colour, "*");
    mouse_show();
    return;
  }
  std::int16_t bx1, by1, bx2, by2;
  if (layout == 0) {
    bx1 = static_cast<std::int16_t>(x1 + lp + 40);
    by1 = static_cast<std::int16_t>(y1 + 3);
    bx2 = static_cast<std::int16_t>(x1 + lp + 8 * width + 44);
    by2 = static_cast<std::int16_t>(y1 + 24);
  } else {
    bx1 = static_cast<std::int16_t>(x1 + 8);
    by1 = static_cast<std::int16_t>(y1 + 23);
    bx2 = static_cast<std::int16_t>(x1 + 8 * width + 12);
    by2 = static_cast<std::int16_t>(y1 + 45);
  }
  const std::int16_t tx = text_x();
  if (!focused) {
    draw_bevel_bar(x1, y1, x2, y2, 1, 8, face_colour, 15);
    draw_bevel(static_cast<std::int16_t>(x1 + 1), static_cast<std::int16_t>(y1 + 1), static_cast<std::int16_t>(x2 - 1),
               static_cast<std::int16_t>(y2 - 1), 1, 15, 8);
    if (caption) text_in(static_cast<std::int16_t>(x1 + 8), static_cast<std::int16_t>(y1 + 6), text_colour, caption);
    if (hotkey != 0 && static_cast<std::uint16_t>(hotkey) != KEY_ESC) {
      print_at(hint_x, hint_y, text_colour, "[%c]", hotkey_char);
      print_at(mark_x, mark_y, text_colour, "_");
    }
    draw_bevel_bar(bx1, by1, bx2, by2, 1, 0, 15, 0);
    text_in(tx, text_top(), text_colour, text);
  } else {
    print_at(mark_x, mark_y, 12, "_");
    // Painted from back to front: white box, highlight bar as long as the text, text, cursor. The
    // fill also removes the old cursor and deleted characters.
    fill_box(BoxSpec{static_cast<std::int16_t>(bx1 + 1), static_cast<std::int16_t>(by1 + 1),
                     static_cast<std::int16_t>(bx2 - 1), static_cast<std::int16_t>(by2 - 1), 15});
    if (text[0] != '\0') {
      pc::setfillstyle(pc::SOLID_FILL, 3);
      pc::bar(tx, static_cast<std::int16_t>(text_top() - 1), static_cast<std::int16_t>(tx + 8 * length()),
              static_cast<std::int16_t>(layout == 0 ? y1 + 22 : y1 + 43));
    }
    text_in(tx, text_top(), 9, text);
    draw_cursor(cursor, text_colour);
  }
  mouse_show();
}

void TextField::on_mouse() {
  if (!shown) return;
  std::int16_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  screen_rect(&sx1, &sy1, &sx2, &sy2);
  if (!mouse_in_rect(sx1, sy1, sx2, sy2)) return;
  // A click puts the cursor at the end of the text, wherever in the field it lands.
  cursor = length();
  focused = 1;
  draw();
  // Holds until the button is released, so one press is not handled again.
  while (mouse_buttons() != 0) {
  }
}

// The caller checks the room first. The tail moves with its NUL, hence the + 1, and the cursor
// ends up behind the new bytes.
void TextField::insert(const char* bytes, std::uint16_t n) {
  const std::uint16_t len = length();
  std::memmove(text + cursor + n, text + cursor, len - cursor + 1u);
  std::memcpy(text + cursor, bytes, n);
  cursor = static_cast<std::uint16_t>(cursor + n);
}

// Needs at + n no greater than the length. The cursor is left to the caller: Backspace moves it
// back, Del keeps it.
void TextField::remove(std::uint16_t at, std::uint16_t n) {
  const std::uint16_t len = length();
  std::memmove(text + at, text + at + n, len - at - n + 1u);
}

void TextField::pinyin_input() {
  pc::viewporttype vp{};
  pc::getviewsettings(&vp);
  PinyinIme ime;
  // The rectangle goes to the input bar in screen pixels, so the viewport origin is added to the
  // field's relative coordinates.
  if (layout == 0) {
    const std::int16_t lp = label_px();
    ime.set_avoid_rect(static_cast<std::int16_t>(x1 + lp + 40 + vp.left), static_cast<std::int16_t>(y1 + vp.top),
                       static_cast<std::int16_t>(x1 + lp + 8 * width + 48 + vp.left),
                       static_cast<std::int16_t>(y1 + 24 + vp.top));
  } else {
    ime.set_avoid_rect(static_cast<std::int16_t>(x1 + vp.left), static_cast<std::int16_t>(y1 + vp.top),
                       static_cast<std::int16_t>(x1 + 8 * width + 16 + vp.left),
                       static_cast<std::int16_t>(y1 + 45 + vp.top));
  }
  // Characters are taken one after another until run gives -1; a full field beeps but does not end
  // the input.
  for (;;) {
    const std::int16_t code = ime.run();
    if (code == -1) break;
    // With width 10 a pair is accepted at length 7, giving 9 bytes and the NUL, and refused at 8.
    if (length() + 2 < width) {
      // Made unsigned before the split: a code of B0A1h is negative as a signed word, and gives
      // lead byte B0h, then trail byte A1h.
      const auto c = static_cast<std::uint16_t>(code);
      const char pair[2] = {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
      insert(pair, 2);
      if (echo) draw();
    } else {
      beep();
    }
  }
  // Drops one key still waiting, so that it is not taken as input afterwards. The peek comes first
  // because bioskey(0) would wait for a key.
  if (pc::bioskey(1) != 0) pc::bioskey(0);
}

void TextField::on_key(std::uint16_t key) {
  if (!shown) return;
  const std::uint16_t len = length();
  if (key == KEY_ENTER && focused) {
    action();
    if (echo) draw();
    return;
  }
  // Tested before the focus check, since this key is what gives an unfocused field the focus. In a
  // focused field it moves the cursor to the end and is not typed.
  if (hotkey_is(key)) {
    cursor = len;
    focused = 1;
    if (echo) draw();
    return;
  }
  if (!focused) return;
  switch (key) {
    case KEY_LEFT:
    case KEY_RIGHT: {
      const std::uint16_t old = cursor;
      if (key == KEY_LEFT) {
        // The byte before the cursor decides the step: after one letter and one two-byte character
        // the cursor goes from 3 to 1, then to 0.
        if (cursor > 1 && high(text[cursor - 1]))
          cursor = static_cast<std::uint16_t>(cursor - 2);
        else if (cursor > 0)
          --cursor;
      } else {
        if (high(text[cursor]) && cursor + 1 < len)
          cursor = static_cast<std::uint16_t>(cursor + 2);
        else if (cursor < len)
          ++cursor;
      }
      if (cursor == old || !echo) return;
      mouse_hide();
      // The old underscore is painted over in its background colour. Moving right leaves a cell
      // under the text, which lies on the bar of colour 3. Moving left may leave the cell past the
      // end, which is white: at length 5 the bar ends at text_x + 40 and the pixel read is at +
      // 44.
      const auto colour = key == KEY_LEFT
                              ? static_cast<std::int16_t>(pc::getpixel(static_cast<std::int16_t>(text_x() + 8 * old + 4), text_top()))
                              : static_cast<std::int16_t>(3);
      draw_cursor(old, colour);
      draw_cursor(cursor, text_colour);
      mouse_show();
      return;
    }
    case KEY_BACKSPACE:
      if (cursor == 0) return;
      if (cursor > 1 && high(text[cursor - 1])) {
        remove(static_cast<std::uint16_t>(cursor - 2), 2);
        cursor = static_cast<std::uint16_t>(cursor - 2);
      } else {
        remove(static_cast<std::uint16_t>(cursor - 1), 1);
        --cursor;
      }
      draw();
      return;
    case KEY_DEL:
      // At the end of the text the cursor is on the NUL, so neither removal applies and nothing is
      // redrawn.
      if (high(text[cursor]) && cursor + 1 < len)
        remove(cursor, 2);
      else if (cursor < len)
        remove(cursor, 1);
      else
        return;
      draw();
      return;
    case KEY_HOME:
      cursor = 0;
      if (echo) draw();
      return;
    case KEY_END:
      cursor = len;
      if (echo) draw();
      return;
    case KEY_ALT_F2:
      if (ime_allowed) pinyin_input();
      return;
    default:
      break;
  }
  // The low byte of a BIOS key code is its character. Function and Alt keys have 0 there and are
  // dropped, and so are bytes from 80h up, so two-byte characters are entered through the pinyin
  // bar.
  const auto c = static_cast<std::uint8_t>(key & 0xFF);
  if (c < 0x20 || c > 0x7F) return;
  if (len + 1 < width) {
    const char byte = static_cast<char>(c);
    insert(&byte, 1);
    draw();
  } else {
    beep();
  }
}
