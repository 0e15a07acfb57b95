/*
 * Runs a modal form on top of Window: open() draws the frame, the program registers its controls,
 * and run() polls keyboard and mouse until dialog_open drops to 0. The dispatchers let an element
 * act and then call sync_focus(), which works out the position numbers from the elements' focused
 * flags. An action may close the dialog in the middle of a dispatch, so dialog_open and
 * control_count are read again afterwards. A drag closes the window and opens it elsewhere while
 * the registered controls stay registered.
 */
#include "toolkit/windows/dialog.h"

#include <cstring>
#include <initializer_list>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/panel.h"
#include "toolkit/memory/screen_save.h"

namespace {

using I = std::int16_t;

// The sum of two 16-bit values is an int in C++; narrowing it here also lets it stand in braced
// lists such as PanelSpec's, where an implicit narrowing would not compile.
I add(int a, int b) { return static_cast<I>(a + b); }

constexpr std::uint8_t kCloseGlyph = 27;
constexpr std::uint16_t kRightShift = 0x01;

bool key_waiting() { return pc::bioskey(1) != 0; }
bool right_shift_down() { return (pc::bioskey(2) & kRightShift) != 0; }

}  // namespace

Dialog::Dialog() {
  save_background = 1;
  ok_button.action = noop_action;
  cancel_button.action = noop_action;
}

Dialog::~Dialog() { close(); }

void Dialog::set_colours(std::int16_t help, std::int16_t bar_colour, std::int16_t text_colour) {
  help_enabled = help;
  title_bar_colour = bar_colour;
  title_text_colour = text_colour;
}

// Centres the title in steps of 8 pixels, counting 8 per byte and setting 20 pixels aside, or 40
// with a help button. With w 320, no help button and a 10-byte title, 295 / 16 is 18, less 5 is
// 13, and 13 * 8 + 20 gives x 124.
void Dialog::draw_title_bar(std::int16_t w) {
  draw_panel(PanelSpec{4, 3, add(w, -9), 25, 7, title_bar_colour, PANEL_SUNKEN, 1});
  font_set_x_gap(0);
  font_set_y_step(0);
  pc::setcolor(title_text_colour);
  const int title_len = title ? static_cast<int>(std::strlen(title)) : 0;
  const int t = ((w - 5 - (help_enabled ? 40 : 20)) / 16 - (title_len + 1) / 2) * 8 + 20;
  font_text(static_cast<I>(t), 6, title);
}

void Dialog::draw_frame(std::int16_t w) {
  draw_title_bar(w);
  close_box.set_colours(1, 7, 7, 1);
  close_box.create(kCloseGlyph, static_cast<I>(KEY_ESC), 6, 5);
  if (help_enabled) {
    help_button.set_colours(1, 7, 7, 1);
    help_button.create('?', static_cast<I>(KEY_QUESTION), add(w, -29), 5);
  }
}

void Dialog::open(const char* title_text, std::int16_t ax1, std::int16_t ay1, std::int16_t ax2,
                  std::int16_t ay2, std::int16_t mode) {
  result_code = 0;
  dialog_save_mode = mode;
  tab_position = 0;
  current_position = 0;
  title = title_text;
  shift_spent_ = false;
  mouse_hide();
  set_style(0, 7, PANEL_SHADOW, 1);
  Window::open(ax1, ay1, ax2, ay2, dialog_save_mode);
  dialog_open = is_open;
  if (dialog_open) draw_frame(static_cast<I>(ax2 - ax1));
  mouse_show();
}

// The built-in buttons are numbered after the last control, so each addition moves them: OK is
// position 5 with two controls and 6 with three.
void Dialog::add_control(Control* c) {
  if (!dialog_open || c == nullptr || control_count >= kMaxControls) return;
  controls[control_count++] = c;
}

void Dialog::add_ok(std::int16_t x, std::int16_t y) {
  if (!dialog_open || ok_added) return;
  ok_button.set_colours(1, 0, 7, 0);
  ok_button.create("确认", static_cast<I>(KEY_ALT_O), 'O', x, y);
  ok_added = 1;
}

void Dialog::add_cancel(std::int16_t x, std::int16_t y) {
  if (!dialog_open || cancel_added) return;
  cancel_button.create("取消", static_cast<I>(KEY_ALT_C), 'C', x, y);
  cancel_added = 1;
}

void Dialog::get_rect(std::int16_t* ax1, std::int16_t* ay1, std::int16_t* ax2, std::int16_t* ay2) const {
  if (!dialog_open) return;
  if (ax1) *ax1 = x1;
  if (ay1) *ay1 = y1;
  if (ax2) *ax2 = x2;
  if (ay2) *ay2 = y2;
}

