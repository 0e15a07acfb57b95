#include "manager/tool_main.h"

#include <cstring>

#include "common/account_file.h"
#include "common/routines.h"
#include "common/system_list.h"
#include "manager/function_menu.h"
#include "manager/tool_dialog.h"
#include "manager/tool_state.h"
#include "manager/unfinished_change.h"
#include "platform/dos.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/graphics_init.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/memory/bmp.h"
#include "toolkit/windows/dialog.h"
#include "toolkit/windows/message_box.h"

namespace {

[[noreturn]] void refuse(const char* title, const char* text) {
  message_box(title, text, 1, 14, 9);
  quit_to_dos();
}

// The Windows tools the program runs, each tested before anything else.
struct Tool {
  const char* folder;
  const char* name;
};
constexpr Tool kTools[] = {{"", "\\regedit.exe"}, {"\\command", "\\deltree.exe"}, {"\\command", "\\xcopy.exe"}};

// A text of the login dialog into a 10-byte buffer, never past its end.
void take_text(const TextField& field, char (&out)[kNameFieldSize]) {
  char text[TextField::kTextSize] = {};
  field.get_text(text);
  const std::size_t n = strnlen(text, kNameFieldSize - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

constexpr const char* kListBroken = "系统列表文件 win_str 已损坏或不存在";
constexpr const char* kAccountsBroken = "帐号文件 user 已损坏或不存在";

// The administrator's record; 0 when user is missing or holds no whole record.
int read_administrator(AccountEntry& admin) {
  pc::Stream* accounts = open_account_file("rb");
  if (!accounts) return 0;
  const int ok = account_count(accounts) >= 1 && read_account(accounts, 1, admin);
  pc::fclose(accounts);
  return ok;
}

}  // namespace

void check_admin_login() {
  AccountEntry admin;
  if (!read_administrator(admin)) refuse("操作失败", kAccountsBroken);
  toggle_account_passwords(admin);
  const bool match = std::strcmp(entered_name, admin.name) == 0 && std::strcmp(entered_password, admin.password) == 0;
  // The plain password lives no longer than the comparison.
  std::memset(admin.password, 0, sizeof admin.password);
  if (!match) refuse("登录失败", "您非管理员或者管理员帐号、密码不正确");
}

void ask_admin_login() {
  Dialog dialog;
  TextField name_field;
  TextField password_field;
  // A dialog that cannot be shown asks nothing, and nobody is let in.
  if (!open_tool_dialog(dialog, "请输入管理员信息", -150, -100, 150, 100)) quit_to_dos();
  const TextFieldDesc name_desc{50, 50, kNameFieldSize, 0, "帐  号:", 0, 0, ""};
  name_field.create(&name_desc);
  name_field.set_focus(1);
  dialog.add_control(&name_field);
  const TextFieldDesc password_desc{50, 100, kNameFieldSize, 0, "密  码:", 0, 0, ""};
  create_password_field(password_field, password_desc);
  dialog.add_control(&password_field);
  dialog.add_ok(30, 155);
  dialog.add_cancel(176, 155);
  mouse_show();
  dialog.run();
  take_text(name_field, entered_name);
  take_text(password_field, entered_password);
  const bool ok = dialog.result() == 1;
  dialog.close();
  if (!ok) quit_to_dos();
  check_admin_login();
}

void tool_main() {
  set_common_program(Program::Manager);
  const char* folder = pc::getenv("windir");
  if (!folder) {
    pc::puts("This program must be run under Win32");
    quit_to_dos();
  }
  // Every path and command into the Windows folder is built around it, so a
  // folder the routines refuse ends the program before anything runs.
  if (!take_windows_folder(folder)) {
    pc::puts("Windows 文件夹的名称不能使用");
    quit_to_dos();
  }
  if (build_path(windows_folder(), "\\classes.dat", "") && file_exists(path_buffer)) {
    pc::puts("请确定您的系统是Windows 9X才能运行!!!");
    quit_to_dos();
  }

  init_graphics(0);
  show_bmp("c:\\kobatre\\vud.bmp", 0, 0);
  mouse_init();
  // The font comes first, so that the box about a missing tool can be read.
  font_open("c:\\kobatre\\");
  for (const Tool& tool : kTools) {
    if (!build_path(windows_folder(), tool.folder, tool.name) || !file_exists(path_buffer))
      refuse("警 告", "Vornale系统文件丢失,请运行SETUP程序修复!!!");
  }

  clear_file_attributes(kSystemListPath);
  clear_file_attributes(kAccountPath);
  clear_file_attributes(kAutoBootPath);
  SystemListHeader header;
  pc::Stream* list = pc::fopen(kSystemListPath, "r+b");
  const int read = list && read_system_list_header(list, header);
  if (list) pc::fclose(list);
  if (!read) refuse("操作失败", kListBroken);
  tool_system_count = header.system_count;
  tool_current_system = header.current_system;
  if (tool_current_system == 0) refuse("警 告", "请重起电脑后再运行");
  // Nobody can log in without the administrator's record: say so before the
  // login asks for it.
  AccountEntry admin;
  if (!read_administrator(admin)) refuse("操作失败", kAccountsBroken);
  std::memset(admin.password, 0, sizeof admin.password);

  ask_admin_login();
  // A change of the list that a power failure cut off is ended before the
  // next one begins.
  finish_unfinished_change();
  for (;;) {
    mouse_set_pos(38, 78);
    run_function_menu();
  }
}
