/*
 * Shows small modal boxes built from a Dialog that lives only for the call. Each one computes a
 * centred position, hides the pointer while the frame, panel and controls are drawn, shows it
 * again and hands control to run(). The result is read before close() takes the box down. The
 * input box differs in adding a text field and a help action, which opens a second box over the
 * first.
 */
#include "toolkit/windows/message_box.h"

#include <algorithm>
#include <cstring>

#include "platform/bgi.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/panel.h"
#include "toolkit/windows/dialog.h"

std::int16_t message_box(const char* title, const char* text, std::int16_t bar_colour, std::int16_t title_colour,
                         std::int16_t text_colour) {
  Dialog dlg;
  const int len = text ? static_cast<int>(std::strlen(text)) : 0;
  // A text too long for the screen keeps the box on it; the text is clipped.
  const int widest = std::max(300, pc::getmaxx() - 15);
  // Each byte of text counts as 8 pixels, plus 40 for the margins. 20 bytes ask for 200 and get
  // the minimum of 300; 50 bytes get 440, if the screen allows it.
  const auto w = static_cast<std::int16_t>(std::clamp(8 * len + 40, 300, widest));
  const auto x = static_cast<std::int16_t>((pc::getmaxx() - w) / 2 - 5);
  const auto y = static_cast<std::int16_t>((pc::getmaxy() - 160) / 2 - 5);
  mouse_hide();
  dlg.set_colours(0, bar_colour, title_colour);
  dlg.set_draggable(0);
  dlg.open(title, x, y, static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + 160), 1);
  // The pointer was hidden before open(), so this early way out has to show it again.
  if (!dlg.dialog_open) {
    mouse_show();
    return 0;
  }
  draw_panel(PanelSpec{5, 40, static_cast<std::int16_t>(w - 10), 150, 7, 7, 3, 1});
  dlg.add_ok(static_cast<std::int16_t>(w - 105), 120);
  pc::setcolor(text_colour);
  if (text) font_text(20, 76, text);
  pc::setcolor(11);
  pc::line(15, 100, static_cast<std::int16_t>(w - 20), 100);
  pc::setcolor(8);
  pc::line(15, 101, static_cast<std::int16_t>(w - 20), 101);
  mouse_show();
  dlg.run();
  const std::int16_t result = dlg.result();
  dlg.close();
  return result;
}

std::int16_t message_box_v(const char* title, const char* text, std::int16_t bar_colour,
                           std::int16_t title_colour, std::int16_t text_colour) {
  return message_box(title, text, bar_colour, title_colour, text_colour);
}

void show_input_help() { message_box("中文输入帮助", "击右 Shift 键切换中西文，= - 键翻页", 1, 14, 9); }

std::int16_t input_box(const char* title, char* out) {
  Dialog dlg;
  const auto x = static_cast<std::int16_t>((pc::getmaxx() - 320) / 2 - 5);
  const auto y = static_cast<std::int16_t>((pc::getmaxy() - 170) / 2 - 5);
  mouse_hide();
  dlg.set_colours(0, 1, 14);
  dlg.set_draggable(1);
  dlg.open(title, x, y, static_cast<std::int16_t>(x + 320), static_cast<std::int16_t>(y + 170), 1);
  if (!dlg.dialog_open) {
    mouse_show();
    return 0;
  }
  dlg.set_help_action(show_input_help);
  draw_panel(PanelSpec{5, 40, 310, 160, 7, 7, 3, 1});
  dlg.add_ok(16, 125);
  dlg.add_cancel(212, 125);
  TextField field;
  TextFieldDesc desc{16, 60, 32, 1, "请输入", 0x1700, 'I', ""};
  field.create(&desc);
  field.set_focus(1);
  dlg.add_control(&field);
  mouse_show();
  dlg.run();
  const std::int16_t result = dlg.result();
  // The text is fetched while the dialog still stands, and only after a result other than 0. A
  // null out lets a caller ask for the answer alone.
  if (result != 0 && out != nullptr) field.get_text(out);
  dlg.close();
  return result != 0 ? 1 : 0;
}
