/*
 * Gives the program's dialogs a common frame and common buttons. A caller opens the dialog with
 * the pointer hidden, adds its controls, then shows the pointer and runs it.
 */
#include "manager/tool_dialog.h"

#include "platform/bgi.h"
#include "toolkit/graphics/mouse.h"

bool open_tool_dialog(Dialog& dialog, const char* title, std::int16_t left, std::int16_t top, std::int16_t right,
                      std::int16_t bottom) {
  // Offsets count from the middle: with getmaxx() 639, cx is 319 and a left of -150 gives 169.
  const int cx = pc::getmaxx() / 2;
  const int cy = pc::getmaxy() / 2;
  mouse_hide();
  dialog.set_colours(0, 1, 14);
  dialog.open(title, static_cast<std::int16_t>(cx + left), static_cast<std::int16_t>(cy + top),
              static_cast<std::int16_t>(cx + right), static_cast<std::int16_t>(cy + bottom), 1);
  if (!dialog.dialog_open) {
    mouse_show();
    return false;
  }
  dialog.set_draggable(0);
  return true;
}

void create_password_field(TextField& field, const TextFieldDesc& desc) {
  field.create(&desc);
  field.set_password();
  field.allow_ime(0);
}

void add_tool_button(Dialog& dialog, HotkeyButton& button, const char* caption, std::int16_t x, std::int16_t y,
                     ActionCallback action) {
  button.set_padding(10, 4);
  button.create(caption, 0, 0, x, y);
  button.action = action;
  dialog.add_control(&button);
}