// With three controls, 4 is help, 5 the close box, 6 OK and 7 Cancel. A button is returned even
// when it was not added, so code that picks a position checks the flags first.
Control* Dialog::element_at(std::int16_t p) {
  const I n = control_count;
  if (p >= 1 && p <= n) return controls[p - 1];
  if (p == n + 1) return &help_button;
  if (p == n + 2) return &close_box;
  if (p == n + 3) return &ok_button;
  if (p == n + 4) return &cancel_button;
  return nullptr;
}

void Dialog::unfocus_current() {
  if (Control* c = element_at(current_position)) c->set_focus(0);
  previous_position = current_position;
  current_position = tab_position;
}

// The elements' own flags decide, and the first focused one in this search order wins. When none
// is focused, tab_position keeps its value and Tab goes on from there.
void Dialog::sync_focus() {
  const I n = control_count;
  I found = 0;
  for (I i = 0; i < n && found == 0; ++i)
    if (controls[i]->focused) found = add(i, 1);
  if (found == 0 && ok_added && ok_button.focused) found = add(n, 3);
  if (found == 0 && cancel_added && cancel_button.focused) found = add(n, 4);
  if (found == 0 && help_enabled && help_button.focused) found = add(n, 1);
  if (found == 0 && close_box.focused) found = add(n, 2);
  if (found != 0) tab_position = found;
  current_position = tab_position;
}

void Dialog::focus_position(std::int16_t p) {
  unfocus_current();
  if (Control* c = element_at(p)) c->set_focus(1);
  sync_focus();
}

// With two controls and OK but no help or Cancel, the cycle is 1, 2, 4, 5 and back to 1: the last
// control leads to the close box at n + 2, and that to OK at n + 3.
void Dialog::tab_next() {
  const I n = control_count, p = tab_position;
  I next = 0;
  if (p >= 1 && p < n) {
    next = add(p, 1);
  } else if (p == n) {
    next = help_enabled ? add(n, 1) : add(n, 2);
  } else if (p == n + 1) {
    next = add(n, 2);
  } else if (p >= n + 2 && p <= n + 4) {
    // From the close box on: OK, Cancel, the first control, help, close box,
    // the first of them that exists after p.
    const bool after_close = p == n + 2;
    const bool after_ok = p <= n + 3;
    if (after_close && ok_added) next = add(n, 3);
    else if (after_ok && cancel_added) next = add(n, 4);
    else if (n > 0) next = 1;
    else if (help_enabled) next = add(n, 1);
    else next = add(n, 2);
  }
  if (next != 0) focus_position(next);
}

// shift_spent_ lasts from one pass to the next: when a letter is typed with right Shift held, the
// first pass returns the letter and sets the flag, and the later release then returns false
// instead of counting as a tap.
bool Dialog::read_key(std::uint16_t& key) {
  const bool waiting = key_waiting();
  const bool shift = right_shift_down();
  if (!shift) shift_spent_ = false;
  if (!waiting && !shift) return false;
  if (shift && !waiting) {
    bool released = false;
    // Waits as long as Shift is held with no key, and the mouse is not polled meanwhile. A key
    // ends the wait and is read below.
    for (;;) {
      if (key_waiting()) break;
      if (!right_shift_down()) {
        released = true;
        break;
      }
    }
    if (released) {
      // Released with no key waiting: a bare tap, unless a key was typed
      // while it was held.
      const bool tap = !shift_spent_;
      shift_spent_ = false;
      if (!tap) return false;
      key = KEY_ALT_F2;
      return true;
    }
  }
  if (shift) shift_spent_ = true;
  key = pc::bioskey(0);
  return true;
}

// The result is set after the button's action has run. If that action already closed the dialog,
// close() returns at once and the result still stands.
void Dialog::end_with(Button& b, std::uint16_t key, std::int16_t result) {
  b.on_key(key);
  sync_focus();
  result_code = result;
  close();
}

