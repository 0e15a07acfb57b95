/*
 * Takes a name and password in a dialog and enables the system menu items that the matching
 * account allows. run_login_dialog copies the typed text into entered_name and entered_password,
 * and check_login compares these globals with the account records in order. On a match unlock sets
 * flags in system_enabled. Flags are set and not cleared here, so several logins in one run add
 * up.
 */
#include "boot/login.h"

#include <cstring>

#include "boot/boot_state.h"
#include "boot/menus.h"
#include "common/account_file.h"
#include "common/routines.h"
#include "platform/bgi.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/dialog.h"
#include "toolkit/windows/message_box.h"

char entered_name[kNameFieldSize] = {};
char entered_password[kNameFieldSize] = {};

namespace {

void unlock(int record, const AccountEntry& account) {
  // Record 1 is the administrator and gets each flag from 1 to 10, whatever its own list holds.
  if (record == 1) {
    for (int p = 1; p <= kEnableFlagCount; ++p) system_enabled[p] = 1;
    return;
  }
  // The list ends at its first 0 or when full. With 2, 5, 0 and four systems, 2 is enabled and 5
  // is passed over as out of range.
  for (int k = 0; k < kAllowedSystemsCount && account.allowed_systems[k] != 0; ++k) {
    const int w = account.allowed_systems[k];
    if (w >= 1 && w <= header_copy.system_count && w <= kEnableFlagCount) system_enabled[w] = 1;
  }
}

}  // namespace

LoginResult check_login() {
  LoginResult result = LoginResult::NoAccount;
  // A missing account file holds no account.
  pc::Stream* accounts = open_account_file("rb");
  const int n = accounts != nullptr ? account_count(accounts) : 0;
  for (int k = 1; k <= n; ++k) {
    AccountEntry account;
    // An unreadable record ends the search, and the result stays NoAccount.
    if (!read_account(accounts, k, account)) break;
    // Passwords are stored toggled, so this must come before the comparison with the typed one.
    toggle_account_passwords(account);
    if (std::strcmp(account.name, entered_name) != 0) continue;
    if (std::strcmp(account.password, entered_password) == 0) {
      unlock(k, account);
      result = LoginResult::Unlocked;
    } else {
      result = LoginResult::WrongPassword;
    }
    // Stops at the first equal name even when the password was wrong; a later record with the same
    // name is not tried.
    break;
  }
  if (accounts != nullptr) pc::fclose(accounts);
  if (result == LoginResult::WrongPassword) message_box("操作失败", "密码错误", 1, 14, 9);
  if (result == LoginResult::NoAccount) message_box("操作失败", "帐号不存在", 1, 14, 9);
  return result;
}

void run_login_dialog() {
  const auto cx = static_cast<std::int16_t>(pc::getmaxx() / 2);
  const auto cy = static_cast<std::int16_t>(pc::getmaxy() / 2);
  // Built for each login: a dialog finds out at its construction whether the
  // screen under it can be kept.
  Dialog dialog;
  TextField name_field;
  TextField password_field;
  mouse_set_pos(400, 300);
  mouse_hide();
  dialog.set_colours(0, 1, 14);
  dialog.open("登 录", static_cast<std::int16_t>(cx - 150), static_cast<std::int16_t>(cy - 100),
              static_cast<std::int16_t>(cx + 150), static_cast<std::int16_t>(cy + 100), 1);
  // Without an open dialog there is nothing to run, but the pointer hidden above must be shown
  // again.
  if (!dialog.dialog_open) {
    mouse_show();
    return;
  }
  dialog.set_draggable(0);
  const TextFieldDesc name_desc{50, 50, kNameFieldSize, 0, "帐  号:", 0, 0, ""};
  name_field.create(&name_desc);
  name_field.set_focus(1);
  dialog.add_control(&name_field);
  const TextFieldDesc password_desc{50, 100, kNameFieldSize, 0, "密  码:", 0, 0, ""};
  password_field.create(&password_desc);
  password_field.set_password();
  password_field.allow_ime(0);
  dialog.add_control(&password_field);
  dialog.add_ok(30, 155);
  dialog.add_cancel(176, 155);
  mouse_show();
  dialog.run();
  if (dialog.result() == 1) {
    // get_text gets a buffer of the field's full text size, and the copy is then cut to fit the
    // globals.
    char text[TextField::kTextSize] = {};
    name_field.get_text(text);
    std::strncpy(entered_name, text, kNameFieldSize - 1);
    // strncpy adds no terminator when the text fills the space, so it is set by hand.
    entered_name[kNameFieldSize - 1] = '\0';
    password_field.get_text(text);
    std::strncpy(entered_password, text, kNameFieldSize - 1);
    entered_password[kNameFieldSize - 1] = '\0';
    // Runs after OK alone; a cancelled dialog leaves the last entered name and password as they
    // were.
    check_login();
  }
  dialog.close();
}
