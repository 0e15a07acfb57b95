#include "manager/create_system.h"

#include <cstdio>
#include <cstring>

#include "common/shared_file.h"
#include "common/system_list.h"
#include "manager/function_menu.h"
#include "manager/system_files.h"
#include "manager/tool_dialog.h"
#include "manager/unfinished_change.h"
#include "toolkit/controls/button.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/message_box.h"

Dialog* create_system_dialog = nullptr;
ListBox template_list;
TextField new_system_name_field;
RadioGroup new_system_public_group;
pc::Stream* create_list_stream = nullptr;
char xcopy_command[kCommandBufferSize];
char new_system_digit[2] = {};

namespace {

constexpr const char* kInitialSystemName = "初始系统";

// The template list: the initial system, then every system of win_str.
char template_text[kMaxSystems + 1][kNameFieldSize];
char* template_items[kMaxSystems + 1];
char public_text[2][kNameFieldSize] = {"非公共", "公共"};
char* public_items[2] = {public_text[0], public_text[1]};

// The header as the dialog read it; the new count and pending digit go into
// it before it is written back.
SystemListHeader list_header;
int listed = 0;
// The new system's entry; its number once N is chosen.
SystemEntry new_entry;

// The five system files in the order their attributes are cleared and set.
constexpr int kClearOrder[kSystemFileCount] = {0, 1, 3, 2, 4};

void box(const char* title, const char* text) { message_box(title, text, 1, 14, 9); }

void close_list_stream() {
  if (create_list_stream != nullptr) pc::fclose(create_list_stream);
  create_list_stream = nullptr;
}

[[noreturn]] void end_program() {
  close_list_stream();
  quit_to_dos();
}

[[noreturn]] void refuse_and_end(const char* title, const char* text) {
  box(title, text);
  end_program();
}

// The Windows folder file name: 1 when it is there.
bool windows_file_exists(const char* name) {
  return build_path(windows_folder(), "\\", name) && file_exists(path_buffer);
}

// Runs "copy <source> <dest>/y >nul" and tests the destination.
bool copy_and_check(const char* source, const char* dest) {
  char second[24];
  std::snprintf(second, sizeof second, " %s", dest);
  if (!build_copy_command(source, second, "/y ")) return false;
  pc::system(copy_command);
  return windows_file_exists(dest);
}

// The template's five files and the attributes they had before the copies
// cleared them.
char template_files[kSystemFileCount][16];
unsigned template_attributes[kSystemFileCount];
bool template_attributes_known[kSystemFileCount];

void clear_template_attributes() {
  for (int i : kClearOrder) {
    template_attributes_known[i] = pc::_dos_getfileattr(template_files[i], &template_attributes[i]) == 0;
    pc::_dos_setfileattr(template_files[i], 0);
  }
}

// A creation that cannot be finished: the new number's stored files and its
// folder go again, so that the number is free and nothing of the attempt
// stays, the template's files get back the attributes they had, and the
// program ends with the message of the failure.
[[noreturn]] void creation_failed(const char* title, const char* text, bool first_of_live) {
  close_list_stream();
  if (delete_system_files(new_system_digit[0] - '0')) cut_list_after(list_header.system_count);
  change_drive_and_dir(windows_folder(), windows_folder());
  for (int i : kClearOrder)
    if (template_attributes_known[i]) pc::_dos_setfileattr(template_files[i], template_attributes[i]);
  mouse_init();
  if (first_of_live) {
    box("增加 失败", "因磁盘有错误或碎片过多");
    box("修复 提示", "执行磁盘扫描修复错误并整理碎片");
  } else {
    box(title, text);
  }
  end_program();
}

[[noreturn]] void copy_failed(bool first_of_live) {
  creation_failed("操作失败", "文件拷贝失败,请重新操作", first_of_live);
}

// A stored file of N before its copy is made: what an earlier attempt left
// (N is free, so no system owns it). It goes, so that it cannot pass for a
// copy of this template; false when it stays.
bool remove_leftover(const char* name) {
  if (!build_path(windows_folder(), "\\", name)) return false;
  pc::_dos_setfileattr(path_buffer, 0);
  pc::unlink(path_buffer);
  return !windows_file_exists(name);
}

// The numbers the entries of win_str carry, bit d for number d.
unsigned listed_numbers() {
  unsigned numbers = 0;
  for (int p = 1; p <= listed; ++p) {
    SystemEntry entry;
    if (read_system_entry(create_list_stream, p, entry) && is_system_number(entry.number))
      numbers |= 1u << entry.number;
  }
  return numbers;
}

void load_templates() {
  listed = 0;
  std::memcpy(template_text[0], kInitialSystemName, std::strlen(kInitialSystemName) + 1);
  template_items[0] = template_text[0];
  for (int p = 1; p <= list_header.system_count; ++p) {
    SystemEntry entry;
    if (!read_system_entry(create_list_stream, p, entry)) break;
    std::memcpy(template_text[p], entry.name, kNameFieldSize);
    template_items[p] = template_text[p];
    listed = p;
  }
}

}  // namespace

