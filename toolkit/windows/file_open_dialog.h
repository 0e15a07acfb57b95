// The file-open dialog: a name field, a list of the file names that a name or
// wildcard pattern matches, an OK button "确认" and Cancel. Enter in the field
// lists what the typed text matches and moves to the list, or takes the text
// when it matches nothing or names exactly one file; Enter in the list takes
// the folder part of the last typed text followed by the chosen name.
//
// A listing holds at most 255 names, each in a block of 15 bytes of its own
// that the module allocates; every exit of the dialog frees them. A path on
// A: or B: is probed first (with the hourglass pointer); a drive that does
// not answer gives the warning "警告" / "软驱没准备好".
#pragma once
#include <cstdint>

#include "toolkit/controls/button.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/windows/dialog.h"

constexpr int kFileNameSlots = 256;     // table entries; at most 255 are filled
constexpr int kFileNameBlock = 15;      // bytes of one listed name
constexpr int kFolderPrefixSize = 100;  // folder_prefix, NUL included
constexpr int kFileBufferSize = 38;     // the caller's buffer holds at least this

// The module's objects, built before the main routine.
extern Dialog file_dialog;
extern TextField file_name_field;
extern ListBox file_list;
extern HotkeyButton file_ok_button;

// The module's state.
extern char* file_names[kFileNameSlots];
extern char folder_prefix[kFolderPrefixSize];  // the folder of the listing shown
extern std::int16_t prefix_valid;              // 1: folder_prefix goes before a name
extern std::int16_t dialog_outcome;            // 0 cancelled, 1 typed text, 2 list entry
extern std::int16_t skip_list_enter;           // the list's next action is swallowed
extern char* file_buffer;                      // the caller's buffer while the dialog runs

// 1 with the chosen name, pattern result or folder in buffer (at most 37
// bytes and a NUL); 0 when cancelled or when the dialog cannot be shown,
// with buffer unchanged. buffer holds the initial text and at least 38 bytes.
std::int16_t open_file_dialog(const char* title, char* buffer);

// Lists the normal files that pattern matches (folder_prefix in front while
// prefix_valid is 1) into table, of kFileNameSlots entries: a folder or a
// drive's root lists all its files ("*.*"), an exact name must be a file
// whose attribute byte is 20h. The count 1 to 255; 0 when nothing was found
// (an earlier listing stays in the table), when the path cannot be made
// absolute in 79 bytes, or when not one name could be stored; -1 after the
// floppy warning.
std::int16_t list_files(const char* pattern, char** table);

// What name is (folder_prefix in front while prefix_valid is 1): 1 a file
// whose attribute byte is exactly 0x20, 2 an entry whose byte is exactly
// 0x10, 0 anything else or nothing found; -1 after the floppy warning.
std::int16_t path_kind(const char* name);

// 1 when c is among the strlen bytes of text, else 0 (also for a null text).
std::int16_t char_in_string(char c, const char* text);

// Frees every listed name of a table and sets its entries to null.
void free_file_names(char** table);
