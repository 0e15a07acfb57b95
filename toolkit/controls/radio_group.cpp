/*
 * Draws a column of items with one marked row and moves the mark by mouse or keyboard. The
 * handlers store the old row in previous before they change selected, so that a focused draw can
 * repaint just the row being left and the row being entered. After that draw, previous is brought
 * level with selected.
 */
#include "toolkit/controls/radio_group.h"

#include "platform/bgi.h"
#include "toolkit/controls/bevel.h"
#include "toolkit/controls/group_rows.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/mouse.h"

namespace {
std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

// Row i's inner square, sunken, filled in a colour.
void inner(const Control& c, std::uint16_t i, std::int16_t fill) {
  draw_bevel_bar(s16(c.x1 + 9), s16(c.y1 + 29 + 20 * i), s16(c.x1 + 13), s16(c.y1 + 33 + 20 * i), 1, 8, fill, 15);
}
void dot(const Control& c, std::uint16_t i) {
  fill_box(BoxSpec{s16(c.x1 + 9), s16(c.y1 + 29 + 20 * i), s16(c.x1 + 13), s16(c.y1 + 33 + 20 * i), 12});
}
}  // namespace

RadioGroup::RadioGroup() = default;

void RadioGroup::create(const ItemGroupDesc* desc) {
  focused = 0;
  active = 0;
  if (desc == nullptr) return;
  apply_group_geometry(*this, *desc, desc->count);
  count = desc->count;
  items = desc->items;
  hotkey_char = desc->hotkey_char;
  selected = 0;
  previous = 0;
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  shown = 1;
  draw();
}

void RadioGroup::select(std::int16_t index) {
  if (index < 0 || index >= static_cast<std::int16_t>(count)) return;
  selected = static_cast<std::uint16_t>(index);
  draw();
}

void RadioGroup::draw() {
  if (!shown) return;
  mouse_hide();
  // The whole group is painted in the unfocused state alone; the focused branch relies on the
  // frame and the other rows being on screen already.
  if (!focused) {
    group_rows::plain(*this, items, count, fill_colour, hotkey_char);
    for (std::uint16_t i = 0; i < count; ++i)
      draw_bevel(s16(x1 + 9), s16(y1 + 29 + 20 * i), s16(x1 + 13), s16(y1 + 33 + 20 * i), 1, 8, 15);
    if (selected < count) {
      group_rows::box(*this, selected, false);
      dot(*this, selected);
    }
  } else if (count > 0) {
    const bool pressed = active != 0;
    // An index outside the items falls back to row 0, which exists because count is above 0. Row p
    // is put back before row s is lit, so a click on the row already selected still leaves it lit.
    const std::uint16_t p = previous < count ? previous : 0;
    const std::uint16_t s = selected < count ? selected : 0;
    group_rows::leave_row(*this, items, p, fill_colour);
    group_rows::box(*this, p, true);
    inner(*this, p, 7);
    group_rows::box(*this, s, false);
    draw_bevel(s16(x1 + 9), s16(y1 + 29 + 20 * s), s16(x1 + 13), s16(y1 + 33 + 20 * s), 1, 15, 8);
    group_rows::light_row(*this, items, s, pressed, hotkey_char);
    dot(*this, s);
  }
  mouse_show();
}

void RadioGroup::on_mouse() {
  if (!shown) return;
  active = 0;
  previous = selected;
  if (!group_rows::pointer_inside(*this)) return;
  focused = 1;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (!group_rows::pointer_on_row(*this, i, 40)) continue;
    active = 1;
    selected = i;
    draw();
    while (mouse_buttons() != 0) {
    }
    break;
  }
  // previous still names the old row during this second draw, which shows the selected row
  // released.
  active = 0;
  draw();
  previous = selected;
}

void RadioGroup::on_key(std::uint16_t key) {
  if (!shown) return;
  active = 0;
  previous = selected;
  // Checked before focus, since an unfocused group must react to its hotkey.
  if (hotkey_is(key)) {
    focused = 1;
    draw();
    return;
  }
  if (!focused || count == 0) return;
  if (!group_rows::step(key, selected, count)) return;
  draw();
  previous = selected;
}
