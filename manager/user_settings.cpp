#include "manager/user_settings.h"

#include <algorithm>
#include <cstring>

#include "common/account_file.h"
#include "common/records.h"
#include "common/routines.h"
#include "manager/account_form.h"
#include "manager/function_menu.h"
#include "manager/tool_dialog.h"
#include "toolkit/controls/button.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/message_box.h"

Dialog user_settings_dialog;
ListBox account_list;
TextField account_name_field;
TextField account_password_field;
TextField account_confirm_field;
CheckGroup account_systems_group;
// The position whose record fills the fields; on_account_selected compares it with the selection
// to tell a new choice from a mere redraw.
int last_shown_account = 1;

namespace {

char account_text[kMaxAccounts][kNameFieldSize];
char* account_items[kMaxAccounts];
int listed_accounts = 0;  // items of the account list
SystemNames systems;
// Kept outside the dialog routine because on_account_selected creates the group again from the
// same descriptor.
ItemGroupDesc systems_desc{};

bool present(const char* path) {
  unsigned attr = 0;
  return pc::_dos_getfileattr(path, &attr) == 0;
}

// Both fields are emptied together, so a password typed for one account is not carried over to the
// next one selected.
void clear_passwords() {
  account_password_field.set_text("");
  account_confirm_field.set_text("");
}

// The selected account, 0 when none is.
int selected_account() {
  const int p = account_list.selection();
  return p >= 1 && p <= listed_accounts ? p : 0;
}

// The list's items from the open account file: the names of the first 100
// records. The number of whole records in the file, -1 when it does not open.
int load_accounts(AccountEntry& first) {
  listed_accounts = 0;
  pc::Stream* accounts = open_account_file("rb");
  if (accounts == nullptr) return -1;
  const int n = account_count(accounts);
  // The arrays have room for kMaxAccounts names. Records beyond that stay in the file and count in
  // the result, but cannot be selected.
  for (int k = 1; k <= std::min(n, kMaxAccounts); ++k) {
    AccountEntry account;
    if (!read_account(accounts, k, account)) break;
    std::memcpy(account_text[k - 1], account.name, kNameFieldSize);
    account_items[k - 1] = account_text[k - 1];
    listed_accounts = k;
  }
  // The dialog starts from the first record, so without it the list counts as empty even if names
  // were read.
  if (listed_accounts == 0 || !read_account(accounts, 1, first)) listed_accounts = 0;
  pc::fclose(accounts);
  return n;
}

void show_states(const AccountEntry& account) {
  // Starts with all boxes off, so the previous account's ticks do not carry over.
  std::int16_t states[kMaxSystems] = {};
  states_from_allowed(account, systems.count, states);
  account_systems_group.set_states(static_cast<std::uint16_t>(systems.count), states);
}

}  // namespace

void show_user_settings_dialog() {
  mouse_set_pos(400, 300);
  last_shown_account = 1;
  AccountEntry first;
  const int n = load_accounts(first);
  // -1 means that the file did not open; a file that opens but yields no readable record leaves
  // listed_accounts at 0 and gets the other message.
  if (n < 0) {
    report_no_account_file();
    return;
  }
  if (listed_accounts == 0) {
    message_box("操作失败", "帐号文件已损坏", 1, 14, 9);
    return;
  }
  if (n > kMaxAccounts) message_box("提 示", "帐号多于100个,只列出前100个", 1, 14, 9);
  // The names must be loaded before systems_desc and show_states use systems.count.
  load_system_names(systems);

  if (!open_tool_dialog(user_settings_dialog, "用 户 设 置", -170, -150, 190, 150)) return;

  const ItemGroupDesc list_desc{20, 30, 10, static_cast<std::uint16_t>(listed_accounts), 0, 0, "用户列表",
                                account_items};
  account_list.create(&list_desc, 3);
  account_list.set_focus(1);
  account_list.redraw_callback = on_account_selected;
  user_settings_dialog.add_control(&account_list);

  const TextFieldDesc name_desc{20, 135, kNameFieldSize, 0, "帐号:", 0, 0, first.name};
  account_name_field.create(&name_desc);
  user_settings_dialog.add_control(&account_name_field);
  const TextFieldDesc password_desc{20, 170, kNameFieldSize, 0, "密码:", 0, 0, ""};
  create_password_field(account_password_field, password_desc);
  user_settings_dialog.add_control(&account_password_field);
  const TextFieldDesc confirm_desc{20, 205, kNameFieldSize, 0, "确认密码:", 0, 0, ""};
  create_password_field(account_confirm_field, confirm_desc);
  user_settings_dialog.add_control(&account_confirm_field);

  systems_desc = ItemGroupDesc{230, 30, 10, static_cast<std::uint16_t>(systems.count), 0, 0, "可用系统",
                               systems.items};
  account_systems_group.set_fill_colour(7);
  // The states are set before the group is created, the same order on_account_selected uses.
  show_states(first);
  account_systems_group.create(&systems_desc);
  user_settings_dialog.add_control(&account_systems_group);

  // The buttons are locals, so the dialog has to be closed before this routine returns.
  HotkeyButton apply_button;
  HotkeyButton delete_button;
  HotkeyButton exit_button;
  add_tool_button(user_settings_dialog, apply_button, "应用", 20, 245, apply_account_settings);
  add_tool_button(user_settings_dialog, delete_button, "删除", 120, 245, delete_account);
  add_tool_button(user_settings_dialog, exit_button, "退出", 220, 245, close_user_settings);

  mouse_show();
  user_settings_dialog.run();
  // The controls outlive the run, the buttons do not.
  user_settings_dialog.close();
}