// The order decides who sees a key. Esc, Tab and, with help enabled, F1 and '?' are taken before
// the controls and do not reach their on_key(). Alt+C and Alt+O come last, so a control with the
// same hotkey wins over Cancel or OK.
bool Dialog::dispatch_key(std::uint16_t key) {
  if (key == KEY_ESC) {
    unfocus_current();
    end_with(close_box, KEY_ESC, 0);
    return true;
  }
  if (key == KEY_TAB) {
    tab_next();
    sync_focus();
    return true;
  }
  if ((key == KEY_F1 || key == KEY_QUESTION) && help_enabled) {
    unfocus_current();
    help_button.on_key(KEY_QUESTION);
    sync_focus();
    return true;
  }
  if (key == KEY_ENTER) {
    // An action may close the dialog, which empties the list.
    for (I i = 0; i < control_count; ++i) {
      Control* c = controls[i];
      if (!c->focused) continue;
      c->on_key(KEY_ENTER);
      // The control is read after its action, so it has to outlive on_key() even when that closes
      // the dialog. If it is not active, Enter goes on to the buttons below.
      if (c->active) {
        if (dialog_open) sync_focus();
        return true;
      }
    }
    if (!dialog_open) return true;
    if (close_box.focused) {
      end_with(close_box, KEY_ENTER, 0);
    } else if (help_enabled && help_button.focused) {
      help_button.on_key(KEY_ENTER);
      sync_focus();
    } else if (cancel_added && cancel_button.focused) {
      end_with(cancel_button, KEY_ENTER, 0);
    } else if (ok_added) {
      // OK is the default for Enter and may not hold the focus, so it is sent its own hotkey.
      end_with(ok_button, KEY_ALT_O, 1);
    }
    return false;
  }
  // The walk stops at the hotkey's owner; a focused control listed before it is handed the key
  // first.
  for (I i = 0; i < control_count; ++i) {
    Control* c = controls[i];
    if (c->hotkey_is(key)) {
      unfocus_current();
      c->on_key(key);
      sync_focus();
      return true;
    }
    if (c->focused) c->on_key(key);
  }
  if (!dialog_open) return true;
  if (key == KEY_ALT_C && cancel_added) {
    unfocus_current();
    end_with(cancel_button, key, 0);
    return true;
  }
  if (key == KEY_ALT_O && ok_added) {
    unfocus_current();
    end_with(ok_button, key, 1);
    return true;
  }
  return false;
}

// Where elements overlap, the first one tested takes the press, and controls are tested in
// registration order before the buttons. run() tries a drag only after a false.
bool Dialog::dispatch_click() {
  auto pointer_on = [](const Control& c) {
    if (!c.shown) return false;
    I a = 0, b = 0, r = -1, d = -1;
    c.screen_rect(&a, &b, &r, &d);
    return mouse_in_rect(a, b, r, d) != 0;
  };
  for (I i = 0; i < control_count; ++i) {
    Control* c = controls[i];
    if (!pointer_on(*c)) continue;
    if (!c->focused) unfocus_current();
    c->on_mouse();
    if (dialog_open) sync_focus();
    return true;
  }
  // The dialog's own buttons end it only on a release inside them.
  auto press = [&](Button& b, bool ends, std::int16_t result) {
    unfocus_current();
    b.on_mouse();
    sync_focus();
    if (ends && pointer_on(b)) {
      result_code = result;
      close();
    }
  };
  if (pointer_on(close_box)) {
    press(close_box, true, 0);
  } else if (help_enabled && pointer_on(help_button)) {
    press(help_button, false, 0);
  } else if (cancel_added && pointer_on(cancel_button)) {
    press(cancel_button, true, 0);
  } else if (ok_added && pointer_on(ok_button)) {
    press(ok_button, true, 1);
  } else {
    return false;
  }
  return true;
}

// The part of the title bar between the buttons: for x1 100 and x2 420 it runs from 127 to 408, or
// to 388 with a help button.
void Dialog::title_zone(std::int16_t& zx1, std::int16_t& zy1, std::int16_t& zx2, std::int16_t& zy2) const {
  zx1 = add(x1, 27);
  zy1 = add(y1, 3);
  zx2 = add(x2, help_enabled ? -32 : -12);
  zy2 = add(y1, 24);
}

// Depends on the same two flags as drag(), so the hand appears only where a drag can start.
void Dialog::update_title_cursor() {
  if (mouse_buttons() != 0 || draggable != 1 || save_background != 1) return;
  I a, b, c, d;
  title_zone(a, b, c, d);
  const I want = mouse_in_rect(a, b, c, d) ? CURSOR_HAND : CURSOR_ARROW;
  if (mouse_get_cursor() != want) mouse_set_cursor(want);
}

