/*
 * Runs the dialog that renames, deletes and schedules the start of the listed systems.
 * show_system_settings_dialog opens win_str, copies the names into static arrays, builds the
 * controls around the first record and runs the dialog; the button actions then work through the
 * global controls and settings_list_stream. A deletion closes that stream, since remove_system
 * opens win_str itself, and reloads the names afterwards. last_shown_system keeps the redraw
 * callback from overwriting typed text while the selection stays the same.
 */
#include "manager/system_settings.h"

#include <cstdio>
#include <cstring>

#include "common/auto_boot.h"
#include "common/records.h"
#include "common/shared_file.h"
#include "common/system_list.h"
#include "manager/function_menu.h"
#include "manager/system_removal.h"
#include "manager/tool_dialog.h"
#include "manager/tool_state.h"
#include "toolkit/controls/button.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/message_box.h"

Dialog* system_settings_dialog = nullptr;
ListBox settings_system_list;
TextField settings_name_field;
RadioGroup settings_public_group;
TextField settings_delay_field;
pc::Stream* settings_list_stream = nullptr;
int last_shown_system = 1;

namespace {

// Room for 40 names, as the list of systems always had; at most 9 are used.
constexpr int kListRoom = 40;
char system_text[kListRoom][kNameFieldSize];
// List position p uses index p - 1 here and in system_text, and each filled pointer leads to the
// text at the same index.
char* system_items[kListRoom];
char public_text[2][kNameFieldSize] = {"非公共", "公共"};
char* public_items[2] = {public_text[0], public_text[1]};
int listed = 0;

void box(const char* title, const char* text) { message_box(title, text, 1, 14, 9); }

// May be called repeatedly: the null pointer marks the stream as closed, so the exit button and
// the end of the dialog can both call it.
void close_list_stream() {
  if (settings_list_stream != nullptr) pc::fclose(settings_list_stream);
  settings_list_stream = nullptr;
}

// Closes an earlier stream first, so reopening does not leak a handle. The mode allows writing
// because apply_system_settings stores records through the same stream.
bool open_list_stream() {
  close_list_stream();
  settings_list_stream = open_shared_file(kSystemListPath, "r+b");
  return settings_list_stream != nullptr;
}

// The names of the listed systems; listed stays 0 when the list is unreadable.
void load_names() {
  listed = 0;
  SystemListHeader header;
  if (!read_system_list_header(settings_list_stream, header)) return;
  for (int p = 1; p <= header.system_count; ++p) {
    SystemEntry entry;
    // An unreadable record ends the list there, so listed covers only the unbroken run of records
    // from position 1.
    if (!read_system_entry(settings_list_stream, p, entry)) break;
    std::memcpy(system_text[p - 1], entry.name, kNameFieldSize);
    system_items[p - 1] = system_text[p - 1];
    listed = p;
  }
}

// The selected list position; 0 when no system is listed.
int selected_position() {
  const int p = settings_system_list.selection();
  return p >= 1 && p <= listed ? p : 0;
}

void show_entry(const SystemEntry& entry) {
  settings_name_field.set_text(entry.name);
  // select counts the items from 0, while selection() counts from 1; the public item is therefore
  // 1 here and 2 in apply_system_settings.
  settings_public_group.select(entry.is_public != 0 ? 1 : 0);
}

}  // namespace

