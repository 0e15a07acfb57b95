/*
 * Turns records into file bytes and back, one field at a time at fixed offsets, so that neither
 * structure padding nor the byte order of the machine reaches a file. Unpacking puts an end on the
 * text fields, while packing copies them as they stand. The offsets in each pack and unpack pair
 * must agree, and a changed one makes existing files unreadable.
 */
#include "common/records.h"

#include <cstring>

namespace {

// The word is put together unsigned and then cast, so bytes 0x2C 0x01 give 300 and 0xFF 0xFF give
// -1.
std::int16_t get16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

void put16(std::uint8_t* p, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u & 0xFF);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}

// A string field as the file holds it; its last byte reads as NUL.
template <std::size_t N>
void get_bounded(const std::uint8_t* p, char (&field)[N]) {
  std::memcpy(field, p, N);
  field[N - 1] = '\0';
}

}  // namespace

void unpack_system_list_header(const std::uint8_t (&b)[kSystemListHeaderSize],
                               SystemListHeader& h) {
  h.current_system = b[0];
  h.system_count = get16(b + 1);
  get_bounded(b + 3, h.background_path);
  std::memcpy(h.pending_setup, b + 33, kPendingSetupSize);
  h.pending_setup[kPendingSetupSize] = '\0';
}

void pack_system_list_header(const SystemListHeader& h,
                             std::uint8_t (&b)[kSystemListHeaderSize]) {
  b[0] = h.current_system;
  put16(b + 1, h.system_count);
  std::memcpy(b + 3, h.background_path, kBackgroundPathSize);
  // Offset 33 is 1 + 2 + 30, and 33 + 15 fills the 48 bytes exactly; the extra NUL kept in memory
  // would run past the array.
  std::memcpy(b + 33, h.pending_setup, kPendingSetupSize);
}

void unpack_system_entry(const std::uint8_t (&b)[kSystemEntrySize], SystemEntry& e) {
  get_bounded(b, e.name);
  e.number = get16(b + 10);
  e.is_public = get16(b + 12);
}

void pack_system_entry(const SystemEntry& e, std::uint8_t (&b)[kSystemEntrySize]) {
  std::memcpy(b, e.name, kNameFieldSize);
  put16(b + 10, e.number);
  put16(b + 12, e.is_public);
}

void unpack_account_entry(const std::uint8_t (&b)[kAccountEntrySize], AccountEntry& a) {
  get_bounded(b, a.name);
  std::memcpy(a.password, b + 10, kNameFieldSize);
  // Stored form: the complement of a NUL, so the plain password ends by byte 9.
  a.password[kNameFieldSize - 1] = static_cast<char>(0xFF);
  // The last word, i = 14, lies at offset 48 and ends the 50-byte record.
  for (int i = 0; i < kAllowedSystemsCount; ++i) a.allowed_systems[i] = get16(b + 20 + 2 * i);
}

void pack_account_entry(const AccountEntry& a, std::uint8_t (&b)[kAccountEntrySize]) {
  std::memcpy(b, a.name, kNameFieldSize);
  // Copied as held: a password turned to plain text has to be turned back before packing, or its
  // plain bytes go into the file.
  std::memcpy(b + 10, a.password, kNameFieldSize);
  for (int i = 0; i < kAllowedSystemsCount; ++i) put16(b + 20 + 2 * i, a.allowed_systems[i]);
}

void unpack_auto_boot_setting(const std::uint8_t (&b)[kAutoBootSettingSize], AutoBootSetting& s) {
  s.wait_seconds = get16(b);
  s.system_position = get16(b + 2);
}

void pack_auto_boot_setting(const AutoBootSetting& s, std::uint8_t (&b)[kAutoBootSettingSize]) {
  put16(b, s.wait_seconds);
  put16(b + 2, s.system_position);
}

int is_system_number(int number) { return number >= 1 && number <= kMaxSystems ? 1 : 0; }

int system_digit_text(int number, char (&text)[2]) {
  if (!is_system_number(number)) {
    text[0] = '\0';
    return 0;
  }
  // One character is enough only because the number was bounded above; 10 would give ':' here.
  text[0] = static_cast<char>('0' + number);
  text[1] = '\0';
  return 1;
}
