/*
 * Draws a framed list of texts and keeps its selection as two numbers, the first visible item
 * (top) and the marked line in the window (row), so that the selected item is top + row. The key
 * and mouse handlers save row in previous_row, change top or row, and draw; a focused draw
 * repaints just those two rows unless full_redraw is set. Keys and row clicks push the scroll bar
 * with scroll_by, while a press on the bar comes back through the latch read by scroll_event.
 */
#include "toolkit/controls/list_box.h"

#include <cstring>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "toolkit/controls/bevel.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/mouse.h"

namespace {
std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }
}  // namespace

ListBox::ListBox() = default;

// Shortens the texts in place, so the caller's strings must be writable. With item_width 10, a
// 12-byte text keeps 9 bytes and a terminator, while one of exactly 10 bytes is left whole.
void ListBox::cut_items() {
  if (items == nullptr || item_width == 0) return;
  for (std::int16_t i = 0; i < count; ++i)
    if (items[i] != nullptr && std::strlen(items[i]) > item_width) items[i][item_width - 1] = '\0';
}

// Needs count and rows to be set already. The new bar starts at position 0, which is why callers
// also put top and row back to 0. Five rows give a length of 103.
void ListBox::make_scroll_bar() {
  scroll_bar.create(s16(x2 - 20), s16(y1 + 21), count, s16(20 * rows + 3), 1, on_scroll_event);
}

void ListBox::create(const ItemGroupDesc* desc, std::int16_t visible_rows) {
  focused = 0;
  active = 0;
  if (desc == nullptr) return;
  rows = visible_rows < 1 ? 1 : visible_rows;
  ItemGroupDesc d = *desc;
  d.items = nullptr;  // cut below, by count
  apply_group_geometry(*this, d, static_cast<std::uint16_t>(rows));
  background_colour = 15;
  count = static_cast<std::int16_t>(desc->count);
  items = desc->items;
  item_width = desc->width;
  cut_items();
  hotkey_char = desc->hotkey_char;
  row = 0;
  top = 0;
  full_redraw = 0;
  make_scroll_bar();
  previous_row = 0;
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  shown = 1;
  // Reset before the first draw, since draw calls the callback at once.
  redraw_callback = noop_action;
  draw();
}

void ListBox::set_items(char** new_items, std::int16_t new_count) {
  items = new_items;
  count = new_count < 0 ? 0 : new_count;
  cut_items();
  row = 0;
  top = 0;
  full_redraw = 0;
  make_scroll_bar();
  previous_row = 0;
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  shown = 1;
  draw();
}

std::uint16_t ListBox::selection() const {
  return count == 0 ? 0 : static_cast<std::uint16_t>(top + row + 1);
}

void ListBox::set_focus(std::int16_t flag) {
  scroll_bar.set_focus(0);
  scroll_bar.draw();
  focused = flag ? 1 : 0;
  draw();
}

// i counts visible rows, not items: with top 3, row 2 shows items[5] at y1 + 64. dy lowers the
// text for the pressed look.
void ListBox::row_text(std::int16_t i, std::int16_t colour, std::int16_t dy) const {
  const int k = top + i;
  if (items == nullptr || k >= count || items[k] == nullptr) return;
  pc::setcolor(colour);
  font_text(s16(x1 + 10), s16(y1 + 24 + 20 * i + dy), items[k]);
}

void ListBox::erase_row(std::int16_t i) const {
  fill_box(BoxSpec{s16(x1 + 6), s16(y1 + 22 + 20 * i), s16(x2 - 24), s16(y1 + 40 + 20 * i), background_colour});
}

void ListBox::hint(std::int16_t mark_colour) const {
  if (hotkey == 0 || static_cast<std::uint16_t>(hotkey) == KEY_ESC) return;
  const int l = caption ? 8 * static_cast<int>(std::strlen(caption)) : 0;
  print_at(s16(x1 + 12 + l), s16(y1 + 7), text_colour, "[%c]", hotkey_char);
  print_at(s16(x1 + 20 + l), s16(y1 + 9), mark_colour, "_");
}

void ListBox::draw_full() {
  draw_bevel_bar(x1, y1, x2, y2, 1, 8, face_colour, 15);
  draw_bevel_bar(s16(x1 + 1), s16(y1 + 1), s16(x2 - 1), s16(y2 - 1), 1, 15, face_colour, 8);
  draw_bevel_bar(s16(x1 + 3), s16(y1 + 20), s16(x2 - 3), s16(y2 - 3), 1, 8, background_colour, 8);
  scroll_bar.draw();
  if (caption) {
    pc::setcolor(text_colour);
    font_text(s16(x1 + 10), s16(y1 + 3), caption);
  }
  hint(text_colour);
  for (std::int16_t i = 0; i < rows && top + i < count; ++i) row_text(i, text_colour, 0);
  if (count > 0) row_text(row, 2, 0);
  redraw_callback();
}

