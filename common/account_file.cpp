/*
 * Keeps fixed-size account records in one file, numbered from 1, on a stream that the caller opens
 * and closes. Opening goes through the recovery step first, so a removal cut short between its
 * delete and its rename is finished before records are read. Removal works on whole files: it
 * copies the other records, checks the size of the copy and only then swaps it in.
 */
#include "common/account_file.h"

#include "common/shared_file.h"

namespace {

bool present(const char* path) {
  unsigned attr = 0;
  return pc::_dos_getfileattr(path, &attr) == 0;
}

long record_offset(int index) { return static_cast<long>(kAccountEntrySize) * (index - 1); }

}  // namespace

int recover_account_file() {
  // When both files are there the account file wins, since the copy may be half written.
  if (present(kAccountPath)) return 1;
  if (!present(kAccountCopyPath)) return 0;
  pc::_dos_setfileattr(kAccountCopyPath, 0);
  return pc::rename(kAccountCopyPath, kAccountPath) == 0 ? 1 : 0;
}

pc::Stream* open_account_file(const char* mode) {
  recover_account_file();
  return open_shared_file(kAccountPath, mode);
}

int account_count(pc::Stream* accounts) {
  const long size = stream_size(accounts);
  return size < 0 ? 0 : static_cast<int>(size / kAccountEntrySize);
}

int read_account(pc::Stream* accounts, int index, AccountEntry& account) {
  std::uint8_t bytes[kAccountEntrySize];
  // An index past the last whole record gives a short read and so 0; no count is needed.
  if (index < 1 || !read_at(accounts, record_offset(index), bytes, sizeof bytes)) return 0;
  unpack_account_entry(bytes, account);
  return 1;
}

int write_account(pc::Stream* accounts, int index, const AccountEntry& account) {
  std::uint8_t bytes[kAccountEntrySize];
  // Count + 1 is let through so that a write can append. With 120 bytes in the file the count is
  // 2, and index 3 writes at offset 100, over the partial record.
  if (index < 1 || index > account_count(accounts) + 1) return 0;
  pack_account_entry(account, bytes);
  return write_at(accounts, record_offset(index), bytes, sizeof bytes);
}

int remove_account(int index) {
  pc::Stream* from = open_account_file("rb");
  if (!from) return 0;
  const int count = account_count(from);
  if (index < 2 || index > count) {
    pc::fclose(from);
    return 0;
  }
  // A left-over copy marked read-only would make the open for writing fail.
  pc::_dos_setfileattr(kAccountCopyPath, 0);
  pc::Stream* to = pc::fopen(kAccountCopyPath, "wb");
  bool whole = to != nullptr;
  for (int i = 1; whole && i <= count; ++i) {
    if (i == index) continue;
    std::uint8_t bytes[kAccountEntrySize];
    whole = read_at(from, record_offset(i), bytes, sizeof bytes) &&
            pc::fwrite(bytes, 1, sizeof bytes, to) == sizeof bytes;
  }
  pc::fclose(from);
  if (to && pc::fclose(to) != 0) whole = false;
  if (whole) {
    // The copy is complete before the account file goes.
    pc::Stream* check = pc::fopen(kAccountCopyPath, "rb");
    whole = check && stream_size(check) == static_cast<long>(kAccountEntrySize) * (count - 1);
    if (check) pc::fclose(check);
  }
  if (!whole) {
    pc::unlink(kAccountCopyPath);
    return 0;
  }
  if (pc::unlink(kAccountPath) != 0) {
    pc::unlink(kAccountCopyPath);
    return 0;
  }
  // If this rename fails the copy is the only file left; it is kept, and recover_account_file
  // takes it at the next open.
  return pc::rename(kAccountCopyPath, kAccountPath) == 0 ? 1 : 0;
}
