#include "common/system_list.h"

#include <cstring>

#include "common/shared_file.h"

namespace {

// Whole entries after the header of a file of this size.
long entries_present(long size) {
  return size < kSystemListHeaderSize ? 0 : (size - kSystemListHeaderSize) / kSystemEntrySize;
}

bool valid_position(int position) { return position >= 1 && position <= kMaxSystems; }

}  // namespace

int read_system_list_header(pc::Stream* list, SystemListHeader& header) {
  std::uint8_t bytes[kSystemListHeaderSize];
  const long size = stream_size(list);
  if (size < kSystemListHeaderSize || !read_at(list, 0, bytes, sizeof bytes)) return 0;
  unpack_system_list_header(bytes, header);
  // A file of 90 bytes holds (90 - 48) / 14 = 3 entries, so a stored count of 5 becomes 3. A file
  // with a header alone gives 0, which callers must expect.
  const long present = entries_present(size);
  if (header.system_count < 1 || header.system_count > kMaxSystems ||
      header.system_count > present)
    header.system_count = static_cast<std::int16_t>(present < kMaxSystems ? present : kMaxSystems);
  return 1;
}

int write_system_list_header(pc::Stream* list, const SystemListHeader& header) {
  std::uint8_t bytes[kSystemListHeaderSize];
  pack_system_list_header(header, bytes);
  return write_at(list, 0, bytes, sizeof bytes);
}

int write_system_list_fields(pc::Stream* list, const SystemListHeader& header, unsigned fields) {
  std::uint8_t bytes[kSystemListHeaderSize];
  if (!read_at(list, 0, bytes, sizeof bytes)) return 0;
  std::uint8_t mine[kSystemListHeaderSize];
  pack_system_list_header(header, mine);
  if (fields & kFieldCurrentSystem) bytes[0] = mine[0];
  if (fields & kFieldPendingSetup) std::memcpy(bytes + 33, mine + 33, kPendingSetupSize);
  return write_at(list, 0, bytes, sizeof bytes);
}

int read_system_entry(pc::Stream* list, int position, SystemEntry& entry) {
  std::uint8_t bytes[kSystemEntrySize];
  if (!valid_position(position) ||
      !read_at(list, system_entry_offset(position), bytes, sizeof bytes))
    return 0;
  unpack_system_entry(bytes, entry);
  return 1;
}

int write_system_entry(pc::Stream* list, int position, const SystemEntry& entry) {
  std::uint8_t bytes[kSystemEntrySize];
  if (!valid_position(position)) return 0;
  pack_system_entry(entry, bytes);
  return write_at(list, system_entry_offset(position), bytes, sizeof bytes);
}

int find_system_position(pc::Stream* list, int count, int number) {
  for (int p = 1; p <= count && p <= kMaxSystems; ++p) {
    SystemEntry e;
    // An unreadable entry ends the search as not found.
    if (!read_system_entry(list, p, e)) return 0;
    if (e.number == number) return p;
  }
  return 0;
}

int pending_setups(const SystemListHeader& header, PendingSetup (&out)[kPendingSetupSize]) {
  const int n = static_cast<int>(strnlen(header.pending_setup, kPendingSetupSize));
  int found = 0;
  for (int i = 0; i < n; ++i) {
    // With a count of 5 and the digits "35", n is 2: byte 0 belongs to position 4 and byte 1 to
    // position 5.
    const int index = header.system_count - n + i;  // of the entry, from 0
    const char c = header.pending_setup[i];
    // A byte passed over still counts in n, so the digits around it keep their entries.
    if (index < 0 || c < '1' || c > '9') continue;
    out[found++] = PendingSetup{i, c - '0', index + 1};
  }
  return found;
}

void keep_pending_setups(SystemListHeader& header, const bool (&done)[kPendingSetupSize]) {
  PendingSetup pending[kPendingSetupSize];
  const int found = pending_setups(header, pending);
  const int n = static_cast<int>(strnlen(header.pending_setup, kPendingSetupSize));
  char kept[kPendingSetupSize] = {};
  int k = 0;
  for (int i = 0; i < found; ++i)
    if (!done[pending[i].index]) kept[k++] = header.pending_setup[pending[i].index];
  std::memcpy(header.pending_setup, kept, static_cast<std::size_t>(n));
}

// The count is not raised here; the caller has to add the entry as well, or the digits shift to
// the entries before their own.
int append_pending_setup(SystemListHeader& header, int number) {
  const std::size_t n = strnlen(header.pending_setup, kPendingSetupSize);
  if (!is_system_number(number) || n >= kPendingSetupSize) return 0;
  header.pending_setup[n] = static_cast<char>('0' + number);
  header.pending_setup[kPendingSetupSize] = '\0';
  return 1;
}
