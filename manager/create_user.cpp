/*
 * Runs the dialog for a new account and appends the result to the account file.
 * show_create_user_dialog passes one Entry round a loop: run_dialog fills it, store_new_account
 * checks it and writes the record, and a refused input goes back into the next dialog. The file is
 * not held open while the dialog is up, so the record count is taken once before the loop and
 * again when storing, on the stream that is written to.
 */
#include "manager/create_user.h"

#include <cstring>

#include "common/account_file.h"
#include "common/records.h"
#include "manager/account_form.h"
#include "manager/function_menu.h"
#include "manager/tool_dialog.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/check_group.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/dialog.h"
#include "toolkit/windows/message_box.h"

namespace {

void report_full() { message_box("操作失败", "帐号已有100个,不能再创建", 1, 14, 9); }

// What the dialog shows when it opens, and what was entered when it ended.
struct Entry {
  char name[kNameFieldSize] = {};
  char password[kNameFieldSize] = {};
  char confirm[kNameFieldSize] = {};
  std::int16_t states[kMaxSystems] = {};
};

void make_password_field(TextField& field, const TextFieldDesc& desc, const char* kept) {
  create_password_field(field, desc);
  if (kept[0] != '\0') field.set_text(kept);
}

// One run of the dialog; true after OK, with `entry` holding the input.
bool run_dialog(SystemNames& systems, Entry& entry) {
  // The dialog and its controls are built anew in each run; whatever has to survive until the next
  // one is kept in entry.
  Dialog dialog;
  TextField name_field;
  TextField password_field;
  TextField confirm_field;
  CheckGroup group;
  // A dialog that does not open looks like a cancel to the caller, so the loop ends.
  if (!open_tool_dialog(dialog, "创 建 用 户", -180, -150, 180, 150)) return false;
  const TextFieldDesc name_desc{10, 40, kNameFieldSize, 0, "帐  号:", 0, 0, entry.name};
  name_field.create(&name_desc);
  name_field.set_focus(1);
  dialog.add_control(&name_field);
  const TextFieldDesc password_desc{10, 75, kNameFieldSize, 0, "密  码:", 0, 0, ""};
  make_password_field(password_field, password_desc, entry.password);
  dialog.add_control(&password_field);
  const TextFieldDesc confirm_desc{10, 110, kNameFieldSize, 0, "确认密码:", 0, 0, ""};
  make_password_field(confirm_field, confirm_desc, entry.confirm);
  dialog.add_control(&confirm_field);
  const ItemGroupDesc group_desc{230, 40, 10, static_cast<std::uint16_t>(systems.count), 0, 0, "可用系统",
                                 systems.items};
  group.set_fill_colour(7);
  group.set_states(static_cast<std::uint16_t>(systems.count), entry.states);
  group.create(&group_desc);
  dialog.add_control(&group);
  dialog.add_ok(10, 230);
  dialog.add_cancel(120, 230);
  mouse_show();
  dialog.run();
  const bool ok = dialog.result() == 1;
  // Texts and marks are read before the dialog is closed. After a cancel, entry keeps its earlier
  // content.
  if (ok) {
    take_field_text(name_field, entry.name);
    take_field_text(password_field, entry.password);
    take_field_text(confirm_field, entry.confirm);
    group.get_states(entry.states);
  }
  dialog.close();
  return ok;
}

// The number of whole records, or -1 when the account file does not open.
int current_account_count() {
  pc::Stream* accounts = open_account_file("rb");
  if (accounts == nullptr) return -1;
  const int n = account_count(accounts);
  pc::fclose(accounts);
  return n;
}

}  // namespace

StoreOutcome store_new_account(const char* name, const char* password, const char* confirm,
                               const std::int16_t* states, int count) {
  if (std::strcmp(password, confirm) != 0) {
    report_unequal_passwords();
    return StoreOutcome::Refused;
  }
  pc::Stream* accounts = open_account_file("r+b");
  if (accounts == nullptr) {
    report_no_account_file();
    return StoreOutcome::Failed;
  }
  const int n = account_count(accounts);
  // With 99 records the new one becomes number 100; with 100 nothing is written.
  if (n >= kMaxAccounts) {
    pc::fclose(accounts);
    report_full();
    return StoreOutcome::Failed;
  }
  // The 0 exempts no record: a new account has none of its own to pass over.
  if (account_name_refused(accounts, name, 0)) {
    pc::fclose(accounts);
    report_name_refused();
    return StoreOutcome::Refused;
  }
  // Written at the end of the whole records, over a partial one if any.
  const AccountEntry account = make_account(name, password, states, count);
  const bool written = write_account(accounts, n + 1, account) == 1;
  // fclose stands first in the condition so that the stream is closed even after a failed write.
  // Its result counts too, since buffered bytes may reach the disk only at closing.
  if (pc::fclose(accounts) != 0 || !written) {
    report_write_failed();
    return StoreOutcome::Failed;
  }
  return StoreOutcome::Stored;
}

void show_create_user_dialog() {
  mouse_set_pos(400, 300);
  // An empty file gives 0 and goes on to the dialog; only -1 means that it did not open.
  const int n = current_account_count();
  if (n < 0) {
    report_no_account_file();
    return;
  }
  if (n >= kMaxAccounts) {
    report_full();
    return;
  }
  SystemNames systems;
  load_system_names(systems);
  Entry entry;
  for (;;) {
    if (!run_dialog(systems, entry)) break;
    const StoreOutcome outcome =
        store_new_account(entry.name, entry.password, entry.confirm, entry.states, systems.count);
    if (outcome == StoreOutcome::Stored) message_box("提 示", "用户创建成功", 1, 14, 9);
    // Stored and Failed both end the loop, as a cancel does above; only Refused gives the user
    // another try.
    if (outcome != StoreOutcome::Refused) break;
    // Back to the dialog; unequal passwords are typed anew.
    if (std::strcmp(entry.password, entry.confirm) != 0) {
      std::memset(entry.password, 0, sizeof entry.password);
      std::memset(entry.confirm, 0, sizeof entry.confirm);
    }
    mouse_set_pos(400, 300);
  }
  entry = Entry();
}
