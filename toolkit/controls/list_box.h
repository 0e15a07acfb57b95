// The framed, titled list of the caller's item texts with a scroll bar at its
// right edge. One item is selected; the arrow keys, PgUp and PgDn (pages of
// 8) and the mouse move it, and every draw calls the redraw callback, so the
// program hears of every change of selection.
#pragma once
#include <cstdint>

#include "toolkit/controls/control.h"
#include "toolkit/controls/scroll_bar.h"

// Called once by every draw of a list box.
using ListRedrawCallback = void (*)();

class ListBox : public Control {
 public:
  ListBox();

  // Lays the list out with `visible_rows` rows, cuts long items in the
  // caller's array, selects the first item, resets the redraw callback and
  // draws.
  void create(const ItemGroupDesc* desc, std::int16_t visible_rows);
  // New items, the selection back on the first; focus, action and redraw
  // callback stay.
  void set_items(char** new_items, std::int16_t new_count);
  // 0 for an empty list, else the selected item counted from 1.
  std::uint16_t selection() const;
  void set_focus(std::int16_t flag) override;

  void draw() override;
  void on_mouse() override;
  void on_key(std::uint16_t key) override;

  ScrollBar scroll_bar;
  std::int16_t top = 0;
  std::uint16_t full_redraw = 0;
  std::int16_t count = 0;
  std::int16_t row = 0;
  std::int16_t rows = 1;
  std::int16_t previous_row = 0;
  std::int16_t background_colour = 15;
  std::uint8_t hotkey_char = 0;
  char** items = nullptr;
  std::uint16_t item_width = 0;
  ListRedrawCallback redraw_callback = noop_action;

 private:
  void cut_items();
  void make_scroll_bar();
  void draw_full();
  void redraw_all();
  void row_text(std::int16_t i, std::int16_t colour, std::int16_t dy) const;
  void erase_row(std::int16_t i) const;
  void hint(std::int16_t mark_colour) const;
  void line_back();
  void line_forward();
  void page_back();
  void page_forward();
};