void show_system_settings_dialog() {
  mouse_set_pos(400, 300);
  if (!open_list_stream()) {
    box("警 告", "系统列表文件已损坏");
    return;
  }
  load_names();
  SystemEntry first;
  // The first record fills the fields when they are created, so the dialog is not opened without
  // it.
  if (listed == 0 || !read_system_entry(settings_list_stream, 1, first)) {
    close_list_stream();
    box("警 告", "系统列表文件已损坏");
    return;
  }
  // Matches the record the fields are created with, so a redraw with the first system selected
  // does not load it again.
  last_shown_system = 1;

  Dialog dialog;
  // The button actions take no arguments and reach the dialog through this pointer; it must be
  // null again before the local dialog goes out of scope.
  system_settings_dialog = &dialog;
  HotkeyButton apply_button, exit_button, off_button, on_button, delete_button;
  if (!open_tool_dialog(dialog, "系 统 设 置", -150, -150, 150, 150)) {
    close_list_stream();
    system_settings_dialog = nullptr;
    return;
  }

  const ItemGroupDesc list_desc{20, 30, 10, static_cast<std::uint16_t>(listed), 0, 0, "系统列表", system_items};
  settings_system_list.create(&list_desc, 3);
  settings_system_list.set_focus(1);
  settings_system_list.redraw_callback = on_system_selected;
  system_settings_dialog->add_control(&settings_system_list);
  const TextFieldDesc name_desc{20, 135, kNameFieldSize, 0, "系统名:", 0, 0, first.name};
  settings_name_field.create(&name_desc);
  system_settings_dialog->add_control(&settings_name_field);
  const ItemGroupDesc public_desc{20, 180, 10, 2, 0, 0, " 系统属性", public_items};
  settings_public_group.create(&public_desc);
  if (first.is_public != 0) settings_public_group.select(1);
  system_settings_dialog->add_control(&settings_public_group);
  add_tool_button(dialog, apply_button, "应用", 215, 135, apply_system_settings);
  add_tool_button(dialog, exit_button, "退出", 215, 225, close_system_settings);
  const TextFieldDesc delay_desc{180, 25, 2, 0, "延时", 0, 0, ""};
  settings_delay_field.create(&delay_desc);
  system_settings_dialog->add_control(&settings_delay_field);
  add_tool_button(dialog, off_button, "关闭", 138, 53, disable_auto_boot);
  add_tool_button(dialog, on_button, "启动", 215, 53, enable_auto_boot);
  add_tool_button(dialog, delete_button, "删除", 215, 180, delete_selected_system);

  mouse_show();
  dialog.run();
  dialog.close();
  system_settings_dialog = nullptr;
  close_list_stream();
}

// Runs on redraws as well as on real changes of selection, hence the early return.
// last_shown_system moves only after a successful read, so a failed one is tried again at the next
// redraw.
void on_system_selected() {
  const int p = settings_system_list.selection();
  if (p == last_shown_system) return;
  SystemEntry entry;
  if (p < 1 || p > listed || !read_system_entry(settings_list_stream, p, entry)) return;
  show_entry(entry);
  last_shown_system = p;
}

void enable_auto_boot() {
  const int position = selected_position();
  char delay_text[TextField::kTextSize] = {};
  settings_delay_field.get_text(delay_text);
  // Only the first character counts: "5" gives 53 - 48 = 5, and an empty field gives 0 - 48 = -48,
  // which the range check refuses. The cast makes bytes above 127 negative, so they are refused as
  // well.
  const int wait = static_cast<signed char>(delay_text[0]) - '0';
  if (wait < 0 || wait > 9) {
    box("操作失败", "等待时间要在>=0,<=9内!!!");
    return;
  }
  if (position == 0) return;
  AutoBootSetting setting;
  setting.wait_seconds = static_cast<std::int16_t>(wait);
  setting.system_position = static_cast<std::int16_t>(position);
  if (!write_auto_boot_setting(setting)) {
    box("操作失败", "自动引导设置失败");
    return;
  }
  char name[TextField::kTextSize] = {};
  settings_name_field.get_text(name);
  char text[TextField::kTextSize + 64];
  std::snprintf(text, sizeof text, "以后在引导时,如鼠标在%c秒内不移动,就自动引导%s系统", delay_text[0], name);
  box("操作完成", text);
}

