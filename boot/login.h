// The login of the user menu: a dialog for an account name and password,
// checked against c:\kobatre\user. A login never switches by itself; it
// enables items of the system menu (system_enabled, boot/menus.h).
#pragma once
#include <cstdint>

#include "common/records.h"

// The entered name and password of the last login (at most 9 bytes each).
extern char entered_name[kNameFieldSize];
extern char entered_password[kNameFieldSize];

enum class LoginResult { Unlocked, WrongPassword, NoAccount };

// The action of " 用户登录": the dialog, and check_login after OK.
void run_login_dialog();

// Compares entered_name and entered_password with the records of user in
// file order. The first record whose name equals the name decides: with an
// equal password its systems are enabled (every one for the administrator,
// the first record), else "密码错误" is shown; when no name matches,
// "帐号不存在". Names and passwords compare byte for byte, so case matters
// and an empty password matches an empty stored one. user is never written.
LoginResult check_login();
