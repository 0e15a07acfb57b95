// A titled, framed column of items of which exactly one is selected, marked
// by a red dot in its box. Up and Down move the selection round the column,
// a click selects a row; Enter and Space are left to the dialog.
#pragma once
#include <cstdint>

#include "toolkit/controls/control.h"

class RadioGroup : public Control {
 public:
  RadioGroup();

  // Lays the group out (cutting long item texts in the caller's array),
  // selects the first item and draws it.
  void create(const ItemGroupDesc* desc);
  // An index outside the items is ignored.
  void select(std::int16_t index);
  // The selected item counted from 1.
  std::uint16_t selection() const { return static_cast<std::uint16_t>(selected + 1); }

  void draw() override;
  void on_mouse() override;
  void on_key(std::uint16_t key) override;

  std::uint16_t selected = 0;
  std::uint16_t count = 0;
  std::uint16_t previous = 0;
  std::int16_t fill_colour = 7;
  std::uint8_t hotkey_char = 0;
  char** items = nullptr;
};