void disable_auto_boot() {
  pc::_dos_setfileattr(kAutoBootPath, 0);
  pc::unlink(kAutoBootPath);
  unsigned attr = 0;
  // Success means that the file is no longer there, so switching off a countdown that was never
  // set also reports success.
  if (pc::_dos_getfileattr(kAutoBootPath, &attr) == 0) {
    box("操作失败", "自动引导无法关闭");
    return;
  }
  box("操作完成", "自动引导已关闭!!!");
}

void apply_system_settings() {
  const int position = selected_position();
  SystemEntry entry;
  // The stored record is read first so that the fields not shown in the dialog, such as its
  // number, are written back unchanged.
  if (position == 0 || !read_system_entry(settings_list_stream, position, entry)) return;
  char name[TextField::kTextSize] = {};
  settings_name_field.get_text(name);
  if (name[0] == '\0') {
    box("警 告", "系统名不能为空");
    return;
  }
  std::memset(entry.name, 0, sizeof entry.name);
  // At most kNameFieldSize - 1 bytes are copied over the zeroed field, so the stored name keeps
  // its closing NUL.
  std::memcpy(entry.name, name, strnlen(name, kNameFieldSize - 1));
  entry.is_public = static_cast<std::int16_t>(settings_public_group.selection() == 2 ? 1 : 0);
  if (!write_system_entry(settings_list_stream, position, entry)) {
    box("操作失败", "系统列表文件写入失败");
    return;
  }
  // The list items point to this text, so it has to change before the list is drawn again.
  std::memcpy(system_text[position - 1], entry.name, kNameFieldSize);
  settings_system_list.draw();
  box("操作完成", "系统属性修改成功!!!");
}

void delete_selected_system() {
  const int position = selected_position();
  SystemEntry entry;
  if (position == 0 || !read_system_entry(settings_list_stream, position, entry)) return;
  SystemListHeader header;
  if (!read_system_list_header(settings_list_stream, header)) return;
  // This check and the next repeat those of remove_system, so that the user is told before being
  // asked to confirm.
  if (header.system_count <= 1) {
    box("操作失败", "不能删除唯一的系统");
    return;
  }
  if (entry.number == header.current_system) {
    box("操作失败", "不能删除正在使用的系统");
    return;
  }
  char question[TextField::kTextSize];
  std::snprintf(question, sizeof question, "确定删除%s系统?(按ESC键取消)", entry.name);
  if (message_box("删除系统", question, 1, 14, 9) == 0) return;

  // remove_system needs win_str closed. It is reopened whatever the result, because the dialog
  // continues after a refusal or a failed write too.
  close_list_stream();
  const RemovalResult result = remove_system(position);
  const bool reopened = open_list_stream();
  switch (result) {
    case RemovalResult::Removed:
      box("操作完成", "系统删除成功!!!");
      break;
    case RemovalResult::FilesLeft:
      box("警 告", "系统已删除,部分文件未能删除");
      break;
    case RemovalResult::LiveSystem:
      box("操作失败", "不能删除正在使用的系统");
      break;
    case RemovalResult::LastSystem:
      box("操作失败", "不能删除唯一的系统");
      break;
    case RemovalResult::NoSuchSystem:
    case RemovalResult::ListUnreadable:
      box("操作失败", "系统列表文件已损坏");
      break;
    case RemovalResult::WriteFailed:
      box("操作失败", "系统删除失败,文件未改动");
      break;
  }
  if (!reopened) {
    // Without the stream no action could read a record, so the dialog ends.
    if (system_settings_dialog != nullptr) system_settings_dialog->close();
    return;
  }
  // The list as it is now, the selection back on the first system.
  load_names();
  // Keeps the count held for the whole run in step with the shortened list.
  tool_system_count = static_cast<std::int16_t>(listed);
  // No position is 0, so the next redraw callback loads the fields even for position 1, which may
  // now hold a different system.
  last_shown_system = 0;
  settings_system_list.set_items(system_items, static_cast<std::int16_t>(listed));
}

void close_system_settings() {
  if (system_settings_dialog != nullptr) system_settings_dialog->close();
  close_list_stream();
}
