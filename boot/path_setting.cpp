/*
 * Lists the installed systems and lets the user change the program-files path of the chosen one.
 * run_path_setting_dialog opens the list file, loads the names and runs the shared admin_dialog
 * with a list box and two buttons. The change button reads the chosen entry again through
 * path_list_stream, so the stream has to stay open while the dialog runs. Afterwards it is closed
 * and set back to null.
 */
#include "boot/path_setting.h"

#include <cstdio>
#include <cstring>

#include "boot/admin_dialog.h"
#include "boot/registry_setup.h"
#include "common/records.h"
#include "platform/bgi.h"
#include "toolkit/graphics/mouse.h"

ListBox path_system_list;
HotkeyButton path_change_button;
HotkeyButton path_exit_button;
pc::Stream* path_list_stream = nullptr;

namespace {

char item_text[kMaxSystems][kNameFieldSize];
char* items[kMaxSystems];
// The live system's number and the number of listed systems, as read when
// the dialog opened.
int live_number = 0;
int listed = 0;

// A short read counts as failure, so callers never unpack a partly filled buffer.
bool read_bytes(pc::Stream* s, long offset, std::uint8_t* bytes, unsigned n) {
  return s != nullptr && pc::fseek(s, offset, SEEK_SET) == 0 && pc::fread(bytes, 1, n, s) == n;
}

// Positions count from 1, while item_text and items count from 0.
bool read_entry(int position, SystemEntry& entry) {
  std::uint8_t bytes[kSystemEntrySize];
  if (!read_bytes(path_list_stream, system_entry_offset(position), bytes, sizeof bytes)) return false;
  unpack_system_entry(bytes, entry);
  return true;
}

// Setting null makes a second call harmless; the exit button and the end of the dialog both come
// here.
void close_list_stream() {
  if (path_list_stream != nullptr) pc::fclose(path_list_stream);
  path_list_stream = nullptr;
}

// The header and the names of the listed systems; listed stays 0 when the
// list cannot be read.
void load_items() {
  listed = 0;
  live_number = 0;
  std::uint8_t bytes[kSystemListHeaderSize];
  if (!read_bytes(path_list_stream, 0, bytes, sizeof bytes)) return;
  SystemListHeader header;
  unpack_system_list_header(bytes, header);
  live_number = header.current_system;
  // Held between 0 and kMaxSystems, the size of both item arrays, whatever the file says.
  const int count = header.system_count < 0 ? 0 : header.system_count > kMaxSystems ? kMaxSystems : header.system_count;
  for (int i = 0; i < count; ++i) {
    SystemEntry entry;
    if (!read_entry(i + 1, entry)) break;
    std::memcpy(item_text[i], entry.name, kNameFieldSize);
    items[i] = item_text[i];
    // Raised after each entry is stored, so it counts the loaded names alone. If the fourth of
    // five entries cannot be read, listed is 3.
    listed = i + 1;
  }
}

void make_button(HotkeyButton& b, const char* text, std::int16_t y, ActionCallback action) {
  b.set_padding(10, 4);
  b.create(text, 0, 0, 215, y);
  b.action = action;
  admin_dialog.add_control(&b);
}

}  // namespace

void run_path_setting_dialog() {
  mouse_set_pos(400, 300);
  close_list_stream();
  path_list_stream = pc::fopen(kSystemListPath, "rb");
  // Must come before the list description below, which takes its count and names from here.
  load_items();

  mouse_hide();
  const std::int16_t cx = pc::getmaxx() / 2;
  const std::int16_t cy = pc::getmaxy() / 2;
  admin_dialog.set_colours(0, 1, 14);
  admin_dialog.open("安装默认路径设置", cx - 150, cy - 150, cx + 150, cy + 20, 1);
  admin_dialog.set_draggable(0);

  const ItemGroupDesc list_desc{20, 30, 10, static_cast<std::uint16_t>(listed), 0, 0, "系统列表", items};
  path_system_list.create(&list_desc, 3);
  path_system_list.set_focus(1);
  admin_dialog.add_control(&path_system_list);
  make_button(path_change_button, "更改", 53, change_program_files_path);
  make_button(path_exit_button, "退出", 88, close_path_dialog);

  mouse_show();
  admin_dialog.run();
  // Covers the ways out of the dialog that do not pass through close_path_dialog.
  close_list_stream();
}

void change_program_files_path() {
  const int position = path_system_list.selection();
  // A selection outside the loaded names changes nothing.
  if (position < 1 || position > listed) return;
  SystemEntry entry;
  if (!read_entry(position, entry)) return;
  if (!is_system_number(entry.number)) return;
  // A result of 0 ends the change before any registry import.
  if (ask_program_files_path(entry.name, 1) == 0) return;
  // The live system is passed as 0, another by its own number. With system 2 live, choosing 2
  // gives 0 and choosing 3 gives 3.
  const int digit = entry.number == live_number ? 0 : entry.number;
  import_reg_script(RegScriptForm::PathChange, "", program_files_path, digit);
}

void close_path_dialog() {
  admin_dialog.close();
  close_list_stream();
}
