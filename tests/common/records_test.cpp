// The records of the shared data files against their bytes, written out byte
// by byte here: field offsets, little-endian numbers, the stored form of a
// password and the bounds of damaged string fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/records.h"
#include "common/routines.h"
#include "common_fixture.h"

namespace {

using common_test::field;
using common_test::le16;

template <std::size_t N>
void to_array(const std::string& s, std::uint8_t (&out)[N]) {
  ASSERT_EQ(s.size(), N);
  std::memcpy(out, s.data(), N);
}

template <std::size_t N>
std::string to_string(const std::uint8_t (&b)[N]) {
  return std::string(reinterpret_cast<const char*>(b), N);
}

std::string complemented(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(~static_cast<unsigned char>(c));
  return out;
}

// The installer's first header and entry, and one header of a later list.
TEST(Records, SystemListRecordsRoundTrip) {
  struct Case {
    std::string bytes;
    int current, count;
    const char* background;
    const char* pending;
  } cases[] = {
      {std::string(1, '\0') + le16(1) + field("C:\\KOBATRE\\VUD.BMP", 30) + field("", 15), 0, 1,
       "C:\\KOBATRE\\VUD.BMP", ""},
      {std::string(1, '\x03') + le16(0x0207) + field("D:\\PIC\\A.BMP", 30) + field("45", 15), 3,
       0x0207, "D:\\PIC\\A.BMP", "45"},
  };
  for (const auto& k : cases) {
    std::uint8_t in[kSystemListHeaderSize];
    to_array(k.bytes, in);
    SystemListHeader h;
    unpack_system_list_header(in, h);
    EXPECT_EQ(h.current_system, k.current);
    EXPECT_EQ(h.system_count, k.count);
    EXPECT_STREQ(h.background_path, k.background);
    EXPECT_STREQ(h.pending_setup, k.pending);
    std::uint8_t out[kSystemListHeaderSize];
    pack_system_list_header(h, out);
    EXPECT_EQ(to_string(out), k.bytes);
  }

  const std::string entry = field("WINDOWS98", 10) + le16(1) + le16(1);
  std::uint8_t in[kSystemEntrySize];
  to_array(entry, in);
  SystemEntry e;
  unpack_system_entry(in, e);
  EXPECT_STREQ(e.name, "WINDOWS98");
  EXPECT_EQ(e.number, 1);
  EXPECT_EQ(e.is_public, 1);
  e.number = -2;  // the 16-bit fields are signed
  std::uint8_t out[kSystemEntrySize];
  pack_system_entry(e, out);
  EXPECT_EQ(to_string(out), field("WINDOWS98", 10) + "\xFE\xFF" + le16(1));
}

// The installer's administrator: the password's 10 bytes complemented, its
// NUL and the zeros after it included; allowed_systems 15 zero words.
TEST(Records, AccountRecordRoundTripsInStoredForm) {
  const std::string bytes =
      field("admin", 10) + complemented(field("pw", 10)) + le16(2) + le16(3) + std::string(26, '\0');
  std::uint8_t in[kAccountEntrySize];
  to_array(bytes, in);
  AccountEntry a;
  unpack_account_entry(in, a);
  EXPECT_STREQ(a.name, "admin");
  EXPECT_EQ(static_cast<unsigned char>(a.password[0]), static_cast<unsigned char>(~'p'));
  EXPECT_EQ(a.allowed_systems[0], 2);
  EXPECT_EQ(a.allowed_systems[1], 3);
  EXPECT_EQ(a.allowed_systems[2], 0);

  toggle_account_passwords(a);
  EXPECT_STREQ(a.password, "pw");
  toggle_account_passwords(a);
  std::uint8_t out[kAccountEntrySize];
  pack_account_entry(a, out);
  EXPECT_EQ(to_string(out), bytes);
}

// An empty password is held as 0xFF followed by the complements of whatever
// follows; it reads as an empty text and matches an empty entry.
TEST(Records, EmptyPasswordIsStoredAsFF) {
  const std::string stored = "\xFF" + complemented("garbage!\x01");
  std::uint8_t in[kAccountEntrySize];
  to_array(field("guest", 10) + stored + std::string(30, '\0'), in);
  AccountEntry a;
  unpack_account_entry(in, a);
  toggle_account_passwords(a);
  EXPECT_EQ(a.password[0], '\0');
  EXPECT_EQ(std::strcmp(a.password, ""), 0);

  AccountEntry fresh;  // an empty plain password, zeros after the NUL
  toggle_account_passwords(fresh);
  std::uint8_t out[kAccountEntrySize];
  pack_account_entry(fresh, out);
  EXPECT_EQ(to_string(out).substr(10, 10), std::string(10, '\xFF'));
}

TEST(Records, ToggleTwiceLeavesTheRecordUnchanged) {
  AccountEntry a;
  std::memcpy(a.name, "li", 3);
  const unsigned char password[10] = {'a', 'B', 0xB0, 0xA1, 0, 7, 0xFF, 1, 2, 3};
  std::memcpy(a.password, password, sizeof password);
  a.allowed_systems[0] = 4;
  AccountEntry b = a;
  toggle_account_passwords(b);
  EXPECT_NE(std::memcmp(a.password, b.password, 10), 0);
  toggle_account_passwords(b);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

// A field that is full to its last byte reads as cut before that byte.
TEST(Records, DamagedStringFieldsStayInsideTheirFields) {
  std::uint8_t header[kSystemListHeaderSize];
  to_array(std::string(1, '\x01') + le16(1) + std::string(30, 'P') + std::string(15, '7'), header);
  SystemListHeader h;
  unpack_system_list_header(header, h);
  EXPECT_EQ(std::strlen(h.background_path), 29u);
  EXPECT_EQ(std::strlen(h.pending_setup), 15u);

  std::uint8_t entry[kSystemEntrySize];
  to_array(std::string(10, 'N') + le16(1) + le16(0), entry);
  SystemEntry e;
  unpack_system_entry(entry, e);
  EXPECT_STREQ(e.name, "NNNNNNNNN");

  std::uint8_t account[kAccountEntrySize];
  to_array(std::string(10, 'U') + complemented(std::string(10, 'Q')) + std::string(30, '\0'),
           account);
  AccountEntry a;
  unpack_account_entry(account, a);
  EXPECT_STREQ(a.name, "UUUUUUUUU");
  toggle_account_passwords(a);
  EXPECT_STREQ(a.password, "QQQQQQQQQ");
}

TEST(Records, AutoBootSettingRoundTrip) {
  std::uint8_t in[kAutoBootSettingSize];
  to_array(le16(5) + le16(2), in);
  AutoBootSetting s;
  unpack_auto_boot_setting(in, s);
  EXPECT_EQ(s.wait_seconds, 5);
  EXPECT_EQ(s.system_position, 2);
  std::uint8_t out[kAutoBootSettingSize];
  pack_auto_boot_setting(s, out);
  EXPECT_EQ(to_string(out), le16(5) + le16(2));
}

// Only a system number 1 to 9 becomes a digit of a file or folder name.
TEST(Records, DigitTextOnlyForSystemNumbers) {
  struct Case {
    int number;
    int ok;
    const char* text;
  } cases[] = {{1, 1, "1"}, {9, 1, "9"}, {0, 0, ""}, {10, 0, ""}, {-1, 0, ""}, {0x131, 0, ""}};
  for (const auto& k : cases) {
    char text[2] = {'x', 'x'};
    EXPECT_EQ(system_digit_text(k.number, text), k.ok) << k.number;
    EXPECT_STREQ(text, k.text) << k.number;
  }
  EXPECT_EQ(system_entry_offset(1), 48);
  EXPECT_EQ(system_entry_offset(3), 76);
}

}  // namespace
