/*
 * Keeps a state word per item and draws the column in two ways. Unfocused, it repaints the whole
 * group; focused, it restores the row in `previous` and lights the one in `current`, counting on
 * the frame from an earlier unfocused draw, such as the one in create. The handlers therefore copy
 * `current` to `previous` before they move it, and set `active` for the sunken look.
 */
#include "toolkit/controls/check_group.h"

#include <algorithm>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "toolkit/controls/bevel.h"
#include "toolkit/controls/group_rows.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/mouse.h"

namespace {
std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }
}  // namespace

CheckGroup::CheckGroup() = default;

void CheckGroup::set_states(std::uint16_t n, const std::int16_t* s) {
  if (s == nullptr) return;
  std::copy_n(s, std::min<std::uint16_t>(n, kMaxItems), states);
}

void CheckGroup::create(const ItemGroupDesc* desc) {
  focused = 0;
  active = 0;
  if (desc == nullptr) return;
  // A copy, so the limit on the count does not change the caller's descriptor; the item texts
  // themselves may still be cut.
  ItemGroupDesc d = *desc;
  d.count = std::min<std::uint16_t>(d.count, kMaxItems);
  apply_group_geometry(*this, d, d.count);
  count = d.count;
  items = d.items;
  hotkey_char = d.hotkey_char;
  current = 0;
  previous = 0;
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  shown = 1;
  draw();
}

void CheckGroup::get_states(std::int16_t* out) const {
  if (!shown || out == nullptr) return;
  std::copy_n(states, count, out);
}

void CheckGroup::toggle(std::uint16_t i) {
  if (i < kMaxItems) states[i] = states[i] == 0 ? 1 : 0;
}

void CheckGroup::draw() {
  if (!shown) return;
  mouse_hide();
  auto inside = [this](std::uint16_t i) {
    fill_box(BoxSpec{s16(x1 + 7), s16(y1 + 27 + 20 * i), s16(x1 + 15), s16(y1 + 35 + 20 * i), face_colour});
  };
  auto mark = [this](std::uint16_t i, int d) {
    print_at(s16(x1 + 7 + d), s16(y1 + 27 + 20 * i + d), 12, "%c", 251);
  };
  if (!focused) {
    group_rows::plain(*this, items, count, fill_colour, hotkey_char);
    for (std::uint16_t i = 0; i < count; ++i) {
      inside(i);
      if (states[i] == 1) mark(i, 0);
    }
  } else if (count > 0) {
    const bool pressed = active != 0;
    const std::uint16_t p = previous < count ? previous : 0;
    const std::uint16_t s = current < count ? current : 0;
    // Restored before the lighting: when both are the same row, the other order would wipe the lit
    // bar.
    group_rows::leave_row(*this, items, p, fill_colour);
    if (!pressed) group_rows::box(*this, s, true);
    group_rows::light_row(*this, items, s, pressed, hotkey_char);
    if (!pressed) {
      for (std::uint16_t i = 0; i < count; ++i) {
        inside(i);
        if (states[i] == 1) mark(i, 0);
      }
    } else {
      group_rows::box(*this, s, false);
      if (states[s] == 1) {
        fill_box(BoxSpec{s16(x1 + 7), s16(y1 + 27 + 20 * s), s16(x1 + 14), s16(y1 + 35 + 20 * s), face_colour});
        mark(s, 1);
      }
    }
  }
  mouse_show();
}

void CheckGroup::on_mouse() {
  if (!shown) return;
  active = 0;
  previous = current;
  if (!group_rows::pointer_inside(*this)) return;
  focused = 1;
  active = 1;
  for (std::uint16_t i = 0; i < count; ++i) {
    // The bands leave gaps: row 0 runs from 23 to 39 below the top edge, and row 1 starts at 43.
    if (!group_rows::pointer_on_row(*this, i, 39)) continue;
    current = i;
    // Drawn before the toggle, so the pressed look still shows the old state; the draw after the
    // release shows the new one.
    draw();
    toggle(i);
  }
  while (mouse_buttons() != 0) {
  }
  active = 0;
  draw();
}

void CheckGroup::on_key(std::uint16_t key) {
  if (!shown) return;
  active = 0;
  previous = current;
  if (key == KEY_ENTER) {
    if (focused) draw();
    return;
  }
  if (hotkey_is(key)) {
    focused = 1;
    draw();
    return;
  }
  // An empty group has to stop here: step would turn Up at row 0 into row 65535.
  if (!focused || count == 0) return;
  if (group_rows::step(key, current, count)) {
    draw();
  } else if (key == KEY_SPACE) {
    active = 1;
    draw();
    pc::delay(100);
    active = 0;
    toggle(current);
    draw();
  }
}
