#include "manager/system_removal.h"

#include <cstring>
#include <vector>

#include "common/account_file.h"
#include "common/auto_boot.h"
#include "common/shared_file.h"
#include "common/system_list.h"
#include "manager/system_files.h"
#include "manager/unfinished_change.h"
#include "platform/dos.h"

namespace {

constexpr long kAllowedOffset = 20;  // allowed_systems in an account record

bool write_file_at_start(const char* path, const std::vector<std::uint8_t>& bytes) {
  pc::Stream* s = open_shared_file(path, "r+b");
  if (s == nullptr) return false;
  const bool written = write_at(s, 0, bytes.data(), static_cast<unsigned>(bytes.size())) != 0;
  return pc::fclose(s) == 0 && written;
}

bool read_whole(pc::Stream* s, long size, std::vector<std::uint8_t>& out) {
  out.assign(static_cast<std::size_t>(size), 0);
  return size == 0 || read_at(s, 0, out.data(), static_cast<unsigned>(size));
}

void append_entry(std::vector<std::uint8_t>& image, const SystemEntry& entry) {
  std::uint8_t bytes[kSystemEntrySize];
  pack_system_entry(entry, bytes);
  image.insert(image.end(), bytes, bytes + sizeof bytes);
}

bool present(const char* path) {
  unsigned attr = 0;
  return pc::_dos_getfileattr(path, &attr) == 0;
}

// user2 := every record of user with the removed position dropped from its
// allowed systems (names and passwords keep their bytes), checked complete;
// with no account file, no user2 is left. False when it cannot be written.
bool write_account_copy(int removed, int count) {
  pc::_dos_setfileattr(kAccountCopyPath, 0);
  pc::Stream* s = open_account_file("rb");
  if (s == nullptr) {
    pc::unlink(kAccountCopyPath);
    return !present(kAccountCopyPath);
  }
  const int records = account_count(s);
  std::vector<std::uint8_t> image;
  const bool read = read_whole(s, static_cast<long>(records) * kAccountEntrySize, image);
  pc::fclose(s);
  if (!read) return false;
  for (int k = 0; k < records; ++k) {
    std::uint8_t* record = image.data() + static_cast<long>(k) * kAccountEntrySize;
    std::uint8_t bytes[kAccountEntrySize];
    std::memcpy(bytes, record, sizeof bytes);
    AccountEntry account;
    unpack_account_entry(bytes, account);
    drop_allowed_position(account, removed, count);
    for (int w = 0; w < kAllowedSystemsCount; ++w) {
      const auto v = static_cast<std::uint16_t>(account.allowed_systems[w]);
      record[kAllowedOffset + 2 * w] = static_cast<std::uint8_t>(v & 0xFF);
      record[kAllowedOffset + 2 * w + 1] = static_cast<std::uint8_t>(v >> 8);
    }
  }
  pc::Stream* copy = pc::fopen(kAccountCopyPath, "wb");
  if (copy == nullptr) return false;
  bool whole = image.empty() || pc::fwrite(image.data(), 1, image.size(), copy) == image.size();
  if (pc::fclose(copy) != 0) whole = false;
  pc::Stream* check = whole ? pc::fopen(kAccountCopyPath, "rb") : nullptr;
  whole = check != nullptr && stream_size(check) == static_cast<long>(image.size());
  if (check != nullptr) pc::fclose(check);
  return whole;
}

}  // namespace

void drop_allowed_position(AccountEntry& account, int removed, int count) {
  int length = 0;
  while (length < kAllowedSystemsCount && account.allowed_systems[length] != 0) ++length;
  int kept = 0;
  for (int k = 0; k < length; ++k) {
    const int w = account.allowed_systems[k];
    if (w == removed) continue;
    account.allowed_systems[kept++] = static_cast<std::int16_t>(w > removed && w <= count ? w - 1 : w);
  }
  if (kept < length) account.allowed_systems[kept] = 0;
}

