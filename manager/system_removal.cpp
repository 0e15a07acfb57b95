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

// Opening with "r+b" keeps the old length, so an image shorter than the file leaves old bytes
// behind it; cut_file removes those for win_str. The close counts towards success because buffered
// bytes may reach the disk only then.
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

// Changes the allowed-systems list of every record of an image of user in
// place; names and passwords keep their bytes.
template <class Change>
void for_each_allowed_list(std::vector<std::uint8_t>& image, Change change) {
  for (std::size_t at = 0; at + kAccountEntrySize <= image.size(); at += kAccountEntrySize) {
    std::uint8_t* record = image.data() + at;
    std::uint8_t bytes[kAccountEntrySize];
    std::memcpy(bytes, record, sizeof bytes);
    AccountEntry account;
    unpack_account_entry(bytes, account);
    change(account);
    for (int w = 0; w < kAllowedSystemsCount; ++w) {
      const auto v = static_cast<std::uint16_t>(account.allowed_systems[w]);
      record[kAllowedOffset + 2 * w] = static_cast<std::uint8_t>(v & 0xFF);
      record[kAllowedOffset + 2 * w + 1] = static_cast<std::uint8_t>(v >> 8);
    }
  }
}

// user2 := every record of user with the removed position dropped from its
// allowed systems, checked complete; with no account file, no user2 is left.
// False when it cannot be written.
bool write_account_copy(int removed, int count) {
  pc::_dos_setfileattr(kAccountCopyPath, 0);
  pc::Stream* s = open_account_file("rb");
  if (s == nullptr) {
    pc::unlink(kAccountCopyPath);
    return !present(kAccountCopyPath);
  }
  std::vector<std::uint8_t> image;
  const bool read = read_whole(s, static_cast<long>(account_count(s)) * kAccountEntrySize, image);
  pc::fclose(s);
  if (!read) return false;
  for_each_allowed_list(image,
                        [removed, count](AccountEntry& account) { drop_allowed_position(account, removed, count); });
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

// Compacts the list in place up to its first 0 word. With {1, 3, 4, 0}, removed 3 and count 4, the
// 1 stays, the 3 is skipped and the 4 becomes 3, giving {1, 3, 0}. Values above count name no
// listed system and are kept unchanged.
void drop_allowed_position(AccountEntry& account, int removed, int count) {
  int length = 0;
  while (length < kAllowedSystemsCount && account.allowed_systems[length] != 0) ++length;
  int kept = 0;
  for (int k = 0; k < length; ++k) {
    const int w = account.allowed_systems[k];
    if (w == removed) continue;
    account.allowed_systems[kept++] = static_cast<std::int16_t>(w > removed && w <= count ? w - 1 : w);
  }
  // A list that fills the whole array has no 0 word; once shortened it needs one, or the stale
  // last value would still count.
  if (kept < length) account.allowed_systems[kept] = 0;
}

// The positions come from pending_setups, so the header must still hold the old system_count when
// this is called.
void drop_pending_position(SystemListHeader& header, int removed) {
  PendingSetup pending[kPendingSetupSize];
  const int n = pending_setups(header, pending);
  for (int i = 0; i < n; ++i) {
    if (pending[i].position != removed) continue;
    char* field = header.pending_setup;
    // Closes the gap left by the dropped digit: with "357" and index 1, the 7 and the bytes behind
    // it move one place left, giving "37".
    std::memmove(field + pending[i].index, field + pending[i].index + 1,
                 static_cast<std::size_t>(kPendingSetupSize - pending[i].index - 1));
    field[kPendingSetupSize - 1] = '\0';
    return;
  }
}

namespace {

// What a removal writes, worked out from the files before it changes any.
struct RemovalPlan {
  int count = 0;
  int position = 0;
  int current_system = 0;
  SystemEntry mark;                  // the removed entry, marked
  unsigned listed = 0;               // the numbers of the entries left
  std::vector<std::uint8_t> list;    // win_str afterwards, the mark after its records
  std::vector<std::uint8_t> safe;    // user meanwhile: only positions before the removed one
  std::vector<std::uint8_t> accounts_before;
  bool countdown_held = false;       // delay names the removed position or a later one
  std::vector<std::uint8_t> countdown_before;
};

RemovalResult plan_removal(int position, const SystemEntry* resumed, RemovalPlan& plan) {
  pc::Stream* list = open_shared_file(kSystemListPath, "rb");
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
  const bool list_read = stream_size(list) >= system_entry_offset(count + 1);
  pc::fclose(list);
  if (!list_read || static_cast<int>(entries.size()) != count) return RemovalResult::ListUnreadable;
  if (position < 1 || position > count) return RemovalResult::NoSuchSystem;
  if (count <= 1) return RemovalResult::LastSystem;
  const SystemEntry removed = entries[static_cast<std::size_t>(position - 1)];
  if (removed.number == header.current_system) return RemovalResult::LiveSystem;
  plan.count = count;
  plan.position = position;
  plan.current_system = header.current_system;

  // The countdown: one on the removed system goes, one on a later position
  // moves up with it. A removal taken up again keeps what its mark says, as
  // the countdown may be held by then.
  AutoBootSetting setting;
  const bool has_countdown = read_auto_boot_setting(setting) != 0;
  plan.countdown_held = has_countdown && setting.system_position >= position && setting.system_position <= count;
  if (has_countdown) {
    std::uint8_t bytes[kAutoBootSettingSize];
    pack_auto_boot_setting(setting, bytes);
    plan.countdown_before.assign(bytes, bytes + sizeof bytes);
  }
  plan.mark = removed;
  plan.mark.is_public = kRemovalMark;
  if (resumed != nullptr) {
    std::memcpy(plan.mark.name, resumed->name, sizeof plan.mark.name);
  } else {
    put_countdown_action(plan.mark, CountdownAction::Keep, setting);
    if (has_countdown && setting.system_position == position) {
      put_countdown_action(plan.mark, CountdownAction::Delete, setting);
    } else if (has_countdown && setting.system_position > position && setting.system_position <= count) {
      setting.system_position = static_cast<std::int16_t>(setting.system_position - 1);
      put_countdown_action(plan.mark, CountdownAction::Write, setting);
    }
  }

  // The new list: the header, every record but the removed one, then the
  // mark, as long as the list was.
  SystemListHeader new_header = header;
  drop_pending_position(new_header, position);
  new_header.system_count = static_cast<std::int16_t>(count - 1);
  plan.list.assign(kSystemListHeaderSize, 0);
  std::uint8_t header_bytes[kSystemListHeaderSize];
  pack_system_list_header(new_header, header_bytes);
  std::memcpy(plan.list.data(), header_bytes, sizeof header_bytes);
  for (int p = 1; p <= count; ++p) {
    if (p == position) continue;
    const SystemEntry& e = entries[static_cast<std::size_t>(p - 1)];
    if (is_system_number(e.number)) plan.listed |= 1u << e.number;
    append_entry(plan.list, e);
  }
  append_entry(plan.list, plan.mark);

  // The accounts meanwhile: a position before the removed one names the
  // same system in the old list and in the new one, a later one does not.
  pc::Stream* s = open_account_file("rb");
  if (s != nullptr) {
    const bool read = read_whole(s, static_cast<long>(account_count(s)) * kAccountEntrySize, plan.accounts_before);
    pc::fclose(s);
    if (!read) return RemovalResult::WriteFailed;
  }
  plan.safe = plan.accounts_before;
  for_each_allowed_list(plan.safe, [position](AccountEntry& account) {
    int k = 0;
    while (k < kAllowedSystemsCount && account.allowed_systems[k] >= 1 && account.allowed_systems[k] < position)
      ++k;
    if (k < kAllowedSystemsCount) account.allowed_systems[k] = 0;
  });
  return RemovalResult::Removed;
}

// Writes the bytes over a file when it has any; false when they could not be.
bool write_if_any(const char* path, const std::vector<std::uint8_t>& bytes) {
  return bytes.empty() || write_file_at_start(path, bytes);
}

// From the mark in win_str on: the accounts and the countdown held to what
// is true under both lists, the new list, then what finish_change does.
RemovalResult carry_out(const RemovalPlan& plan) {
  std::vector<std::uint8_t> held;
  if (plan.countdown_held) {
    std::uint8_t bytes[kAutoBootSettingSize];
    std::memcpy(bytes, plan.countdown_before.data(), sizeof bytes);
    AutoBootSetting none;
    unpack_auto_boot_setting(bytes, none);
    none.system_position = 0;  // starts nothing
    pack_auto_boot_setting(none, bytes);
    held.assign(bytes, bytes + sizeof bytes);
  }
  if (!write_if_any(kAccountPath, plan.safe) || !write_if_any(kAutoBootPath, held) ||
      !write_file_at_start(kSystemListPath, plan.list)) {
    // Nothing is lost: put back what was held and take the mark away; when
    // that fails too, the mark stays and the next run finishes the removal.
    if (write_if_any(kAccountPath, plan.accounts_before) &&
        (!plan.countdown_held || write_if_any(kAutoBootPath, plan.countdown_before))) {
      cut_list_after(plan.count);
      pc::_dos_setfileattr(kAccountCopyPath, 0);
      pc::unlink(kAccountCopyPath);
    }
    return RemovalResult::WriteFailed;
  }
  // The files go last: a record without its files would be a system that
  // cannot start.
  return finish_change(plan.mark, plan.listed, plan.current_system, plan.count - 1) ? RemovalResult::Removed
                                                                                    : RemovalResult::FilesLeft;
}

}  // namespace

RemovalResult remove_system(int position) {
  RemovalPlan plan;
  const RemovalResult planned = plan_removal(position, nullptr, plan);
  if (planned != RemovalResult::Removed) return planned;
  // The accounts with the position dropped, complete in user2 before
  // anything else changes; then the mark, after the records of the list as
  // it still is.
  bool marked = write_account_copy(position, plan.count);
  if (marked) {
    pc::Stream* list = open_shared_file(kSystemListPath, "r+b");
    marked = list != nullptr && write_system_entry(list, plan.count + 1, plan.mark) != 0;
    if (list != nullptr && pc::fclose(list) != 0) marked = false;
    if (!marked) cut_list_after(plan.count);
  }
  if (!marked) {
    pc::_dos_setfileattr(kAccountCopyPath, 0);
    pc::unlink(kAccountCopyPath);
    return RemovalResult::WriteFailed;
  }
  return carry_out(plan);
}

RemovalResult resume_removal(const SystemEntry& mark, int position) {
  RemovalPlan plan;
  const RemovalResult planned = plan_removal(position, &mark, plan);
  if (planned != RemovalResult::Removed) return planned;
  return carry_out(plan);
}
