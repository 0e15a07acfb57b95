// Push buttons: `Button` with its caption copied and one letter underlined
// ('&' marks it), `HotkeyButton` with the caller's caption and an optional
// bracketed hint "[O]", and the one-character `IconButton` of a dialog's close
// box and help button.
//
// A button has three looks: normal when not focused, focused (a red
// triangle near its right end; an icon button a red underscore) when focused
// and not active, and pressed (sunken, cyan) when focused and active. It is
// activated by a click released inside it, by Enter while focused and by its
// hotkey at any time; then it runs its action and leaves `active` set.
#pragma once
#include <cstdint>

#include "toolkit/controls/control.h"

class Button : public Control {
 public:
  static constexpr int kLabelSize = 40;

  Button();

  void draw() override;
  // Tracks the pressed mouse button: released inside runs the action; moved
  // out while held ends the press at once, with the focus kept and nothing run.
  void on_mouse() override;
  // Enter when focused, or the hotkey: a 100 ms flash, then the action.
  void on_key(std::uint16_t key) override;
  // As Control's, but nothing while not shown.
  void set_focus(std::int16_t flag) override;
  // Extra width and height for the next create; below 0 counts as 0.
  virtual void set_padding(std::int16_t x, std::int16_t y);
  // Nothing is redrawn.
  virtual void set_colours(std::int16_t text, std::int16_t frame, std::int16_t face, std::int16_t thin_flag);

  // Copies the caption (cut to 39 bytes) into `label` without its first '&'
  // and lays the button out at (x, y): 8 pixels a caption byte plus 30 wide,
  // 24 high, plus the padding. Then shows and draws it.
  void create(const char* text, std::int16_t key, std::int16_t x, std::int16_t y);

  std::int16_t pad_x = 0;
  std::int16_t pad_y = 0;
  std::uint16_t thin = 0;
  std::uint16_t hotkey_index = 0;  // index in `label` of the underlined letter
  char label[kLabelSize] = {};

 protected:
  enum class Look { Normal, Focused, Pressed };
  Look look() const;
  // The left and right reference points of the looks: the corners inset by
  // half the padding.
  std::int16_t left_x() const { return static_cast<std::int16_t>(x1 + pad_x / 2); }
  std::int16_t right_x() const { return static_cast<std::int16_t>(x2 - pad_x / 2); }
  std::int16_t top_y() const { return static_cast<std::int16_t>(y1 + pad_y / 2); }
  // The panel of the look, with the pointer already hidden.
  void draw_face(Look l) const;
  // The focus triangle, shadow in colour 8 and then red one pixel up and left.
  static void draw_focus_marker(std::int16_t x, std::int16_t y);
  // Pressed look, 100 ms, focused look, then the action with `active` set.
  void flash_and_run();
};

class HotkeyButton : public Button {
 public:
  HotkeyButton();

  void draw() override;

  // Lays the button out at (x, y) around the caller's caption, kept as it is
  // (no '&' processing): 8 pixels a byte plus 30 wide, 24 more for the hint
  // when the hotkey is neither 0 nor Esc and hint is not 0; 24 high; plus the
  // padding. Then shows and draws it.
  void create(const char* text, std::int16_t key, std::uint8_t hint, std::int16_t x, std::int16_t y);

  std::uint8_t hint_char = 0;  // the letter in brackets; 0 for none
};

class IconButton : public Button {
 public:
  // Colours frame 7, face 7, text 9; thin bevel; no padding.
  IconButton();

  void draw() override;
  void set_colours(std::int16_t text, std::int16_t frame, std::int16_t face, std::int16_t thin_flag) override;

  // 19 by 19 pixels at (x, y) plus the padding.
  void create(std::uint8_t glyph_char, std::int16_t key, std::int16_t x, std::int16_t y);

  std::uint8_t glyph = 0;
};
