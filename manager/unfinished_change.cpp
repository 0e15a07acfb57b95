#include "manager/unfinished_change.h"

#include <cstring>

#include "common/account_file.h"
#include "common/shared_file.h"
#include "common/system_list.h"
#include "manager/system_files.h"
#include "manager/system_removal.h"

namespace {

bool present(const char* path) {
  unsigned attr = 0;
  return pc::_dos_getfileattr(path, &attr) == 0;
}

// Writes bytes over the start of an existing file in one write.
bool write_over(const char* path, const std::uint8_t* bytes, unsigned len) {
  pc::Stream* s = open_shared_file(path, "r+b");
  if (s == nullptr) return false;
  const bool written = write_at(s, 0, bytes, len) != 0;
  return pc::fclose(s) == 0 && written;
}

long file_size(const char* path) {
  pc::Stream* s = open_shared_file(path, "rb");
  if (s == nullptr) return -1;
  const long size = stream_size(s);
  pc::fclose(s);
  return size;
}

// user2, complete before the removal marked itself, takes the place of user.
// A removal keeps every whole record, so a user2 of another size is no copy
// of this removal's and is left alone.
bool take_account_copy() {
  if (!present(kAccountCopyPath)) return true;
  if (present(kAccountPath)) {
    const long whole = file_size(kAccountPath) / kAccountEntrySize * kAccountEntrySize;
    if (file_size(kAccountCopyPath) != whole) return true;
    pc::_dos_setfileattr(kAccountPath, 0);
    if (pc::unlink(kAccountPath) != 0) return false;
  }
  return recover_account_file() == 1;
}

bool leave_countdown(const SystemEntry& mark) {
  const auto action = static_cast<CountdownAction>(static_cast<std::uint8_t>(mark.name[0]));
  std::uint8_t bytes[kAutoBootSettingSize];
  std::memcpy(bytes, mark.name + 1, sizeof bytes);
  if (action == CountdownAction::Write) return !present(kAutoBootPath) || write_over(kAutoBootPath, bytes, sizeof bytes);
  if (action != CountdownAction::Delete || !present(kAutoBootPath)) return true;
  pc::_dos_setfileattr(kAutoBootPath, 0);
  pc::unlink(kAutoBootPath);
  if (!present(kAutoBootPath)) return true;
  // A countdown that names no position starts nothing.
  AutoBootSetting none;
  unpack_auto_boot_setting(bytes, none);
  none.system_position = 0;
  pack_auto_boot_setting(none, bytes);
  return write_over(kAutoBootPath, bytes, sizeof bytes);
}

// The mark rewritten as one that stands for files alone: what a removal left
// of the accounts and the countdown is done.
void plain_mark(int count, SystemEntry mark) {
  pc::Stream* list = open_shared_file(kSystemListPath, "r+b");
  if (list == nullptr) return;
  std::memset(mark.name, 0, sizeof mark.name);
  mark.is_public = 0;
  write_system_entry(list, count + 1, mark);
  pc::fclose(list);
}

}  // namespace

void put_countdown_action(SystemEntry& mark, CountdownAction action, const AutoBootSetting& setting) {
  std::memset(mark.name, 0, sizeof mark.name);
  mark.name[0] = static_cast<char>(action);
  std::uint8_t bytes[kAutoBootSettingSize];
  pack_auto_boot_setting(setting, bytes);
  std::memcpy(mark.name + 1, bytes, sizeof bytes);
}

int read_change_mark(pc::Stream* list, const SystemListHeader& header, SystemEntry& mark) {
  const int position = header.system_count + 1;
  if (header.system_count < 0 || position > kMaxSystems) return 0;
  if (stream_size(list) < system_entry_offset(position) + kSystemEntrySize) return 0;
  return read_system_entry(list, position, mark);
}

void cut_list_after(int count) {
  const int h = pc::dos_open(kSystemListPath, pc::O_RDWR);
  if (h < 0) return;
  // DOS sets the end of a file where a write of nothing happens.
  const long length = system_entry_offset(count + 1);
  if (pc::dos_lseek(h, length, 0) == length) pc::dos_write(h, "", 0);
  pc::dos_close(h);
}

int finish_change(const SystemEntry& mark, unsigned listed, int current_system, int count) {
  if (mark.is_public == kRemovalMark && (!take_account_copy() || !leave_countdown(mark))) return 0;
  const int number = mark.number;
  if (is_system_number(number) && (listed & (1u << number)) == 0 && number != current_system &&
      !delete_system_files(number)) {
    if (mark.is_public == kRemovalMark) plain_mark(count, mark);
    return 0;
  }
  cut_list_after(count);
  return 1;
}

void finish_unfinished_change() {
  pc::Stream* list = open_shared_file(kSystemListPath, "rb");
  if (list == nullptr) return;
  SystemListHeader header;
  SystemEntry mark;
  unsigned listed = 0;
  int marked_position = 0;
  bool marked = read_system_list_header(list, header) && read_change_mark(list, header, mark);
  for (int p = 1; marked && p <= header.system_count; ++p) {
    SystemEntry entry;
    marked = read_system_entry(list, p, entry) != 0;
    if (marked && is_system_number(entry.number)) listed |= 1u << entry.number;
    if (marked && entry.number == mark.number && marked_position == 0) marked_position = p;
  }
  pc::fclose(list);
  if (!marked) return;
  // A removal cut off before the list was rewritten is taken up where it
  // stopped.
  if (mark.is_public == kRemovalMark && marked_position != 0)
    resume_removal(mark, marked_position);
  else
    finish_change(mark, listed, header.current_system, header.system_count);
}
