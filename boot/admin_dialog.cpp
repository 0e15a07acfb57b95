/*
 * Asks for an account name and password, and goes on to the path setting or the uninstall when
 * they match account record 1. run_admin_dialog fills the shared dialog and, after OK, calls the
 * callback it was given. That callback passes its own next step to check_admin, which reads the
 * two global fields back and lets is_administrator decide.
 */
#include "boot/admin_dialog.h"

#include <cstring>

#include "boot/path_setting.h"
#include "boot/uninstall.h"
#include "common/account_file.h"
#include "common/routines.h"
#include "platform/bgi.h"
#include "toolkit/controls/control.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/message_box.h"

Dialog admin_dialog;
TextField admin_name_field;
TextField admin_password_field;

namespace {

char entered_name[kNameFieldSize];
char entered_password[kNameFieldSize];

void run_admin_dialog(const char* title, ActionCallback next) {
  mouse_set_pos(400, 300);
  mouse_hide();
  // On a 640x480 screen cx is 319 and cy 239, so the box spans 169 to 469 and 139 to 339.
  const std::int16_t cx = pc::getmaxx() / 2;
  const std::int16_t cy = pc::getmaxy() / 2;
  admin_dialog.set_colours(0, 1, 14);
  admin_dialog.open(title, cx - 150, cy - 100, cx + 150, cy + 100, 1);
  admin_dialog.set_draggable(0);

  const TextFieldDesc name_desc{50, 50, 10, 0, "帐  号:", 0, 0, ""};
  admin_name_field.create(&name_desc);
  admin_name_field.set_focus(1);
  admin_dialog.add_control(&admin_name_field);

  const TextFieldDesc password_desc{50, 100, 10, 0, "密  码:", 0, 0, ""};
  admin_password_field.create(&password_desc);
  admin_password_field.set_password();
  admin_password_field.allow_ime(0);
  admin_dialog.add_control(&admin_password_field);

  admin_dialog.add_ok(30, 155);
  admin_dialog.add_cancel(176, 155);
  mouse_show();
  admin_dialog.run();
  if (admin_dialog.result() == 1) next();
  admin_dialog.close();
}

void check_admin(void (*next)()) {
  admin_name_field.get_text(entered_name);
  admin_password_field.get_text(entered_password);
  if (is_administrator(entered_name, entered_password) != 1) {
    message_box("登录失败", "您非管理员或者管理员帐号、密码不正确", 1, 14, 9);
    return;
  }
  next();
}

}  // namespace

int is_administrator(const char* name, const char* password) {
  pc::Stream* accounts = open_account_file("rb");
  if (accounts == nullptr) return 0;
  AccountEntry admin;
  // Records count from 1; with an empty file the && stops before the read.
  const int read = account_count(accounts) >= 1 && read_account(accounts, 1, admin) == 1;
  pc::fclose(accounts);
  if (!read) return 0;
  // The stored passwords must be toggled to plain text before the comparison below.
  toggle_account_passwords(admin);
  return std::strcmp(name, admin.name) == 0 && std::strcmp(password, admin.password) == 0 ? 1 : 0;
}

void run_path_admin_dialog() { run_admin_dialog("输入管理员信息", check_admin_for_path_setting); }
void run_uninstall_dialog() { run_admin_dialog("输入管理员信息后开始卸载", check_admin_for_uninstall); }

// The dialog's callback takes no arguments, so each of these two binds the check to its own next
// step.
void check_admin_for_path_setting() { check_admin(run_path_setting_dialog); }
void check_admin_for_uninstall() { check_admin(uninstall_product); }
