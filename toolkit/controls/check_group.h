// A titled, framed column of items each checked or not, marked by a red check
// mark. Up and Down move the current item round the column, Space or a click
// toggles it; Enter is left to the dialog. An item counts as checked only
// when its state word is exactly 1.
#pragma once
#include <cstdint>

#include "toolkit/controls/control.h"

class CheckGroup : public Control {
 public:
  static constexpr std::uint16_t kMaxItems = 30;

  CheckGroup();

  // The first n words (at most 30; more are not taken); nothing is drawn.
  void set_states(std::uint16_t n, const std::int16_t* s);
  void set_fill_colour(std::int16_t colour) { fill_colour = colour; }
  // Lays the group out with at most 30 items, keeps the states, makes the
  // first item current and draws it.
  void create(const ItemGroupDesc* desc);
  // While shown, the first count words.
  void get_states(std::int16_t* out) const;

  void draw() override;
  void on_mouse() override;
  void on_key(std::uint16_t key) override;

  std::int16_t states[kMaxItems] = {};
  std::uint16_t current = 0;
  std::uint16_t count = 0;
  std::uint16_t previous = 0;
  std::int16_t fill_colour = 7;
  std::uint8_t hotkey_char = 0;
  char** items = nullptr;

 private:
  void toggle(std::uint16_t i);
};