void on_account_selected() {
  const int p = selected_account();
  if (p == 0 || p == last_shown_account) return;
  AccountEntry account;
  pc::Stream* accounts = open_account_file("rb");
  const bool read = accounts != nullptr && read_account(accounts, p, account) == 1;
  if (accounts != nullptr) pc::fclose(accounts);
  // An unreadable record shows as an empty account; otherwise the previous account's name and
  // ticks would stand beside the new selection.
  if (!read) account = AccountEntry();
  account_name_field.set_text(account.name);
  clear_passwords();
  show_states(account);
  account_systems_group.create(&systems_desc);
  // Set even after a failed read, so the record is not tried again until another account has been
  // selected.
  last_shown_account = p;
}

void apply_account_settings() {
  const int p = selected_account();
  if (p == 0) return;
  char password[kNameFieldSize];
  char confirm[kNameFieldSize];
  take_field_text(account_password_field, password);
  take_field_text(account_confirm_field, confirm);
  if (std::strcmp(password, confirm) != 0) {
    report_unequal_passwords();
    clear_passwords();
    return;
  }
  pc::Stream* accounts = open_account_file("r+b");
  if (accounts == nullptr) {
    report_no_account_file();
    return;
  }
  char name[kNameFieldSize];
  take_field_text(account_name_field, name);
  if (account_name_refused(accounts, name, p)) {
    pc::fclose(accounts);
    report_name_refused();
    return;
  }
  std::int16_t states[CheckGroup::kMaxItems] = {};
  account_systems_group.get_states(states);
  AccountEntry account = make_account(name, password, states, systems.count);
  // Passwords are never shown, so two empty fields change nothing: the
  // stored password stays, byte for byte.
  if (password[0] == '\0') {
    AccountEntry stored;
    if (!read_account(accounts, p, stored)) {
      pc::fclose(accounts);
      report_write_failed();
      return;
    }
    std::memcpy(account.password, stored.password, sizeof account.password);
  }
  std::memset(password, 0, sizeof password);
  std::memset(confirm, 0, sizeof confirm);
  const bool written = write_account(accounts, p, account) == 1;
  if (pc::fclose(accounts) != 0 || !written) {
    report_write_failed();
    return;
  }
  user_settings_dialog.close();
}

void delete_account() {
  const int p = selected_account();
  if (p == 0) return;
  // Record 1 is the administrator's, the one the login compares against; without it nobody could
  // enter the program.
  if (p == 1) {
    message_box("警 告", "管理员帐号不能删除!", 1, 14, 9);
    return;
  }
  change_drive_and_dir("C:", "C:\\KOBATRE");
  if (remove_account(p) == 0) {
    // Whether user still exists tells the two failures apart: present, nothing has changed and the
    // dialog stays open; absent, the deletion had gone as far as the rename.
    if (present(kAccountPath)) {
      // user2 could not be written whole; user is as it was.
      message_box("操作失败", "磁盘写入失败,帐号未删除", 1, 14, 9);
      return;
    }
    // user is gone and user2, complete, kept its name: try the rename again.
    if (recover_account_file() == 0) message_box("操作失败", "帐号文件未能改名,请重新运行本程序", 1, 14, 9);
  }
  // Reached after a failed second rename too, because the listed names no longer match the file.
  user_settings_dialog.close();
}

void close_user_settings() { user_settings_dialog.close(); }
