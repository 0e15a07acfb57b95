#include "setup/admin_account.h"

#include <cstring>

#include "common/routines.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "setup/product_copy.h"
#include "setup/whole_files.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/dialog.h"
#include "toolkit/windows/message_box.h"

TextField admin_name_field;
TextField admin_password_field;
TextField admin_confirm_field;

namespace {

// Copies text into a field of size bytes, NUL-terminated, zeros after it.
void copy_field(char* field, std::size_t size, const char* text) {
  // Zeroing the whole field first keeps leftover bytes out of the packed records. Text is cut at
  // size - 1 bytes, so the last byte stays zero.
  std::memset(field, 0, size);
  std::memcpy(field, text, strnlen(text, size - 1));
}

// Writes a new data file whole under the scratch name, then gives it its
// name: a cut leaves the file there whole or not at all.
int write_data_file(const char* path, const std::uint8_t* bytes, unsigned len) {
  return write_scratch_file(bytes, len) && move_scratch_file(path) ? 1 : 0;
}

[[noreturn]] void refuse(const char* title, const char* text) {
  message_box(title, text, 1, 14, 9);
  quit_to_dos();
}

}  // namespace

void first_system_list(SystemListHeader& header, SystemEntry& entry) {
  header = SystemListHeader{};
  header.current_system = 0;
  header.system_count = 1;
  copy_field(header.background_path, sizeof header.background_path, "C:\\KOBATRE\\VUD.BMP");
  entry = SystemEntry{};
  copy_field(entry.name, sizeof entry.name, "WINDOWS98");
  entry.number = 1;
  entry.is_public = 1;
}

void administrator_record(const char* name, const char* password, AccountEntry& account) {
  account = AccountEntry{};
  copy_field(account.name, sizeof account.name, name);
  copy_field(account.password, sizeof account.password, password);
  toggle_account_passwords(account);  // the file holds the stored form only
}

int write_first_system_list() {
  SystemListHeader header;
  SystemEntry entry;
  first_system_list(header, entry);
  std::uint8_t header_bytes[kSystemListHeaderSize];
  std::uint8_t entry_bytes[kSystemEntrySize];
  pack_system_list_header(header, header_bytes);
  pack_system_entry(entry, entry_bytes);
  std::uint8_t list[kSystemListHeaderSize + kSystemEntrySize];
  std::memcpy(list, header_bytes, sizeof header_bytes);
  std::memcpy(list + sizeof header_bytes, entry_bytes, sizeof entry_bytes);
  return write_data_file(kSystemListPath, list, sizeof list);
}

void write_account_and_system_list() {
  char name[kNameFieldSize] = {};
  char password[kNameFieldSize] = {};
  admin_name_field.get_text(name);
  admin_password_field.get_text(password);
  AccountEntry admin;
  administrator_record(name, password, admin);
  std::memset(password, 0, sizeof password);
  std::uint8_t account_bytes[kAccountEntrySize];
  pack_account_entry(admin, account_bytes);

  // The account first: a cut between the two leaves an installation whose
  // repair writes the first system list, which it knows without asking.
  if (write_data_file(kAccountPath, account_bytes, sizeof account_bytes)) write_first_system_list();
}

void ask_admin_account() {
  mouse_hide();
  const std::int16_t cx = static_cast<std::int16_t>(pc::getmaxx() / 2);
  const std::int16_t cy = static_cast<std::int16_t>(pc::getmaxy() / 2);
  Dialog dialog;
  dialog.set_colours(0, 1, 14);
  dialog.open("请自定义管理员个人信息", static_cast<std::int16_t>(cx - 150), static_cast<std::int16_t>(cy - 100),
              static_cast<std::int16_t>(cx + 150), static_cast<std::int16_t>(cy + 170), 1);
  dialog.set_draggable(0);

  const TextFieldDesc name_desc{50, 50, 10, 0, "帐  号:", 0, 0, ""};
  admin_name_field.create(&name_desc);
  admin_name_field.set_focus(1);
  dialog.add_control(&admin_name_field);

  const TextFieldDesc password_desc{50, 100, 10, 0, "密  码:", 0, 0, ""};
  admin_password_field.create(&password_desc);
  admin_password_field.allow_ime(0);
  admin_password_field.set_password();
  dialog.add_control(&admin_password_field);

  const TextFieldDesc confirm_desc{50, 150, 10, 0, "确认密码:", 0, 0, ""};
  admin_confirm_field.create(&confirm_desc);
  admin_confirm_field.allow_ime(0);
  admin_confirm_field.set_password();
  dialog.add_control(&admin_confirm_field);

  dialog.add_ok(30, 205);
  dialog.add_cancel(176, 205);
  mouse_show();
  dialog.run();
  if (dialog.result() != 1) quit_to_dos();

  char name[kNameFieldSize] = {};
  char password[kNameFieldSize] = {};
  char confirmation[kNameFieldSize] = {};
  admin_name_field.get_text(name);
  admin_password_field.get_text(password);
  admin_confirm_field.get_text(confirmation);
  const bool equal = std::strcmp(password, confirmation) == 0;
  std::memset(password, 0, sizeof password);
  std::memset(confirmation, 0, sizeof confirmation);
  if (!equal) refuse("输入失败", "密码和确认密码输入不相等!!!");
  if (name[0] == '\0') refuse("警 告", "帐号不能为空");

  // The dialog's run has closed it and put back the screen under it; the
  // fields stay readable.
  mouse_hide();
  mouse_shutdown();
  // The data files come last: their presence marks an installation, which
  // the next start of the installer repairs instead of installing afresh.
  copy_product_and_snapshot_system();
  write_account_and_system_list();
}
