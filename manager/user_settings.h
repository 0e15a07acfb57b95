// " 用户设置": the dialog "用 户 设 置" lists the accounts of c:\kobatre\user
// (show_user_settings_dialog, function_menu.h). Selecting an account shows
// its name and the systems it may start, never its password; "应用" stores a
// changed name, the marked systems and, when the two equal password fields
// are not empty, a new password for it (empty ones keep the stored
// password); "删除" removes it through user2, "退出" closes the dialog. The administrator (record 1)
// can be changed but not deleted. A change that was stored closes the
// dialog; a refused or failed one leaves it open.
//
// The account list shows at most 100 accounts; a file with more is listed up
// to its 100th record after a note, and the records after it are kept as they
// are by every change.
#pragma once

#include "toolkit/controls/check_group.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/windows/dialog.h"

extern Dialog user_settings_dialog;
extern ListBox account_list;
extern TextField account_name_field;
extern TextField account_password_field;
extern TextField account_confirm_field;
extern CheckGroup account_systems_group;
// The account whose details the dialog shows (from 1).
extern int last_shown_account;

// The account list's redraw callback: shows the selected account when the
// selection has moved, with both password fields emptied.
void on_account_selected();
// "应用".
void apply_account_settings();
// "删除".
void delete_account();
// "退出".
void close_user_settings();
