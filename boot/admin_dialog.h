// The administrator dialog in front of the program-files path setting and of
// the uninstall: account name and password, checked against the first record
// of the account file, the administrator. One dialog object serves it and
// the path dialog that may follow; each is closed before the next opens.
#pragma once

#include "toolkit/controls/text_field.h"
#include "toolkit/windows/dialog.h"

extern Dialog admin_dialog;
extern TextField admin_name_field;
extern TextField admin_password_field;

// The user menu's actions: the dialog titled "输入管理员信息" (then the path
// setting) and "输入管理员信息后开始卸载" (then the uninstall). Cancel, Esc and
// the close box go back to the menu without a word.
void run_path_admin_dialog();
void run_uninstall_dialog();

// The check after OK: the entered name and password must equal the
// administrator's whole, byte for byte; else "登录失败" and back to the menu.
void check_admin_for_path_setting();
void check_admin_for_uninstall();

// 1 when the two texts (NUL-terminated) are the administrator's name and
// plain password; 0 otherwise, also when the account file cannot be read.
int is_administrator(const char* name, const char* password);
