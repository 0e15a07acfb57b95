/*
 * Removes one system by building new images of win_str, user and, where needed, delay in memory,
 * then writing them in a fixed order. remove_system reads and checks win_str, closes it, prepares
 * the images through the helpers and keeps the old bytes in Rewrite records. The writes run user,
 * delay, win_str; a failure at one calls put_back for it and for those before it. Steps that
 * cannot be taken back, such as cutting win_str and deleting files, wait until the new list is
 * written.
 */
#include "manager/system_removal.h"

#include <cstring>
#include <vector>

#include "common/account_file.h"
#include "common/auto_boot.h"
#include "common/shared_file.h"
#include "common/system_list.h"
#include "manager/system_files.h"
#include "platform/dos.h"

namespace {

constexpr long kAllowedOffset = 20;  // allowed_systems in an account record

// The bytes of a file before it was rewritten, to put back when a later
// step fails.
struct Rewrite {
  const char* path = nullptr;
  std::vector<std::uint8_t> old_bytes;
  bool done = false;
};

// Opening with "r+b" keeps the old length, so an image shorter than the file leaves old bytes
// behind it; cut_file removes those for win_str. The close counts towards success because buffered
// bytes may reach the disk only then.
bool write_file_at_start(const char* path, const std::vector<std::uint8_t>& bytes) {
  pc::Stream* s = open_shared_file(path, "r+b");
  if (s == nullptr) return false;
  const bool written = write_at(s, 0, bytes.data(), static_cast<unsigned>(bytes.size())) != 0;
  return pc::fclose(s) == 0 && written;
}

// Does nothing for a file not marked done, so a failing step can call it for files that were never
// touched.
void put_back(Rewrite& r) {
  if (r.done) write_file_at_start(r.path, r.old_bytes);
  r.done = false;
}

bool read_whole(pc::Stream* s, long size, std::vector<std::uint8_t>& out) {
  out.assign(static_cast<std::size_t>(size), 0);
  return size == 0 || read_at(s, 0, out.data(), static_cast<unsigned>(size));
}

// Cuts a file at a length: DOS sets the end of a file where a write of
// nothing happens.
void cut_file(const char* path, long length) {
  const int h = pc::dos_open(path, pc::O_RDWR);
  if (h < 0) return;
  // Without the check on the seek, a failed one would let the empty write set the end of the file
  // at the wrong place.
  if (pc::dos_lseek(h, length, 0) == length) pc::dos_write(h, "", 0);
  pc::dos_close(h);
}

// The account file with every allowed-systems list changed for the removal;
// false when the file is there but cannot be read.
bool rewrite_accounts(int removed, int count, Rewrite& accounts, std::vector<std::uint8_t>& image) {
  pc::Stream* s = open_account_file("rb");
  // Both images stay empty here, so remove_system finds them equal and writes no account file.
  if (s == nullptr) return true;  // no account names a system
  const int records = account_count(s);
  const long size = static_cast<long>(records) * kAccountEntrySize;
  const bool read = read_whole(s, size, accounts.old_bytes);
  pc::fclose(s);
  if (!read) return false;
  image = accounts.old_bytes;
  for (int k = 0; k < records; ++k) {
    std::uint8_t* record = image.data() + static_cast<long>(k) * kAccountEntrySize;
    std::uint8_t bytes[kAccountEntrySize];
    std::memcpy(bytes, record, sizeof bytes);
    AccountEntry account;
    unpack_account_entry(bytes, account);
    drop_allowed_position(account, removed, count);
    // Only the words change: names and passwords keep their bytes.
    for (int w = 0; w < kAllowedSystemsCount; ++w) {
      // The word is stored low byte first: 258 (0x0102) becomes the bytes 2 and 1.
      const auto v = static_cast<std::uint16_t>(account.allowed_systems[w]);
      record[kAllowedOffset + 2 * w] = static_cast<std::uint8_t>(v & 0xFF);
      record[kAllowedOffset + 2 * w + 1] = static_cast<std::uint8_t>(v >> 8);
    }
  }
  return true;
}

bool present(const char* path) {
  unsigned attr = 0;
  return pc::_dos_getfileattr(path, &attr) == 0;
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
    // Stopping early leaves fewer entries than count, which the size check after the close turns
    // into ListUnreadable.
    if (!read_system_entry(list, p, e)) break;
    entries.push_back(e);
  }
  Rewrite list_rewrite;
  list_rewrite.path = kSystemListPath;
  // The whole file is kept, not just the parsed records, so that put_back restores it byte for
  // byte.
  const long old_size = stream_size(list);
  const bool list_read = old_size >= kSystemListHeaderSize && read_whole(list, old_size, list_rewrite.old_bytes);
  pc::fclose(list);
  if (!list_read || static_cast<int>(entries.size()) != count) return RemovalResult::ListUnreadable;
  if (position < 1 || position > count) return RemovalResult::NoSuchSystem;
  if (count <= 1) return RemovalResult::LastSystem;
  const SystemEntry removed = entries[static_cast<std::size_t>(position - 1)];
  // The live system is recognised by its number, not by its list position; the two are
  // independent.
  if (removed.number == header.current_system) return RemovalResult::LiveSystem;

