/*
 * Converts between what the account dialogs edit, texts and check states, and the fixed-size
 * fields and position words of an account record. load_system_names supplies the labels of a check
 * group, states_from_allowed sets its marks from a record, and allowed_from_states, called by
 * make_account, turns marks back into positions. account_name_refused searches an account file
 * that the caller has opened and still has to close.
 */
#include "manager/account_form.h"

#include <algorithm>
#include <cstring>

#include "common/account_file.h"
#include "common/routines.h"
#include "common/shared_file.h"
#include "common/system_list.h"
#include "manager/tool_state.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/windows/message_box.h"

namespace {

// Copies at most 9 bytes of a text into a 10-byte field and zeroes the rest.
void put_field(char (&field)[kNameFieldSize], const char* text) {
  // Zeroing comes first, so a null text leaves an empty field and a text of 9 bytes or more still
  // ends in a NUL.
  std::memset(field, 0, sizeof field);
  if (text == nullptr) return;
  const std::size_t n = std::min<std::size_t>(std::strlen(text), kNameFieldSize - 1);
  std::memcpy(field, text, n);
}

}  // namespace

void load_system_names(SystemNames& names) {
  names = SystemNames();
  pc::Stream* list = open_shared_file(kSystemListPath, "rb");
  if (list == nullptr) return;
  SystemListHeader header;
  if (read_system_list_header(list, header)) {
    // The smaller count wins and is then forced into 0 to kMaxSystems, the size of the arrays: 4
    // and 6 give 4, 4 and -1 give 0.
    const int count = std::clamp<int>(std::min<int>(tool_system_count, header.system_count), 0, kMaxSystems);
    for (int p = 1; p <= count; ++p) {
      SystemEntry entry;
      if (!read_system_entry(list, p, entry)) break;
      std::memcpy(names.text[p - 1], entry.name, kNameFieldSize);
      names.text[p - 1][kNameFieldSize - 1] = '\0';
      // The items point into this same object, so it is filled in place; the items of a copy would
      // still point into the original's text.
      names.items[p - 1] = names.text[p - 1];
      names.count = p;
    }
  }
  pc::fclose(list);
}

void states_from_allowed(const AccountEntry& account, int count, std::int16_t* states) {
  for (int i = 0; i < count; ++i) states[i] = 0;
  // Words 3, 1, 0 with a count of 4 give the states 1, 0, 1, 0.
  for (int k = 0; k < kAllowedSystemsCount && account.allowed_systems[k] != 0; ++k) {
    const int p = account.allowed_systems[k];
    if (p >= 1 && p <= count) states[p - 1] = 1;
  }
}

void allowed_from_states(const std::int16_t* states, int count, AccountEntry& account) {
  int k = 0;
  for (int i = 0; i < count && i < kMaxSystems; ++i)
    if (states[i] == 1) account.allowed_systems[k++] = static_cast<std::int16_t>(i + 1);
  while (k < kAllowedSystemsCount) account.allowed_systems[k++] = 0;
}

AccountEntry make_account(const char* name, const char* password, const std::int16_t* states, int count) {
  AccountEntry account;
  put_field(account.name, name);
  put_field(account.password, password);
  toggle_account_passwords(account);
  allowed_from_states(states, count, account);
  return account;
}

int account_name_refused(pc::Stream* accounts, const char* name, int except) {
  if (name == nullptr || name[0] == '\0') return 1;
  const int n = account_count(accounts);
  for (int k = 1; k <= n; ++k) {
    // Lets an existing account keep its own name; with 0 nothing is skipped, as records count from
    // 1.
    if (k == except) continue;
    AccountEntry account;
    // A record that cannot be read counts as no match. Upper and lower case differ here.
    if (read_account(accounts, k, account) && std::strcmp(account.name, name) == 0) return 1;
  }
  return 0;
}

void take_field_text(const TextField& field, char (&out)[kNameFieldSize]) {
  char text[TextField::kTextSize] = {};
  field.get_text(text);
  put_field(out, text);
}

void report_unequal_passwords() { message_box("输入失败", "密码和确认密码输入不相等!!!", 1, 14, 9); }
void report_name_refused() { message_box("操作失败", "帐号已存在或为空", 1, 14, 9); }
void report_no_account_file() { message_box("操作失败", "帐号文件无法打开", 1, 14, 9); }
void report_write_failed() { message_box("操作失败", "磁盘写入失败,帐号未保存", 1, 14, 9); }
