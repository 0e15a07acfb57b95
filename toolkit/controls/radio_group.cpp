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
  if (!focused) {
    group_rows::frame(*this, fill_colour);
    group_rows::hint(*this, hotkey_char, text_colour);
    for (std::uint16_t i = 0; i < count; ++i) {
      group_rows::item_text(*this, items, i, 0, 0, text_colour);
      group_rows::box(*this, i, true);
      draw_bevel(s16(x1 + 9), s16(y1 + 29 + 20 * i), s16(x1 + 13), s16(y1 + 33 + 20 * i), 1, 8, 15);
    }
    if (selected < count) {
      group_rows::box(*this, selected, false);
      dot(*this, selected);
    }
  } else if (count > 0) {
    const bool pressed = active != 0;
    const std::uint16_t p = previous < count ? previous : 0;
    const std::uint16_t s = selected < count ? selected : 0;
    group_rows::erase_bar(*this, p, fill_colour);
    group_rows::item_text(*this, items, p, 0, 0, text_colour);
    group_rows::box(*this, p, true);
    inner(*this, p, 7);
    group_rows::box(*this, s, false);
    draw_bevel(s16(x1 + 9), s16(y1 + 29 + 20 * s), s16(x1 + 13), s16(y1 + 33 + 20 * s), 1, 15, 8);
    group_rows::lit_bar(*this, s, !pressed);
    group_rows::hint(*this, hotkey_char, 12);
    group_rows::item_text(*this, items, s, pressed ? 2 : 1, pressed ? 1 : 0, 9);
    group_rows::focus_marker(*this);
    dot(*this, s);
  }
  mouse_show();
}

void RadioGroup::on_mouse() {
  if (!shown) return;
  active = 0;
  previous = selected;
  std::int16_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  screen_rect(&sx1, &sy1, &sx2, &sy2);
  if (!mouse_in_rect(sx1, sy1, sx2, sy2)) return;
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
  active = 0;
  draw();
  previous = selected;
}

void RadioGroup::on_key(std::uint16_t key) {
  if (!shown) return;
  active = 0;
  previous = selected;
  if (hotkey_is(key)) {
    focused = 1;
    draw();
    return;
  }
  if (!focused || count == 0) return;
  if (key == KEY_UP) {
    selected = selected == 0 ? static_cast<std::uint16_t>(count - 1) : static_cast<std::uint16_t>(selected - 1);
  } else if (key == KEY_DOWN) {
    selected = selected + 1 >= count ? 0 : static_cast<std::uint16_t>(selected + 1);
  } else {
    return;
  }
  draw();
  previous = selected;
}
