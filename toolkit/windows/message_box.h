// The one-line message box with an OK button, which also serves as a yes/no
// question (1 for OK; 0 for Esc, the close box or a box that could not be
// shown), the fixed help box of the input keys, and the one-line input box.
// Each is a dialog built, run and taken down within the call; the screen
// under it comes back when it ends.
#pragma once
#include <cstdint>

std::int16_t message_box(const char* title, const char* text, std::int16_t bar_colour, std::int16_t title_colour,
                         std::int16_t text_colour);
std::int16_t message_box_v(const char* title, const char* text, std::int16_t bar_colour,
                           std::int16_t title_colour, std::int16_t text_colour);
// The input-method keys, in the shape of an action.
void show_input_help();
// After OK 1 with the entered text (at most 31 bytes and its NUL) in out,
// which holds at least 32 bytes; 0 after Cancel, Esc or the close box, or
// when the box cannot be shown, with out untouched.
std::int16_t input_box(const char* title, char* out);
