// The one-line labelled edit field of the dialogs: a label, a white box with
// the text and an underscore cursor, editing keys that step over a two-byte
// GB2312 character as one, a password mode that shows one '*' per byte, and
// the pinyin input bar on Alt+F2 (a bare right-Shift tap inside a dialog) by
// which Chinese characters are inserted.
//
// A field of width W holds at most W - 1 bytes, so a buffer of W bytes takes
// any text get_text gives. W is at most the 100 bytes of the field's own text
// buffer.
#pragma once
#include <cstdint>

#include "toolkit/controls/control.h"

struct TextFieldDesc {
  std::int16_t x, y;          // top-left corner, relative to the viewport
  std::uint16_t width;        // box width in 8-pixel cells; the text holds width - 1 bytes
  std::uint16_t layout;       // 0 label left of the box, otherwise label above it
  const char* label;          // kept, not copied
  std::uint16_t hotkey;       // BIOS key code that focuses the field, 0 for none
  std::uint8_t hotkey_char;   // the letter of the hint
  const char* initial_text;   // copied; null counts as empty
};

class TextField : public Control {
 public:
  static constexpr std::uint16_t kTextSize = 100;

  TextField();

  // Lays the field out, copies the initial text (cut to width - 1 bytes at a
  // character boundary), puts the cursor at its end, turns the password mode
  // off and allows pinyin input; then shows and draws the field.
  void create(const TextFieldDesc* desc);
  void set_password() { echo = 0; }
  void allow_ime(std::int16_t n) { ime_allowed = n > 0 ? 1 : 0; }
  // Only while shown: the text cut as by create, the cursor kept within it.
  void set_text(const char* t);
  // Only while shown: the text and its NUL (at most width bytes).
  void get_text(char* out) const;

  void draw() override;
  void on_mouse() override;
  void on_key(std::uint16_t key) override;

  std::uint16_t echo = 1;
  std::uint16_t ime_allowed = 1;
  char text[kTextSize] = {};
  std::uint8_t hotkey_char = 0;
  std::uint16_t width = 1;
  std::uint16_t layout = 0;
  std::uint16_t cursor = 0;

 private:
  std::int16_t label_px() const;
  std::int16_t text_x() const;
  std::int16_t text_top() const;
  std::int16_t cursor_y() const;
  std::uint16_t length() const;
  void copy_in(const char* t);
  void draw_cursor(std::uint16_t at, std::int16_t colour) const;
  void pinyin_input();
  void insert(const char* bytes, std::uint16_t n);
  void remove(std::uint16_t at, std::uint16_t n);
};