// A control that already has the focus keeps it; otherwise it goes to the first there is of OK,
// Cancel, the first control, help and the close box. The last needs no flag, so element_at() has
// an element to return.
void Dialog::run() {
  if (!dialog_open) return;
  const I n = control_count;
  tab_position = 0;
  for (I i = 0; i < n && tab_position == 0; ++i)
    if (controls[i]->focused) tab_position = add(i, 1);
  if (tab_position == 0) {
    I first = 0;
    if (ok_added) first = add(n, 3);
    else if (cancel_added) first = add(n, 4);
    else if (n > 0) first = 1;
    else if (help_enabled) first = add(n, 1);
    else first = add(n, 2);
    element_at(first)->set_focus(1);
    tab_position = first;
  }
  current_position = tab_position;

  while (dialog_open) {
    set_viewport();
    std::uint16_t key = 0;
    if (read_key(key) && dispatch_key(key)) continue;
    // Enter can close the dialog and still return false from dispatch_key(), so this is tested
    // before the mouse is polled.
    if (!dialog_open) break;
    if (mouse_pressed(0) != 0) {
      if (dispatch_click()) continue;
      drag();
      if (!dialog_open) break;
    } else if (mouse_pressed(1) != 0) {
      if (mouse_get_cursor() != CURSOR_ARROW) mouse_set_cursor(CURSOR_ARROW);
    }
    update_title_cursor();
  }
  mouse_hide();
  close();
  mouse_show();
}

void Dialog::close() {
  if (!dialog_open) return;
  // A refusal returns before anything has changed, and the dialog goes on running.
  if (confirm_on_close == 1 && confirm_exit_box() == 0) return;
  // Also ends a walk over the controls in dispatch_key() that is still under way when an action
  // closes the dialog.
  control_count = 0;
  mouse_hide();
  Window::close();
  mouse_set_cursor(CURSOR_ARROW);
  mouse_show();
  dialog_open = 0;
  help_enabled = 0;
  ok_added = 0;
  cancel_added = 0;
  save_background = 1;
}

// Tracks an outline while a button is held, then moves the dialog in an order that matters: save
// the inner picture while it is still on the screen, close the window to bring back the
// background, open it at the new place, draw the frame and put the picture back.
void Dialog::drag() {
  if (!dialog_open || draggable != 1 || save_background != 1) return;
  I zx1, zy1, zx2, zy2;
  title_zone(zx1, zy1, zx2, zy2);
  if (!mouse_in_rect(zx1, zy1, zx2, zy2)) return;

  const I X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  const I W = static_cast<I>(X2 - X1), H = static_cast<I>(Y2 - Y1);
  I start_x = X1, start_y = Y1;
  mouse_get_pos(&start_x, &start_y);
  // Where inside the dialog the press fell: with x1 100 and a press at 150 the offset is 50, so a
  // pointer at 200 puts the outline's left edge at 150.
  const I off_x = static_cast<I>(start_x - X1), off_y = static_cast<I>(start_y - Y1);
  mouse_hide();

  pc::setwritemode(pc::XOR_PUT);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::THICK_WIDTH);
  pc::setcolor(15);
  pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  auto outline = [&](I px, I py) {
    const I ox = static_cast<I>(px - off_x), oy = static_cast<I>(py - off_y);
    pc::rectangle(ox, oy, add(ox, W), add(oy, H));
  };
  I px = start_x, py = start_y;
  outline(px, py);
  while (mouse_buttons() != 0) {
    I nx = px, ny = py;
    mouse_get_pos(&nx, &ny);
    if (nx == px && ny == py) continue;
    // Drawing the same outline again in XOR mode brings back the pixels under it, so the old one
    // is erased before the new one appears.
    outline(px, py);
    px = nx;
    py = ny;
    outline(px, py);
  }
  outline(px, py);
  pc::setwritemode(pc::COPY_PUT);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);

  if (px == start_x && py == start_y) {
    mouse_show();
    set_viewport();
    return;
  }
  // Row images are used because a planar save cannot be put back elsewhere. The area starts 25
  // rows down, below the title bar, which is drawn anew; restore_at() below uses the same 25.
  ScreenSave client;
  if (!client.save(X1, add(Y1, 25), add(X2, -5), add(Y2, -5), ScreenSave::kRowImages)) {
    mouse_show();
    set_viewport();
    return;
  }
  I nx = static_cast<I>(px - off_x), ny = static_cast<I>(py - off_y);
  // Keeps the dialog on the screen: with getmaxx() 639 and W 320, an nx of 400 reaches 720, past
  // 638, and becomes 318.
  if (nx <= 1) nx = 1;
  if (ny <= 1) ny = 1;
  if (nx + W >= pc::getmaxx() - 1) nx = static_cast<I>(pc::getmaxx() - 1 - W);
  if (ny + H >= pc::getmaxy() - 1) ny = static_cast<I>(pc::getmaxy() - 1 - H);

  Window::close();
  if (is_open) {
    // The old place could not be put back: the dialog stays where it is.
    mouse_show();
    set_viewport();
    return;
  }
  set_style(0, 7, PANEL_SHADOW, 1);
  Window::open(nx, ny, add(nx, W), add(ny, H), dialog_save_mode);
  dialog_open = is_open;
  if (!dialog_open) {
    mouse_show();
    return;
  }
  // The frame again at the new width; an active close box or help button
  // is drawn in its focused look.
  draw_title_bar(W);
  mouse_show();
  // The width is unchanged, so the buttons need no new create(), and their focus state carries
  // over.
  for (IconButton* b : {&close_box, &help_button}) {
    if (b == &help_button && !help_enabled) continue;
    b->set_colours(1, 7, 7, 1);
    if (b->active) {
      b->set_focus(0);
      b->set_focus(1);
    }
    b->draw();
  }
  mouse_hide();
  client.restore_at(nx, add(ny, 25));
  mouse_show();
  set_viewport();
}