int first_free_system_number(int current_system, unsigned listed) {
  for (int d = 1; d <= kMaxSystems; ++d) {
    char digit[2];
    system_digit_text(d, digit);
    char name[12];
    std::snprintf(name, sizeof name, "vudsys%s", digit);
    if (d != current_system && (listed & (1u << d)) == 0 && !windows_file_exists(name)) return d;
  }
  return 0;
}

int build_xcopy_command(const char* template_digits, const char* new_digits) {
  xcopy_command[0] = '\0';
  const char* folder = windows_folder();
  if (!folder[0] || !template_digits || !new_digits) return 0;
  const std::size_t t = std::strlen(template_digits);
  const std::size_t n = std::strlen(new_digits);
  if (t < 1 || t > 3 || n < 1 || n > 3) return 0;
  const int len = std::snprintf(xcopy_command, sizeof xcopy_command, "%s\\command\\xcopy win98%s win98%s/i/e>nul",
                                folder, template_digits, new_digits);
  if (len < 0 || len >= static_cast<int>(sizeof xcopy_command)) {
    xcopy_command[0] = '\0';
    return 0;
  }
  return 1;
}

void show_create_system_dialog() {
  mouse_set_pos(400, 300);
  close_list_stream();
  create_list_stream = open_shared_file(kSystemListPath, "r+b");
  if (create_list_stream == nullptr || !read_system_list_header(create_list_stream, list_header)) {
    close_list_stream();
    box("警 告", "系统列表文件已损坏");
    return;
  }
  load_templates();

  Dialog dialog;
  create_system_dialog = &dialog;
  HotkeyButton add_button;
  HotkeyButton exit_button;
  if (!open_tool_dialog(dialog, "创建系统", -150, -150, 150, 150)) {
    close_list_stream();
    create_system_dialog = nullptr;
    return;
  }

  const ItemGroupDesc list_desc{20, 30, 10, static_cast<std::uint16_t>(listed + 1), 0, 0, "系 统 列 表",
                                template_items};
  template_list.create(&list_desc, 3);
  template_list.set_focus(1);
  create_system_dialog->add_control(&template_list);
  const TextFieldDesc name_desc{20, 135, kNameFieldSize, 0, "系统名:", 0, 0, ""};
  new_system_name_field.create(&name_desc);
  create_system_dialog->add_control(&new_system_name_field);
  const ItemGroupDesc public_desc{20, 180, 10, 2, 0, 0, "系统属性", public_items};
  new_system_public_group.create(&public_desc);
  create_system_dialog->add_control(&new_system_public_group);
  add_tool_button(dialog, add_button, "增加", 215, 135, add_system);
  add_tool_button(dialog, exit_button, "退出", 215, 220, close_create_system);

  static const char* const kNote[] = {"注:\"初始系统\"需", "重装驱动程序,建", "议选\"WindowsMe\"",
                                      "或其他系统为模", "板进行创建!"};
  for (int i = 0; i < 5; ++i) font_printf(165, static_cast<std::int16_t>(30 + 20 * i), 12, "%s", kNote[i]);

  mouse_show();
  dialog.run();
  dialog.close();
  create_system_dialog = nullptr;
  close_list_stream();
}

