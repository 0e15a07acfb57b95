// How every dialog of the management program is opened and given its
// buttons: centred on the screen, title bar colour 1 and title text colour
// 14 without a help button, the screen under it saved, not draggable; each
// button a HotkeyButton padded (10, 4) with no hotkey.
#pragma once
#include <cstdint>

#include "toolkit/controls/button.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/windows/dialog.h"

// Hides the pointer and opens the dialog over the rectangle whose corners lie
// these offsets from (getmaxx()/2, getmaxy()/2). true when it is open; false,
// with the pointer shown again, when the screen under it cannot be saved.
bool open_tool_dialog(Dialog& dialog, const char* title, std::int16_t left, std::int16_t top, std::int16_t right,
                      std::int16_t bottom);

// Creates a password field from the descriptor (initial text empty, so no
// password is ever drawn as plain text): echo off, no pinyin input.
void create_password_field(TextField& field, const TextFieldDesc& desc);

// Creates the button with its caption at (x, y) of the dialog, sets its
// action and registers it.
void add_tool_button(Dialog& dialog, HotkeyButton& button, const char* caption, std::int16_t x, std::int16_t y,
                     ActionCallback action);
