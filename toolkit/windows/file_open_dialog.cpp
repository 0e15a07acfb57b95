#include "toolkit/windows/file_open_dialog.h"

#include <cstring>
#include <new>

#include "platform/bgi.h"
#include "platform/dos.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/panel.h"
#include "toolkit/windows/message_box.h"

Dialog file_dialog;
TextField file_name_field;
ListBox file_list;
HotkeyButton file_ok_button;

char* file_names[kFileNameSlots] = {};
char folder_prefix[kFolderPrefixSize] = {};
std::int16_t prefix_valid = 0;
std::int16_t dialog_outcome = 0;
std::int16_t skip_list_enter = 0;
char* file_buffer = nullptr;

namespace {

using I = std::int16_t;

constexpr int kMaxListed = kFileNameSlots - 1;
constexpr std::size_t kNameCopy = 14;  // bytes of a found name copied into its block
constexpr int kPathSize = 180;
constexpr int kFullPathSize = 80;
constexpr int kResultMax = kFileBufferSize - 1;
// What a folder or a drive's root is searched with.
constexpr const char* kAllFiles = "*.*";
// The list is the second control registered.
constexpr I kListPosition = 2;

constexpr I kDialogW = 350;
constexpr I kDialogH = 240;
constexpr std::uint16_t kNameHotkey = 0x3100;  // Alt+N
constexpr std::uint16_t kListHotkey = 0x2600;  // Alt+L
constexpr std::uint16_t kOkHotkey = 0x1800;    // Alt+O
constexpr std::uint16_t kNameWidth = 26;
constexpr std::uint16_t kListWidth = 14;
constexpr I kListRows = 4;

bool is_lead(char c) { return static_cast<unsigned char>(c) >= 0xA1 && static_cast<unsigned char>(c) <= 0xFE; }

// Appends src to dst (holding size bytes, NUL included) as far as it fits,
// never splitting a two-byte character.
void append_cut(char* dst, std::size_t size, const char* src) {
  if (src == nullptr) return;
  std::size_t n = std::strlen(dst);
  for (std::size_t i = 0; src[i] != '\0';) {
    const std::size_t step = is_lead(src[i]) && src[i + 1] != '\0' ? 2 : 1;
    if (n + step + 1 > size) break;
    std::memcpy(dst + n, src + i, step);
    n += step;
    i += step;
  }
  dst[n] = '\0';
}

// name with folder_prefix in front while prefix_valid is 1.
void prefixed(char* out, std::size_t size, const char* name) {
  out[0] = '\0';
  if (prefix_valid == 1) append_cut(out, size, folder_prefix);
  append_cut(out, size, name);
}

bool has_wildcard(const char* s) { return char_in_string('*', s) || char_in_string('?', s); }

// floppy_ready, under the hourglass pointer while a floppy drive is probed,
// and the warning when the drive does not answer.
bool drive_answers(const char* path) {
  if (!names_floppy_drive(path)) return true;
  mouse_set_cursor(CURSOR_HOURGLASS);
  const bool ready = floppy_ready(path) != 0;
  mouse_set_cursor(CURSOR_ARROW);
  if (!ready) message_box("警告", "软驱没准备好", 1, 14, 9);
  return ready;
}

// path_kind of a path that is already complete.
I kind_of(const char* path) {
  if (!drive_answers(path)) return -1;
  pc::ffblk found{};
  if (pc::findfirst(path, &found, pc::FA_DIREC) != 0) return 0;
  if (found.ff_attrib == pc::FA_ARCH) return 1;
  if (found.ff_attrib == pc::FA_DIREC) return 2;
  return 0;
}

// The folder whose names the last listing holds, as the prefix that finds
// its entries: what folder_prefix becomes when the listing is shown.
char listed_folder[kFolderPrefixSize] = {};

// out := text up to and including its last '\' or ':'. A trail byte of
// GB2312 is never one of them, so the scan needs no character steps.
void folder_part(char* out, const char* text) {
  out[0] = '\0';
  std::size_t end = std::strlen(text);
  while (end > 0 && text[end - 1] != '\\' && text[end - 1] != ':') --end;
  if (end == 0) return;
  if (end > static_cast<std::size_t>(kFolderPrefixSize - 1)) end = kFolderPrefixSize - 1;
  std::memcpy(out, text, end);
  out[end] = '\0';
}

// listed_folder for a listing of `path` as given, searched as `search` (the
// full path, with the file pattern appended when `path` named a folder or a
// root). The folder part of `path` as typed, unless that is not the folder
// listed: a folder named without its final '\' (C:\DATA, ..) or a bare
// drive (C:, C:*.TXT), whose entries are found through the full path.
void note_listed_folder(const char* path, const char* search, bool pattern_appended) {
  const std::size_t len = std::strlen(path);
  folder_part(listed_folder, path);
  const bool folder_without_backslash = pattern_appended && (len == 0 || path[len - 1] != '\\');
  const std::size_t flen = std::strlen(listed_folder);
  const bool drive_relative = flen > 0 && listed_folder[flen - 1] == ':';
  if (folder_without_backslash || drive_relative) folder_part(listed_folder, search);
}

// The listing's folder becomes the prefix of its entries.
void take_listed_folder() { std::memcpy(folder_prefix, listed_folder, sizeof folder_prefix); }

// The selected list entry; null for an empty list.
const char* selected_entry() {
  const std::uint16_t s = file_list.selection();
  if (s == 0 || file_list.items == nullptr) return nullptr;
  return file_list.items[s - 1];
}

void end_dialog(I outcome) {
  dialog_outcome = outcome;
  file_dialog.close();
}

// The listing in the list, which takes the focus from `from`.
void show_listing(I n, Control& from) {
  file_dialog.unfocus_current();
  file_list.set_items(file_names, n);
  from.set_focus(0);
  file_list.set_focus(1);
  file_dialog.sync_focus();
}

// Enter in the name field.
void name_action() {
  char text[TextField::kTextSize] = {};
  file_name_field.get_text(text);
  // The typed text stands on its own; a prefix left from the list must not
  // be put in front of it.
  prefix_valid = 0;
  const I n = list_files(text, file_names);
  if (n == -1) return;
  if (n == 0 || (n == 1 && file_names[0] != nullptr && std::strcmp(file_names[0], text) == 0)) {
    end_dialog(1);
    return;
  }
  take_listed_folder();
  prefix_valid = 0;
  // The same Enter reaches the list next: it must not choose.
  skip_list_enter = 1;
  show_listing(n, file_name_field);
}

// Enter in the list.
void list_action() {
  if (skip_list_enter == 1) {
    skip_list_enter = 0;
    return;
  }
  const char* entry = selected_entry();
  if (entry == nullptr) return;
  prefix_valid = 1;
  if (path_kind(entry) != 0) end_dialog(2);
}

// The "确认" button.
void ok_action() {
  if (file_dialog.previous_position == kListPosition) {
    const char* entry = selected_entry();
    if (entry == nullptr) return;
    prefix_valid = 1;
    // A folder is not taken here.
    if (path_kind(entry) == 1) end_dialog(2);
    return;
  }
  char text[TextField::kTextSize] = {};
  file_name_field.get_text(text);
  prefix_valid = 0;
  const I n = list_files(text, file_names);
  if (n == -1) return;
  if (n < 2) {
    end_dialog(1);
    return;
  }
  take_listed_folder();
  show_listing(n, file_ok_button);
}

}  // namespace

