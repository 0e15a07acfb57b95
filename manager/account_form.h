// What the create-user and user-settings dialogs share: the names of the
// systems of win_str for their check groups, the check states of an account's
// allowed systems and back, the checks of an entered account, and the new
// record in the stored form.
#pragma once
#include <cstdint>

#include "common/records.h"
#include "platform/dos.h"

// The account file holds at most this many records: the capacity of the
// user settings' account list.
constexpr int kMaxAccounts = 100;

// The names of the systems of win_str in list order, for a check group.
struct SystemNames {
  char text[kMaxSystems][kNameFieldSize] = {};
  char* items[kMaxSystems] = {};
  int count = 0;
};

// Reads the names of the first tool_system_count entries (at most 9, and no
// more than win_str holds whole) from a freshly opened win_str. A missing or
// short file yields fewer names, none at all when it cannot be opened.
void load_system_names(SystemNames& names);

// Item i (from 0) of the states is 1 when list position i + 1 is among the
// account's allowed systems, read up to the first 0 word; words outside
// 1 ... count are passed over.
void states_from_allowed(const AccountEntry& account, int count, std::int16_t* states);
// The positions of the checked items (state exactly 1) of count items,
// ascending, then 0 words up to the end of the list.
void allowed_from_states(const std::int16_t* states, int count, AccountEntry& account);

// A record with the name, the password in stored form and the allowed
// systems of the checked items; the bytes after each NUL are zero in plain
// form. The texts are cut to 9 bytes.
AccountEntry make_account(const char* name, const char* password, const std::int16_t* states, int count);

// 1 when the name is empty or some record of the open account file other
// than the one at `except` (0 for none) carries exactly this name.
int account_name_refused(pc::Stream* accounts, const char* name, int except);

// A text field's text cut to 9 bytes, NUL-terminated.
class TextField;
void take_field_text(const TextField& field, char (&out)[kNameFieldSize]);

// The message boxes of the account dialogs (title, text, colours 1, 14, 9).
void report_unequal_passwords();  // "输入失败" / "密码和确认密码输入不相等!!!"
void report_name_refused();       // "操作失败" / "帐号已存在或为空"
void report_no_account_file();    // the account file does not open
void report_write_failed();       // a record could not be written whole