// Has a polling loop of its own, since run() may be waiting inside close(). The box is 330 by 170
// pixels around the dialog's centre: for x1 100 and x2 420 it starts at 260 - 165 = 95.
std::int16_t Dialog::confirm_exit_box() {
  Window box;
  box.set_style(0, 7, PANEL_SHADOW, 1);
  mouse_hide();
  const I bx = static_cast<I>((x1 + x2) / 2 - 165), by = static_cast<I>((y1 + y2) / 2 - 85);
  box.open(bx, by, add(bx, 330), add(by, 170), 0);
  if (!box.is_open) {
    // Nothing can be asked: closing goes on, so the dialog never sticks.
    mouse_show();
    return 1;
  }
  draw_panel(PanelSpec{4, 3, 321, 25, 7, 1, PANEL_SUNKEN, 1});
  draw_panel(PanelSpec{5, 40, 320, 160, 7, 7, PANEL_SUNKEN, 1});
  font_set_x_gap(0);
  font_set_y_step(0);
  pc::setcolor(15);
  font_text(130, 6, "退 出");
  pc::setcolor(9);
  font_text(70, 75, "是否结束本次操作？");
  pc::setcolor(11);
  pc::line(15, 104, 310, 104);
  pc::setcolor(8);
  pc::line(15, 105, 310, 105);

  HotkeyButton ok, cancel;
  ok.set_colours(1, 0, 7, 0);
  ok.create("确认", static_cast<I>(KEY_ALT_O), 'O', 30, 123);
  // OK starts with the focus, so Enter alone means yes.
  ok.set_focus(1);
  cancel.create("取消", static_cast<I>(KEY_ALT_C), 'C', 210, 123);
  mouse_set_cursor(CURSOR_ARROW);
  mouse_show();

  auto press_key = [](HotkeyButton& chosen, HotkeyButton& other) {
    other.set_focus(0);
    chosen.on_key(static_cast<std::uint16_t>(chosen.hotkey));
  };
  auto pointer_on = [](const Control& c) {
    I a = 0, b = 0, r = -1, d = -1;
    c.screen_rect(&a, &b, &r, &d);
    return mouse_in_rect(a, b, r, d) != 0;
  };
  I answer = -1;
  while (answer < 0) {
    if (pc::bioskey(1) != 0) {
      const std::uint16_t key = pc::bioskey(0);
      if (key == KEY_ENTER) {
        const bool yes = ok.focused != 0;
        if (yes) press_key(ok, cancel);
        else press_key(cancel, ok);
        answer = yes ? 1 : 0;
      } else if (key == KEY_ESC || key == KEY_ALT_C) {
        press_key(cancel, ok);
        answer = 0;
      } else if (key == KEY_ALT_O) {
        press_key(ok, cancel);
        answer = 1;
      } else if (key == KEY_TAB) {
        const bool to_cancel = ok.focused != 0;
        ok.set_focus(to_cancel ? 0 : 1);
        cancel.set_focus(to_cancel ? 1 : 0);
      }
      continue;
    }
    if (mouse_pressed(0) != 0) {
      if (pointer_on(ok)) {
        cancel.set_focus(0);
        ok.on_mouse();
        // Only a button that is active after on_mouse() gives an answer; otherwise the loop goes
        // on asking.
        if (ok.active) answer = 1;
      } else if (pointer_on(cancel)) {
        ok.set_focus(0);
        cancel.on_mouse();
        if (cancel.active) answer = 0;
      }
    }
  }
  mouse_hide();
  box.close();
  mouse_show();
  mouse_set_cursor(CURSOR_ARROW);
  return answer;
}
