/*
 * Runs a pop-up menu with a title bar, a close box and rows that are chosen by key or mouse.
 * open() copies the item texts, computes the rectangle and shows the window; run() then draws the
 * menu and polls keyboard and mouse until close_requested is set, and ends with reset(). The key
 * and mouse handlers work together through shared flags: current is the highlighted row, chosen a
 * pending choice, and the armed flags tell which part of the menu may react to a button. Settings
 * made for one showing do not outlast reset().
 */
#include "toolkit/windows/popup_menu.h"

#include <cstring>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "toolkit/controls/control.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/panel.h"

namespace {

using I = std::int16_t;

// Coordinates are summed as int and narrowed to 16 bits here, so the callers need no casts of
// their own.
I add(int a, int b) { return static_cast<I>(a + b); }

bool inside(I x, I y, int ax1, int ay1, int ax2, int ay2) {
  return ax1 <= x && x <= ax2 && ay1 <= y && y <= ay2;
}

std::uint8_t fold_case(std::uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

// The pointer hidden and a rectangle as the clipped viewport for one drawing
// operation; the previous viewport comes back afterwards.
class DrawScope {
 public:
  // The old viewport has to be read before the new one is set. Coordinates inside the scope count
  // from (x1, y1), so the menu's drawing code works relative to its own corner.
  DrawScope(I x1, I y1, I x2, I y2) {
    pc::getviewsettings(&previous_);
    mouse_hide();
    pc::setviewport(x1, y1, x2, y2, 1);
  }
  ~DrawScope() {
    pc::setviewport(previous_.left, previous_.top, previous_.right, previous_.bottom, previous_.clip);
    mouse_show();
  }
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

 private:
  pc::viewporttype previous_{};
};

// A diamond of half-diagonal r filled in one colour, row by row.
void fill_diamond(I cx, I cy, int r, I colour) {
  pc::setcolor(colour);
  for (int dy = -r; dy <= r; ++dy) {
    // The row's half-width shrinks with its distance from the centre: for r = 5 it is 0 at dy =
    // -5, 3 at dy = -2 and 5 at dy = 0.
    const int half = r - (dy < 0 ? -dy : dy);
    pc::line(add(cx, -half), add(cy, dy), add(cx, half), add(cy, dy));
  }
}

void draw_bullet(I cx, I cy, bool sunken) {
  fill_diamond(cx, cy, 5, 7);
  // Swapping the two edge colours is what turns the raised diamond into a sunken one.
  const I light = sunken ? 8 : 15, dark = sunken ? 15 : 8;
  pc::setcolor(light);
  pc::line(add(cx, -6), cy, cx, add(cy, -6));
  pc::line(add(cx, -6), cy, cx, add(cy, 6));
  pc::setcolor(dark);
  pc::line(add(cx, 6), cy, cx, add(cy, -6));
  pc::line(add(cx, 6), cy, cx, add(cy, 6));
  if (sunken) {
    fill_diamond(cx, cy, 2, 0);
    pc::putpixel(cx, add(cy, 2), 0);
  }
}

}  // namespace

PopupMenu::PopupMenu() {
  for (auto& e : enabled) e = 1;
}

PopupMenu::~PopupMenu() {
  if (window.is_open) hide_window();
  for (auto& e : enabled) e = 1;
  close_first = 0;
  opened = 0;
  running = 0;
}

void PopupMenu::set_limits(std::int16_t lx1, std::int16_t ly1, std::int16_t lx2, std::int16_t ly2) {
  limit_x1 = lx1;
  limit_y1 = ly1;
  limit_x2 = lx2;
  limit_y2 = ly2;
  limits_set = 1;
}

// Items count from 1 here, while hint(), draw_item() and current count from 0. Call it after
// open(), which enables every item again; before the first open() there is no definition and the
// call does nothing.
void PopupMenu::set_item_enabled(std::int16_t item, std::int16_t on) {
  if (def == nullptr || item < 1 || item > def->count) return;
  const I i = static_cast<I>(item - 1);
  const I flag = on >= 1 ? 1 : 0;
  if (enabled[i] == flag) return;
  enabled[i] = flag;
  if (running) draw_item(i, i == current ? Look::Highlighted : Look::Normal);
}

void PopupMenu::hint(std::int16_t item) const {
  if (highlight_callback == nullptr || def == nullptr || item < 0 || item >= def->count) return;
  highlight_callback(def->items[item].hint);
}

std::int16_t PopupMenu::open(MenuDef* menu) {
  if (menu == nullptr || menu->count < 1) return 0;
  opened = 1;
  const I max_x = pc::getmaxx(), max_y = pc::getmaxy();
  if (!limits_set) {
    limit_x1 = 0;
    limit_y1 = 0;
    limit_x2 = max_x;
    limit_y2 = max_y;
  }
  def = menu;
  if (position_x < 0) position_x = 0;
  if (position_x > max_x) position_x = max_x;
  if (position_y < 0) position_y = 0;
  if (position_y > max_y) position_y = max_y;
  // This shortens the caller's own MenuDef, not a copy, so the lower count remains there after the
  // menu has closed.
  if (def->count > kMaxItems) def->count = kMaxItems;
  const I n = def->count;
  // A width of 10 characters gives 8 * 10 + 38 = 118 pixels.
  const int menu_w = 8 * def->width + 38, menu_h = kItemHeight * n + 34;
  rect_x1 = position_x;
  rect_y1 = position_y;
  rect_x2 = add(position_x, menu_w);
  rect_y2 = add(position_y, menu_h);
  for (auto& e : enabled) e = 1;
  // A menu that would cross the right edge is moved left at full width. With max_x 639, position_x
  // 600 and a width of 118, x2 goes from 718 to 639 and x1 becomes 521. The bottom edge is treated
  // the same way.
  if (rect_x2 > max_x) {
    rect_x2 = max_x;
    rect_x1 = add(rect_x2, -menu_w);
  }
  if (rect_y2 > max_y) {
    rect_y2 = max_y;
    rect_y1 = add(rect_y2, -menu_h);
  }
  for (I i = 0; i < kMaxItems; ++i) {
    char* copy = item_texts[i];
    std::memset(copy, 0, kTextSize);
    // The block was zeroed and at most kTextSize - 1 bytes are copied, so a longer text is cut and
    // still ends in a NUL. The hotkey mark is then taken out of this copy, which leaves the
    // caller's text as it was.
    if (i < n && def->items[i].text != nullptr) std::strncpy(copy, def->items[i].text, kTextSize - 1);
    hotkey_pos[i] = static_cast<std::uint8_t>(take_hotkey_mark(copy));
    hotkey_chars[i] = static_cast<std::uint8_t>(copy[hotkey_pos[i]]);
  }
  width = static_cast<I>(def->width);
  item_height = kItemHeight;
  show_window();
  hint(current);
  current = 0;
  close_requested = 0;
  return 1;
}

void PopupMenu::show_window() {
  mouse_hide();
  window.set_style(0, 7, PANEL_RAISED, 1);
  window.open(rect_x1, rect_y1, rect_x2, rect_y2, 0);
  {
    DrawScope scope(rect_x1, rect_y1, rect_x2, rect_y2);
    if (!window.is_open) {
      // Nothing could be saved: the menu is drawn straight onto the screen.
      pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
      // The panel's coordinates are absolute, hence the full-screen viewport for this one call;
      // the lines below need the menu's own viewport back.
      draw_panel(PanelSpec{rect_x1, rect_y1, rect_x2, rect_y2, 0, 7, PANEL_RAISED, 1});
      pc::setviewport(rect_x1, rect_y1, rect_x2, rect_y2, 1);
    }
    pc::setcolor(7);
    pc::line(0, 0, add(rect_x2, -rect_x1), 0);
    pc::line(0, 0, 0, add(rect_y2, -rect_y1));
  }
  // This must follow the block above, because the end of the scope puts the earlier viewport back.
  if (window.is_open) window.set_viewport();
  mouse_show();
}

void PopupMenu::hide_window() {
  mouse_hide();
  window.close();
  mouse_show();
}

void PopupMenu::move_to(std::int16_t x, std::int16_t y) {
  // The size is taken before the corners change. The window is hidden first, so that the screen
  // under the old place is back before the new place is covered; the contents then have to be
  // drawn afresh.
  const I w = add(rect_x2, -rect_x1), h = add(rect_y2, -rect_y1);
  hide_window();
  rect_x1 = x;
  rect_y1 = y;
  rect_x2 = add(x, w);
  rect_y2 = add(y, h);
  show_window();
  draw();
}

void PopupMenu::draw_close_box(bool pressed) {
  DrawScope scope(rect_x1, rect_y1, rect_x2, rect_y2);
  // d shifts the cross one pixel right and down while the box is pressed. Each stroke is drawn
  // twice, one row apart, to make it thicker.
  const I x = 5, y = 5, d = pressed ? 1 : 0;
  draw_panel(PanelSpec{x, y, add(x, 16), add(y, 16), 7, static_cast<I>(pressed ? 3 : 7),
                       static_cast<I>(pressed ? PANEL_SUNKEN : PANEL_RAISED), 1});
  pc::setcolor(0);
  const I l = add(x, 5 + d), r = add(x, 11 + d), t = add(y, 5 + d);
  pc::line(l, t, r, add(t, 6));
  pc::line(l, add(t, 1), r, add(t, 7));
  pc::line(l, add(t, 6), r, t);
  pc::line(l, add(t, 7), r, add(t, 1));
}

void PopupMenu::draw() {
  {
    DrawScope scope(rect_x1, rect_y1, rect_x2, rect_y2);
    const I w = add(rect_x2, -rect_x1);
    draw_panel(PanelSpec{4, 4, add(w, -3), 26, 7, 7, PANEL_FLAT, 1});
  }
  draw_close_box(false);
  {
    DrawScope scope(rect_x1, rect_y1, rect_x2, rect_y2);
    const I w = add(rect_x2, -rect_x1);
    pc::setcolor(8);
    pc::line(4, 25, add(w, -3), 25);
    pc::setcolor(15);
    pc::line(4, 26, add(w, -3), 26);
    pc::setcolor(0);
    if (def != nullptr) font_text(29, 6, def->title);
  }
  for (I i = 0; i < count(); ++i) draw_item(i, i == current ? Look::Highlighted : Look::Normal);
}

void PopupMenu::draw_item(std::int16_t item, Look look) {
  if (item < 0 || item >= count()) return;
  DrawScope scope(rect_x1, rect_y1, rect_x2, rect_y2);
  const int top = kItemHeight * item;
  const bool on = enabled[item] != 0;
  const bool lit = look != Look::Normal;
  const bool pressed = on && look == Look::Pressed;
  const I fill = lit ? 1 : 7;
  const I style = pressed ? PANEL_SUNKEN : PANEL_FLAT;
  // A disabled row can carry the highlight bar, but its text stays grey and it is never drawn
  // pressed.
  const I text = on ? (lit ? 15 : 0) : 8;
  draw_panel(PanelSpec{22, add(top, 28), add(8 * width, 34), add(top, 50), 7, fill, style, 1});
  draw_bullet(13, add(top, 39), lit);
  pc::setcolor(text);
  font_text(pressed ? 29 : 28, add(top, pressed ? 32 : 31), item_texts[item]);
  // Drawing has a side effect here: painting a disabled row drops a pending choice.
  if (!on) chosen = 0;
}

// With close_first 1 the menu is taken down before the action runs, so the action finds the screen
// without it. Otherwise the action runs over the open menu and the row goes back from pressed to
// highlighted afterwards.
void PopupMenu::choose(std::int16_t item) {
  const MenuAction action = def->items[item].action;
  if (close_first == 1) {
    reset();
    close_requested = 1;
    if (action) action();
    return;
  }
  if (action) action();
  draw_item(item, Look::Highlighted);
}

// Besides hiding the window, this returns position, limits, close_first, the highlight callback
// and the enabled flags to their defaults, so a caller sets them again for each showing. With
// opened at 0, run() returns at once until the next open().
void PopupMenu::reset() {
  if (window.is_open) hide_window();
  close_first = 0;
  current = 0;
  item_height = 0;
  width = 0;
  draggable = 1;
  limits_set = 0;
  highlight_callback = nullptr;
  limit_x1 = 0;
  limit_y1 = 0;
  limit_x2 = 1000;
  limit_y2 = 1000;
  position_x = 10;
  position_y = 10;
  close_requested = 1;
  opened = 0;
  running = 0;
  chosen = 0;
  for (auto& e : enabled) e = 1;
}

// Only state changes here; run() compares current before and after the call and does the drawing.
// The arrows wrap: with 4 items, Down from row 3 gives 0 and Up from row 0 gives 3.
void PopupMenu::handle_key(std::uint16_t key) {
  const I n = count();
  switch (key) {
    case KEY_ESC:
    case KEY_ALT_X:
    case KEY_CTRL_C:
      close_requested = 1;
      return;
    case KEY_ENTER:
      if (enabled[current]) chosen = 1;
      return;
    case KEY_UP:
      current = current > 0 ? add(current, -1) : add(n, -1);
      return;
    case KEY_DOWN:
      current = current + 1 < n ? add(current, 1) : 0;
      return;
    default:
      break;
  }
  // A hotkey: the first item with the key's character decides. A key without
  // a character (Alt+letter, the arrows, Ctrl+Break) matches none.
  const auto ch = static_cast<std::uint8_t>(key & 0xFF);
  if (ch == 0) return;
  for (I i = 0; i < n; ++i) {
    if (fold_case(hotkey_chars[i]) != fold_case(ch)) continue;
    if (enabled[i]) {
      current = i;
      chosen = 1;
    }
    // A disabled match ends the search as well, so a later item with the same letter is not tried.
    return;
  }
}

// The far limits apply to the corner minus the menu's size: with limit_x2 639 and a width of 118,
// an x of 600 becomes 521.
void PopupMenu::clamp_to_limits(std::int16_t& x, std::int16_t& y) const {
  const I w = add(rect_x2, -rect_x1), h = add(rect_y2, -rect_y1);
  if (x <= limit_x1) x = limit_x1;
  if (y <= limit_y1) y = limit_y1;
  if (x >= limit_x2 - w) x = add(limit_x2, -w);
  if (y >= limit_y2 - h) y = add(limit_y2, -h);
}

void PopupMenu::mouse_title_cursor(std::int16_t mx, std::int16_t my) {
  const bool in_title = inside(mx, my, rect_x1 + 21, rect_y1 + 2, rect_x2 - 2, rect_y1 + 25);
  if (!in_title) {
    if (mouse_get_cursor() != CURSOR_ARROW) mouse_set_cursor(CURSOR_ARROW);
  } else if (draggable && mouse_get_cursor() != CURSOR_HAND) {
    mouse_set_cursor(CURSOR_HAND);
  }
  // Once the pointer is outside the menu nothing stays armed, so a press begun inside cannot be
  // completed after leaving.
  if (!inside(mx, my, rect_x1, rect_y1, rect_x2, rect_y2)) {
    close_box_armed = 0;
    item_press_armed = 0;
    title_armed = 0;
  }
}

// item_look remembers how the current row was last drawn, 2 for pressed and 1 for highlighted, so
// that a button held still does not redraw the row on every pass. Sliding off the rows turns a
// pressed row back to highlighted without choosing it.
void PopupMenu::mouse_items(std::int16_t mx, std::int16_t my, std::int16_t buttons) {
  if (!inside(mx, my, rect_x1 + 2, rect_y1 + 29, rect_x2 - 8, rect_y2 - 2)) {
    item_press_armed = 0;
    if (item_look == 2) draw_item(current, Look::Highlighted);
    item_look = 1;
    return;
  }
  I row = -1;
  for (I i = 0; i < count() && row < 0; ++i) {
    const int top = rect_y1 + 29 + kItemHeight * i;
    if (inside(mx, my, rect_x1 + 2, top, rect_x2 - 8, top + 21)) row = i;
  }
  if (row < 0) return;
  const I old = current;
  current = row;
  title_armed = 0;
  close_box_armed = 0;
  auto move_highlight = [&](Look look) {
    draw_item(old, Look::Normal);
    draw_item(row, look);
    hint(row);
  };
  if (buttons == 1) {
    const bool was_pressed = item_look == 2;
    item_look = 2;
    item_press_armed = 1;
    if (row != old) move_highlight(Look::Pressed);
    else if (!was_pressed && enabled[row]) draw_item(row, Look::Pressed);
  } else if (mouse_released(0) != 0) {
    const bool was_pressed = item_look == 2;
    item_look = 1;
    if (row != old) {
      // A release on a row that was not yet current only moves the highlight there; choosing takes
      // a release on the row already current.
      move_highlight(Look::Highlighted);
    } else if (item_press_armed && enabled[row]) {
      // choose() runs the action right here. The flag merely makes run() repaint the row on its
      // next pass, where it is cleared before any key is read, so the action does not run twice.
      if (close_first == 0) chosen = 1;
      choose(row);
    } else if (was_pressed) {
      draw_item(row, Look::Highlighted);
    }
  } else {
    item_look = 1;
    item_press_armed = 1;
    if (row != old) move_highlight(Look::Highlighted);
  }
}

// A right-button release outside the menu brings the menu's top left corner to the pointer, as far
// as the limits allow.
void PopupMenu::mouse_right_move(std::int16_t mx, std::int16_t my) {
  if (!draggable || inside(mx, my, rect_x1, rect_y1, rect_x2, rect_y2)) return;
  if (mouse_get_cursor() != CURSOR_ARROW) mouse_set_cursor(CURSOR_ARROW);
  if (mouse_released(1) == 0) return;
  I x = mx, y = my;
  clamp_to_limits(x, y);
  if (x != rect_x1 || y != rect_y1) move_to(x, y);
}

void PopupMenu::mouse_title_drag(std::int16_t mx, std::int16_t my, std::int16_t buttons) {
  if (!draggable) return;
  if (!inside(mx, my, rect_x1 + 21, rect_y1 + 2, rect_x2 - 2, rect_y1 + 25)) {
    title_armed = 0;
    return;
  }
  item_press_armed = 0;
  close_box_armed = 0;
  if ((buttons & 1) == 0) {
    // Dragging is armed only while the pointer is over the title with the left button up. A button
    // already held when the pointer slides in from a row therefore does not start a drag.
    title_armed = 1;
    return;
  }
  if (buttons != 1) return;
  if (title_armed) {
    // The title's hint is shown for the length of the drag, then the current item's hint returns.
    if (highlight_callback) highlight_callback(def->title_hint);
    drag();
    hint(current);
  }
  item_look = 1;
  chosen = 0;
}

void PopupMenu::drag() {
  draw_item(current, Look::Highlighted);
  mouse_set_cursor(CURSOR_HAND);
  mouse_hide();
  pc::viewporttype previous{};
  pc::getviewsettings(&previous);
  pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  // In XOR mode drawing the same outline twice restores the pixels, so each outline(x, y) must be
  // matched by a second one with the same values.
  pc::setwritemode(pc::XOR_PUT);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setcolor(7);
  const I w = add(rect_x2, -rect_x1), h = add(rect_y2, -rect_y1);
  I px = rect_x1, py = rect_y1;
  mouse_get_pos(&px, &py);
  // The grab point inside the menu is kept: with the menu at x 100 and the pointer at 140 the
  // offset is 40, and moving the pointer to 200 puts the outline at 160.
  const I off_x = add(px, -rect_x1), off_y = add(py, -rect_y1);
  auto outline = [&](I x, I y) {
    for (int i = 0; i < 2; ++i) pc::rectangle(add(x, i), add(y, i), add(x, w - i), add(y, h - i));
  };
  I x = rect_x1, y = rect_y1;
  outline(x, y);
  while (mouse_buttons() != 0) {
    I nx = px, ny = py;
    mouse_get_pos(&nx, &ny);
    if (nx == px && ny == py) continue;
    outline(x, y);
    px = nx;
    py = ny;
    x = add(px, -off_x);
    y = add(py, -off_y);
    outline(x, y);
  }
  // The last outline is erased and copy mode restored before move_to(), which would otherwise draw
  // the menu in XOR. The limits are applied only now, so the outline itself may pass them.
  outline(x, y);
  pc::setwritemode(pc::COPY_PUT);
  pc::setviewport(previous.left, previous.top, previous.right, previous.bottom, previous.clip);
  mouse_show();
  clamp_to_limits(x, y);
  if (x != rect_x1 || y != rect_y1) move_to(x, y);
  mouse_set_cursor(CURSOR_ARROW);
}

// The box closes the menu on release, not on press. The first pass over it only arms it, a held
// left button then shows it pressed, and sliding off before the release cancels.
void PopupMenu::mouse_close_box(std::int16_t mx, std::int16_t my, std::int16_t buttons) {
  if (!inside(mx, my, rect_x1 + 5, rect_y1 + 5, rect_x1 + 20, rect_y1 + 20)) {
    if (close_box_pressed) draw_close_box(false);
    close_box_pressed = 0;
    close_box_armed = 0;
    return;
  }
  title_armed = 0;
  item_press_armed = 0;
  if (buttons == 1 && close_box_armed) {
    if (!close_box_pressed) draw_close_box(true);
    close_box_pressed = 1;
    close_box_armed = 1;
  }
  if (close_box_pressed && close_box_armed && mouse_released(0) != 0) {
    close_requested = 1;
    close_box_pressed = 0;
  } else {
    close_box_armed = 1;
  }
}

void PopupMenu::run() {
  if (!opened) return;
  draw();
  running = 1;
  // The button that may have opened the menu must be up first, or it would count as a press on a
  // row. Old right-button releases are used up next, since one of them could move the menu.
  while (mouse_buttons() != 0) {
  }
  while (mouse_released(1) != 0) {
  }
  bool suspended = false;
  I noted_x = -1, noted_y = -1;
  // After a key has moved the highlight, a resting pointer would pull it straight back to the row
  // beneath it. The mouse is therefore ignored until it leaves the noted position or the left
  // button is pressed.
  auto suspend = [&] {
    noted_x = -1;
    noted_y = -1;
    mouse_get_pos(&noted_x, &noted_y);
    suspended = true;
  };
  while (!close_requested) {
    window.set_viewport();
    if (chosen) {
      draw_item(current, Look::Highlighted);
      chosen = 0;
    }
    if (pc::bioskey(1) != 0) {
      // bioskey(1) only looks at the buffer; this call takes the key out, even when it is then
      // dropped because the left button is down.
      const std::uint16_t key = pc::bioskey(0);
      if (mouse_buttons() == 1) {
        suspended = false;  // the key is dropped
      } else {
        const I before = current;
        handle_key(key);
        if (current != before) {
          hint(current);
          draw_item(before, Look::Normal);
          draw_item(current, Look::Highlighted);
          suspend();
        }
        if (!enabled[current]) chosen = 0;
        if (close_requested) break;
        if (chosen) {
          draw_item(current, Look::Pressed);
          choose(current);
          // The menu may already be off the screen here, so the row must not be drawn again.
          if (close_requested) break;
          draw_item(current, Look::Highlighted);
          suspend();
        }
      }
    }
    if (mouse_pressed(0) != 0) suspended = false;
    I mx = -1, my = -1;
    mouse_get_pos(&mx, &my);
    if (suspended) {
      if (mx == noted_x && my == noted_y) continue;
      suspended = false;
    }
    const I buttons = mouse_buttons();
    mouse_title_cursor(mx, my);
    // A choice made in mouse_items() can take the menu down, so each later handler runs only while
    // no close has been requested.
    if (!close_requested) mouse_items(mx, my, buttons);
    if (!close_requested) mouse_right_move(mx, my);
    if (!close_requested) mouse_title_drag(mx, my, buttons);
    if (!close_requested) mouse_close_box(mx, my, buttons);
    if (chosen && close_first == 1) close_requested = 1;
  }
  // Esc and the close box only set a flag, so the window is taken down here. After a close_first
  // choice it is already hidden.
  reset();
  // No click made while the menu ran, or during its action, reaches what follows.
  while (mouse_buttons() != 0) {
  }
  while (mouse_released(0) != 0) {
  }
  while (mouse_released(1) != 0) {
  }
  while (mouse_pressed(0) != 0) {
  }
  while (mouse_pressed(1) != 0) {
  }
}
