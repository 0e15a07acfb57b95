/*
 * Supplies the behaviour controls share: taking the focus, being created, mapping the rectangle to
 * screen pixels, removing the hotkey mark from a text and sizing item groups. Both create and
 * set_focus end in the virtual draw, so a derived class shows its own look through them.
 */
#include "toolkit/controls/control.h"

#include <cstring>

#include "platform/bgi.h"

void noop_action() {}

std::uint16_t take_hotkey_mark(char* text) {
  if (text == nullptr) return 0;
  char* mark = std::strchr(text, '&');
  if (mark == nullptr) return 0;
  // Read before the move: in "E&x" the NUL lands on this byte afterwards, and the result would be
  // 0 instead of 1.
  const bool last = mark[1] == '\0';
  std::memmove(mark, mark + 1, std::strlen(mark + 1) + 1);
  return last ? 0 : static_cast<std::uint16_t>(mark - text);
}

Control::Control() = default;

void Control::set_focus(std::int16_t flag) {
  if (flag != 0) {
    focused = 1;
  } else {
    focused = 0;
    active = 0;
  }
  draw();
}

void Control::create(const char* text, std::int16_t key, std::int16_t ax1, std::int16_t ay1,
                     std::int16_t ax2, std::int16_t ay2) {
  focused = 0;
  active = 0;
  caption = text;
  hotkey = key;
  x1 = ax1;
  y1 = ay1;
  x2 = ax2;
  y2 = ay2;
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  shown = 1;
  draw();
}

void Control::screen_rect(std::int16_t* sx1, std::int16_t* sy1, std::int16_t* sx2,
                          std::int16_t* sy2) const {
  if (!shown) return;
  pc::viewporttype vp{};
  pc::getviewsettings(&vp);
  if (sx1) *sx1 = static_cast<std::int16_t>(x1 + vp.left);
  if (sy1) *sy1 = static_cast<std::int16_t>(y1 + vp.top);
  if (sx2) *sx2 = static_cast<std::int16_t>(x2 + vp.left);
  if (sy2) *sy2 = static_cast<std::int16_t>(y2 + vp.top);
}

void apply_group_geometry(Control& c, const ItemGroupDesc& desc, std::uint16_t rows) {
  c.x1 = desc.x;
  c.y1 = desc.y;
  c.caption = desc.title;
  c.hotkey = static_cast<std::int16_t>(desc.hotkey);
  c.y2 = static_cast<std::int16_t>(desc.y + 20 * (rows + 1) + 7);
  const std::uint16_t title_len = desc.title ? static_cast<std::uint16_t>(std::strlen(desc.title)) : 0;
  const auto item_px = static_cast<std::uint16_t>(8 * desc.width);
  const auto title_px = static_cast<std::uint16_t>(8 * title_len + 20);
  // With width 10 and a 5-byte title, 80 exceeds 60 and gives x + 120; a 12-byte title makes it
  // 116 and gives x + 146.
  c.x2 = item_px > title_px ? static_cast<std::int16_t>(desc.x + item_px + 40)
                            : static_cast<std::int16_t>(desc.x + 8 * title_len + 50);
  // A width of 0 would make the cut below write before the start of the text.
  if (desc.items == nullptr || desc.width == 0) return;
  for (std::uint16_t i = 0; i < desc.count; ++i) {
    char* item = desc.items[i];
    if (item != nullptr && std::strlen(item) > desc.width) item[desc.width - 1] = '\0';
  }
}