// The unfocused state paints everything; both focused branches paint over a frame that must
// already be on screen. The row being left is wiped before the selected one is drawn, so the
// result is also right when the two are equal.
void ListBox::draw() {
  if (!shown) return;
  mouse_hide();
  if (!focused) {
    draw_full();
  } else if (!active) {
    redraw_callback();
    hint(12);
    print_at(s16(x2 - 10), s16(y1 + 9), 8, "%c", 17);
    print_at(s16(x2 - 11), s16(y1 + 8), 12, "%c", 17);
    if (count > 0) {
      if (full_redraw == 0) {
        erase_row(previous_row);
        row_text(previous_row, text_colour, 0);
      } else {
        for (std::int16_t i = 0; i < rows && top + i < count; ++i) {
          erase_row(i);
          row_text(i, text_colour, 0);
        }
      }
      draw_bevel_bar(s16(x1 + 6), s16(y1 + 22 + 20 * row), s16(x2 - 24), s16(y1 + 40 + 20 * row), 1, 15, 3, 8);
      row_text(row, 9, 0);
    }
  } else {
    redraw_callback();
    scroll_bar.set_focus(1);
    scroll_bar.draw();
    erase_row(previous_row);
    if (count > 0) row_text(previous_row, text_colour, 0);
    draw_bevel_bar(s16(x1 + 6), s16(y1 + 23 + 20 * row), s16(x2 - 23), s16(y1 + 40 + 20 * row), 1, 8, 3, 15);
    if (count > 0) row_text(row, 9, 1);
    hint(12);
  }
  mouse_show();
}

void ListBox::redraw_all() {
  full_redraw = 1;
  draw();
  full_redraw = 0;
}

// Moves the mark inside the window first and scrolls once it stands on the top row. A scroll
// shifts the text of each visible row, so it needs redraw_all rather than the two-row draw.
void ListBox::line_back() {
  if (row > 0) {
    --row;
    draw();
  } else if (top > 0) {
    --top;
    redraw_all();
  }
}

void ListBox::line_forward() {
  if (row < rows - 1 && row < count - 1) {
    ++row;
    draw();
  } else if (count - rows > top) {
    ++top;
    redraw_all();
  }
}

// Changes top and row without drawing; callers follow with redraw_all. Top 10, row 2 becomes top
// 2, row 2, but from top 5 the selection goes to the first item.
void ListBox::page_back() {
  top = s16(top - 8);
  if (top < 0) {
    top = 0;
    row = 0;
  }
}

// With 20 items, 5 rows and top 10, the sum 18 passes the limit 15, so top becomes 15 and row 4,
// the last item. With 3 items the limit is -2, and the inner test settles on top 0, row 2.
void ListBox::page_forward() {
  top = s16(top + 8);
  if (top > count - rows) {
    top = s16(count - rows);
    row = s16(rows - 1);
    if (top < 0) {
      top = 0;
      row = s16(count - 1);
    }
  }
}

void ListBox::on_key(std::uint16_t key) {
  if (!shown) return;
  active = 0;
  previous_row = row;
  if (key == KEY_ENTER) {
    if (focused) action();
    return;
  }
  // Tested before the focus check, because the hotkey must work on an unfocused list.
  if (hotkey_is(key)) {
    focused = 1;
    draw();
    return;
  }
  if (!focused) return;
  switch (key) {
    case KEY_UP:
      if (row > 0 || top > 0) {
        scroll_bar.scroll_by(-1);
        line_back();
      }
      break;
    case KEY_DOWN:
      if ((row < rows - 1 && row < count - 1) || count - rows > top) {
        scroll_bar.scroll_by(1);
        line_forward();
      }
      break;
    case KEY_SPACE:
      active = 1;
      draw();
      pc::delay(100);
      active = 0;
      draw();
      break;
    case KEY_PGUP:
      if (row > 0 || top > 0) {
        page_back();
        scroll_bar.scroll_by(-8);
        redraw_all();
      }
      break;
    case KEY_PGDN:
      if (top < count - 1) {
        page_forward();
        scroll_bar.scroll_by(8);
        redraw_all();
      }
      break;
    default:
      break;
  }
}

void ListBox::on_mouse() {
  if (!shown) return;
  std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  screen_rect(&X1, &Y1, &X2, &Y2);
  active = 0;
  previous_row = row;
  if (!mouse_in_rect(X1, Y1, X2, Y2)) return;
  focused = 1;
  for (std::int16_t i = 0; i < rows; ++i) {
    if (i >= count || !mouse_in_rect(s16(X1 + 4), s16(Y1 + 23 + 20 * i), s16(X2 - 22), s16(Y1 + 39 + 20 * i)))
      continue;
    scroll_bar.scroll_by(s16(i - previous_row));
    row = i;
    active = 1;
    draw();
    while (mouse_buttons() != 0) {
    }
    active = 0;
    draw();
    break;
  }
  // The bar steps itself in on_mouse and leaves a code in the latch; reading it with 4 also
  // empties it, so one step moves the list once. Line steps repeat while the button is held, but a
  // page step ends the loop. A result of 4 means that no step was taken.
  while (mouse_in_rect(s16(X2 - 20), s16(Y1 + 21), s16(X2 - 4), s16(Y1 + 24 + 20 * rows)) && mouse_buttons() == 1) {
    scroll_bar.on_mouse();
    const std::uint16_t code = scroll_event(4);
    previous_row = row;
    if (code == 0) {
      line_back();
    } else if (code == 1) {
      line_forward();
    } else if (code == 2) {
      page_back();
      redraw_all();
      break;
    } else if (code == 3) {
      page_forward();
      redraw_all();
      break;
    }
  }
  while (mouse_buttons() != 0) {
  }
  draw();
}