  // The new list: the header, then every record but the removed one.
  SystemListHeader new_header = header;
  drop_pending_position(new_header, position);
  new_header.system_count = static_cast<std::int16_t>(count - 1);
  std::vector<std::uint8_t> list_image(kSystemListHeaderSize);
  {
    std::uint8_t bytes[kSystemListHeaderSize];
    pack_system_list_header(new_header, bytes);
    std::memcpy(list_image.data(), bytes, sizeof bytes);
  }
  // Two records may carry the same number. The files then still serve the other record and must
  // stay.
  bool number_shared = false;
  for (int p = 1; p <= count; ++p) {
    if (p == position) continue;
    const SystemEntry& e = entries[static_cast<std::size_t>(p - 1)];
    number_shared = number_shared || e.number == removed.number;
    std::uint8_t bytes[kSystemEntrySize];
    pack_system_entry(e, bytes);
    list_image.insert(list_image.end(), bytes, bytes + sizeof bytes);
  }

  Rewrite accounts;
  accounts.path = kAccountPath;
  std::vector<std::uint8_t> account_image;
  if (!rewrite_accounts(position, count, accounts, account_image)) return RemovalResult::WriteFailed;

  AutoBootSetting setting;
  const bool has_delay = read_auto_boot_setting(setting) != 0;
  const bool delay_names_removed = has_delay && setting.system_position == position;
  Rewrite delay;
  delay.path = kAutoBootPath;
  std::vector<std::uint8_t> delay_image;
  // Only a countdown for a later position needs rewriting: with position 2 removed from 5 systems,
  // a delay for 4 becomes one for 3. The old packed bytes are saved before the change.
  if (has_delay && setting.system_position > position && setting.system_position <= count) {
    std::uint8_t bytes[kAutoBootSettingSize];
    pack_auto_boot_setting(setting, bytes);
    delay.old_bytes.assign(bytes, bytes + sizeof bytes);
    setting.system_position = static_cast<std::int16_t>(setting.system_position - 1);
    pack_auto_boot_setting(setting, bytes);
    delay_image.assign(bytes, bytes + sizeof bytes);
  }

  if (account_image != accounts.old_bytes) {
    if (!write_file_at_start(kAccountPath, account_image)) {
      accounts.done = true;  // a part may have been written
      put_back(accounts);
      return RemovalResult::WriteFailed;
    }
    accounts.done = true;
  }
  if (!delay_image.empty()) {
    // Marked done before the write, so that put_back also repairs a write that stopped halfway.
    delay.done = true;
    if (!write_file_at_start(kAutoBootPath, delay_image)) {
      put_back(delay);
      put_back(accounts);
      return RemovalResult::WriteFailed;
    }
  }
  list_rewrite.done = true;
  if (!write_file_at_start(kSystemListPath, list_image)) {
    put_back(list_rewrite);
    put_back(delay);
    put_back(accounts);
    return RemovalResult::WriteFailed;
  }
  // Until this cut, old bytes still lie behind the new end, but the new system_count no longer
  // covers them.
  cut_file(kSystemListPath, static_cast<long>(list_image.size()));

  if (delay_names_removed) {
    // DOS refuses to delete a read-only file, so the attributes are cleared first.
    pc::_dos_setfileattr(kAutoBootPath, 0);
    pc::unlink(kAutoBootPath);
    if (present(kAutoBootPath)) {
      // A countdown that names no position starts nothing.
      setting.system_position = 0;
      std::uint8_t bytes[kAutoBootSettingSize];
      pack_auto_boot_setting(setting, bytes);
      write_file_at_start(kAutoBootPath, std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));
    }
  }

  // The files go last: a record without its files would be a system that
  // cannot start, files without a record only keep their number in use.
  if (number_shared || !is_system_number(removed.number)) return RemovalResult::Removed;
  return delete_system_files(removed.number) ? RemovalResult::Removed : RemovalResult::FilesLeft;
}
