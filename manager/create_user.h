// " 创建用户": the dialog "创 建 用 户" asks for a new account's name, its
// password twice and the systems it may start; after OK the account is
// appended to c:\kobatre\user (show_create_user_dialog, function_menu.h).
//
// A refused input (unequal passwords, an empty or taken name) is reported and
// the dialog comes back with the name and the marks kept, the passwords kept
// only when they were equal; a stored account is confirmed with a box. A file
// that already holds 100 accounts is refused before the dialog opens.
#pragma once
#include <cstdint>

enum class StoreOutcome {
  Stored,   // the record was appended
  Refused,  // an input the user can correct; nothing written
  Failed,   // the file cannot take the account; nothing (whole) written
};

// The step after OK: checks the texts and appends the record with the
// allowed systems of the checked items among `count`. Every outcome but
// Stored has shown its box.
StoreOutcome store_new_account(const char* name, const char* password, const char* confirm,
                               const std::int16_t* states, int count);