void free_file_names(char** table) {
  if (table == nullptr) return;
  for (int i = 0; i < kFileNameSlots; ++i) {
    delete[] table[i];
    table[i] = nullptr;
  }
}

std::int16_t char_in_string(char c, const char* text) {
  if (text == nullptr || c == '\0') return 0;
  return std::strchr(text, c) != nullptr ? 1 : 0;
}

std::int16_t path_kind(const char* name) {
  char path[kPathSize];
  prefixed(path, sizeof path, name);
  return kind_of(path);
}

std::int16_t list_files(const char* pattern, char** table) {
  if (table == nullptr) return 0;
  char path[kPathSize];
  prefixed(path, sizeof path, pattern);
  if (path[0] != '\0' && path[1] == ':' && !drive_answers(path)) return -1;

  char search[kPathSize] = {};
  if (pc::_fullpath(search, path, kFullPathSize) == nullptr) return 0;
  if (!drive_answers(search)) return -1;
  const std::size_t len = std::strlen(search);
  bool appended = false;
  if (!has_wildcard(search) && len > 3) {
    const I k = kind_of(search);
    if (k == -1) return -1;
    if (k == 0) return 0;
    if (k == 2) {
      append_cut(search, sizeof search, "\\");
      append_cut(search, sizeof search, kAllFiles);
      appended = true;
    }
  }
  if (len == 3) {
    append_cut(search, sizeof search, kAllFiles);
    appended = true;
  }

  pc::ffblk found{};
  if (pc::findfirst(search, &found, 0) != 0) return 0;
  free_file_names(table);
  I count = 0;
  do {
    char* name = new (std::nothrow) char[kFileNameBlock];
    if (name == nullptr) break;
    std::memset(name, 0, kFileNameBlock);
    std::strncpy(name, found.ff_name, kNameCopy);
    table[count++] = name;
  } while (count < kMaxListed && pc::findnext(&found) == 0);
  if (count > 0) note_listed_folder(path, search, appended);
  return count;
}