void drop_pending_position(SystemListHeader& header, int removed) {
  PendingSetup pending[kPendingSetupSize];
  const int n = pending_setups(header, pending);
  for (int i = 0; i < n; ++i) {
    if (pending[i].position != removed) continue;
    char* field = header.pending_setup;
    std::memmove(field + pending[i].index, field + pending[i].index + 1,
                 static_cast<std::size_t>(kPendingSetupSize - pending[i].index - 1));
    field[kPendingSetupSize - 1] = '\0';
    return;
  }
}

RemovalResult remove_system(int position) {
  pc::Stream* list = open_shared_file(kSystemListPath, "r+b");
  SystemListHeader header;
  if (list == nullptr || !read_system_list_header(list, header)) {
    if (list != nullptr) pc::fclose(list);
    return RemovalResult::ListUnreadable;
  }
  const int count = header.system_count;
  std::vector<SystemEntry> entries;
  for (int p = 1; p <= count; ++p) {
    SystemEntry e;
    if (!read_system_entry(list, p, e)) break;
    entries.push_back(e);
  }
  const long list_size = system_entry_offset(count + 1);
  std::vector<std::uint8_t> old_list;
  const bool list_read = stream_size(list) >= list_size && read_whole(list, list_size, old_list);
  pc::fclose(list);
  if (!list_read || static_cast<int>(entries.size()) != count) return RemovalResult::ListUnreadable;
  if (position < 1 || position > count) return RemovalResult::NoSuchSystem;
  if (count <= 1) return RemovalResult::LastSystem;
  const SystemEntry removed = entries[static_cast<std::size_t>(position - 1)];
  if (removed.number == header.current_system) return RemovalResult::LiveSystem;

  // The countdown: one on the removed system goes, one on a later position
  // moves up with it.
  AutoBootSetting setting;
  SystemEntry mark = removed;
  mark.is_public = kRemovalMark;
  put_countdown_action(mark, CountdownAction::Keep, setting);
  if (read_auto_boot_setting(setting)) {
    if (setting.system_position == position) {
      put_countdown_action(mark, CountdownAction::Delete, setting);
    } else if (setting.system_position > position && setting.system_position <= count) {
      setting.system_position = static_cast<std::int16_t>(setting.system_position - 1);
      put_countdown_action(mark, CountdownAction::Write, setting);
    }
  }

  // The new list: the header, every record but the removed one, then the
  // mark of the removal, as long as the list was.
  SystemListHeader new_header = header;
  drop_pending_position(new_header, position);
  new_header.system_count = static_cast<std::int16_t>(count - 1);
  std::vector<std::uint8_t> list_image(kSystemListHeaderSize);
  {
    std::uint8_t bytes[kSystemListHeaderSize];
    pack_system_list_header(new_header, bytes);
    std::memcpy(list_image.data(), bytes, sizeof bytes);
  }
  unsigned listed = 0;
  for (int p = 1; p <= count; ++p) {
    if (p == position) continue;
    const SystemEntry& e = entries[static_cast<std::size_t>(p - 1)];
    if (is_system_number(e.number)) listed |= 1u << e.number;
    append_entry(list_image, e);
  }
  append_entry(list_image, mark);

  // The accounts with the position dropped, complete in user2 before the
  // list changes.
  if (!write_account_copy(position, count)) {
    pc::_dos_setfileattr(kAccountCopyPath, 0);
    pc::unlink(kAccountCopyPath);
    return RemovalResult::WriteFailed;
  }
  if (!write_file_at_start(kSystemListPath, list_image)) {
    write_file_at_start(kSystemListPath, old_list);
    pc::unlink(kAccountCopyPath);
    return RemovalResult::WriteFailed;
  }
  // From here on the mark lets the next run finish what this one began. The
  // files go last: a record without its files would be a system that cannot
  // start.
  return finish_change(mark, listed, header.current_system, count - 1) ? RemovalResult::Removed
                                                                        : RemovalResult::FilesLeft;
}