void add_system() {
  char name[TextField::kTextSize] = {};
  new_system_name_field.get_text(name);
  name[kNameFieldSize - 1] = '\0';
  if (name[0] == '\0') {
    box("警 告", "系统名不能为空");
    return;
  }
  if (message_box("", "确定您选择的系统为新系统的模板?如不是(按ESC键)请退出重新选择!", 1, 14, 9) == 0) return;
  // The list holds at most nine systems, and every one of them may be
  // pending; a fuller list or pending field is no list this program wrote.
  if (list_header.system_count >= kMaxSystems)
    refuse_and_end("操作失败", "最多只能有9个系统,不能再加系统");
  if (strnlen(list_header.pending_setup, kPendingSetupSize) >= kPendingSetupSize)
    refuse_and_end("操作失败", "系统列表文件已损坏");

  new_entry = SystemEntry();
  std::memcpy(new_entry.name, name, kNameFieldSize);
  new_entry.is_public = static_cast<std::int16_t>(new_system_public_group.selection() - 1);
  mouse_hide();
  copy_system_files();

  const int number = new_system_digit[0] - '0';
  SystemListHeader header = list_header;
  append_pending_setup(header, number);
  header.system_count = static_cast<std::int16_t>(header.system_count + 1);
  // The entry is there since the copies began; the header counts it now.
  if (!write_system_list_header(create_list_stream, header)) {
    creation_failed("操作失败", "系统列表文件写入失败", false);
  }
  close_list_stream();
  if (create_system_dialog != nullptr) create_system_dialog->close();
  mouse_init();
  box("操作完成", "系统增加成功!!! 请按确认后退出");
  end_program();
}

void close_create_system() {
  if (create_system_dialog != nullptr) create_system_dialog->close();
  close_list_stream();
}

void copy_system_files() {
  int template_number = 0;
  const int item = template_list.selection();
  if (item >= 2) {
    SystemEntry entry;
    if (item - 1 > listed || !read_system_entry(create_list_stream, item - 1, entry) ||
        !is_system_number(entry.number))
      refuse_and_end("操作失败", "系统列表文件已损坏");
    template_number = entry.number;
  }
  char template_digit[2];
  if (template_number == 0)
    std::memcpy(template_digit, kTemplateDigit, 2);
  else
    system_digit_text(template_number, template_digit);

  change_drive_and_dir(windows_folder(), windows_folder());
  const int number = first_free_system_number(list_header.current_system, listed_numbers());
  if (number == 0) refuse_and_end("操作失败", "软件已经部份损坏,不能加系统");
  system_digit_text(number, new_system_digit);
  // The entry after the counted ones marks the creation until the header
  // counts it: a run cut off here leaves the next one to remove the files.
  new_entry.number = static_cast<std::int16_t>(number);
  if (!write_system_entry(create_list_stream, list_header.system_count + 1, new_entry) ||
      pc::fflush(create_list_stream) != 0)
    creation_failed("操作失败", "系统列表文件写入失败", false);

  const bool live = template_number == list_header.current_system;
  for (int i = 0; i < kSystemFileCount; ++i) {
    if (live)
      std::snprintf(template_files[i], sizeof template_files[i], "%s", kSystemFiles[i].live);
    else
      std::snprintf(template_files[i], sizeof template_files[i], "%s%s", kSystemFiles[i].stem, template_digit);
  }
  clear_template_attributes();
  for (int i = 0; i < kSystemFileCount; ++i) {
    const char* source = template_files[i];
    char dest[16];
    std::snprintf(dest, sizeof dest, "%s%s", kSystemFiles[i].stem, new_system_digit);
    if (!remove_leftover(dest)) copy_failed(live && i == 0);
    // The protocol file is the one a system may lack.
    if (i == kSystemFileCount - 1 && !windows_file_exists(source)) break;
    if (!copy_and_check(source, dest)) copy_failed(live && i == 0);
  }
  const char* const hidden_digits[] = {template_digit, new_system_digit};
  for (const char* digit : hidden_digits) {
    for (int i : kClearOrder) hide_suffixed_file(kSystemFiles[i].stem, digit);
    hide_suffixed_file(kClassesStem, digit);
  }

  // A folder of N left by an earlier attempt goes first, so that the copy
  // is the template's folder and nothing else.
  change_drive_and_dir("c:", kInstallFolder);
  char folder[8];
  std::snprintf(folder, sizeof folder, "win98%s", new_system_digit);
  unsigned attr = 0;
  if (pc::_dos_getfileattr(folder, &attr) == 0) delete_path("win98", new_system_digit, "");
  if (!build_xcopy_command(template_digit, new_system_digit) || pc::system(xcopy_command) != 0)
    creation_failed("操作失败", "文件拷贝失败", false);
}