std::int16_t open_file_dialog(const char* title, char* buffer) {
  dialog_outcome = 0;
  skip_list_enter = 0;
  prefix_valid = 0;
  folder_prefix[0] = '\0';
  free_file_names(file_names);
  if (buffer == nullptr) return 0;
  file_buffer = buffer;

  const I x = static_cast<I>((pc::getmaxx() - kDialogW) / 2 - 5);
  const I y = static_cast<I>((pc::getmaxy() - kDialogH) / 2 - 5);
  mouse_hide();
  file_dialog.set_colours(0, 1, 14);
  file_dialog.set_draggable(1);
  file_dialog.open(title, x, y, static_cast<I>(x + kDialogW), static_cast<I>(y + kDialogH), 1);
  if (!file_dialog.dialog_open) {
    mouse_show();
    file_buffer = nullptr;
    return 0;
  }
  draw_panel(PanelSpec{5, 40, 340, 230, 7, 7, PANEL_SUNKEN, 1});
  file_dialog.add_cancel(215, 190);

  const TextFieldDesc field{15, 60, kNameWidth, 0, "文件名", kNameHotkey, 'N', buffer};
  file_name_field.create(&field);
  file_name_field.action = name_action;
  file_name_field.set_focus(1);
  file_dialog.add_control(&file_name_field);

  const I n = list_files(buffer, file_names);
  if (n > 0) take_listed_folder();
  const ItemGroupDesc list{15, 110, kListWidth, static_cast<std::uint16_t>(n < 1 ? 0 : n), kListHotkey, 'L',
                           "文件列表", file_names};
  file_list.create(&list, kListRows);
  file_list.action = list_action;
  file_dialog.add_control(&file_list);

  file_ok_button.create("确认", static_cast<I>(kOkHotkey), 'O', 215, 130);
  file_ok_button.action = ok_action;
  file_dialog.add_control(&file_ok_button);

  mouse_show();
  file_dialog.run();

  if (dialog_outcome == 1) {
    char text[TextField::kTextSize] = {};
    file_name_field.get_text(text);
    buffer[0] = '\0';
    append_cut(buffer, kResultMax + 1, text);
  } else if (dialog_outcome == 2) {
    prefix_valid = 1;
    buffer[0] = '\0';
    append_cut(buffer, kResultMax + 1, folder_prefix);
    append_cut(buffer, kResultMax + 1, selected_entry());
  }
  free_file_names(file_names);
  folder_prefix[0] = '\0';
  file_buffer = nullptr;
  skip_list_enter = 0;
  return dialog_outcome != 0 ? 1 : 0;
}
