// win_str on the drive: the header and entries at their offsets, a header
// write that keeps every other byte, counts the file does not bear out, and
// the pending set-ups mapped to list positions.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/auto_boot.h"
#include "common/shared_file.h"
#include "common/system_list.h"
#include "common_fixture.h"

namespace {

using common_test::field;
using common_test::le16;

// Builds the 48 header bytes: 1 for the current system, 2 for the count, 30 for the background and
// 15 for the pending digits. The count is written as given, so a test can make it disagree with
// the entries that follow.
std::string header_bytes(int current, int count, const std::string& pending,
                         const std::string& background = "C:\\KOBATRE\\VUD.BMP") {
  return std::string(1, static_cast<char>(current)) + le16(count) + field(background, 30) +
         field(pending, 15);
}

// An entry is 10 + 2 + 2 = 14 bytes, so the entry at position n starts at 48 + 14 * (n - 1).
std::string entry_bytes(const std::string& name, int number, int is_public) {
  return field(name, 10) + le16(number) + le16(is_public);
}

// Holds at most one open list. A test that closes list_ itself must set it to null, or TearDown
// closes the stream a second time.
class SystemList : public common_test::CommonDrive {
 protected:
  // Writes win_str, opens it and reads its header.
  SystemListHeader open_list(const std::string& bytes) {
    write(kSystemListPath, bytes);
    // r+b lets a test write to the list without truncating it. The checks are EXPECT because
    // ASSERT returns void and can't be used in a function that returns a header.
    list_ = open_shared_file(kSystemListPath, "r+b");
    EXPECT_NE(list_, nullptr);
    SystemListHeader h;
    EXPECT_EQ(read_system_list_header(list_, h), 1);
    return h;
  }
  void TearDown() override {
    // The stream is closed before the base TearDown, which closes all files of the drive and
    // resets the machine.
    if (list_) pc::fclose(list_);
    CommonDrive::TearDown();
  }
  pc::Stream* list_ = nullptr;
};

// The installer's first list; the first-start set-up then writes
// current_system, and nothing else of the file changes.
TEST_F(SystemList, FirstListReadsAndHeaderWriteKeepsOtherBytes) {
  const std::string first = header_bytes(0, 1, "") + entry_bytes("WINDOWS98", 1, 1);
  SystemListHeader h = open_list(first);
  // Reading the header leaves the stream at the first entry.
  EXPECT_EQ(pc::ftell(list_), 48);
  EXPECT_EQ(h.current_system, 0);
  EXPECT_EQ(h.system_count, 1);
  EXPECT_STREQ(h.background_path, "C:\\KOBATRE\\VUD.BMP");
  EXPECT_STREQ(h.pending_setup, "");
  SystemEntry e;
  ASSERT_EQ(read_system_entry(list_, 1, e), 1);
  EXPECT_STREQ(e.name, "WINDOWS98");
  EXPECT_EQ(e.number, 1);
  EXPECT_EQ(e.is_public, 1);
  // The file ends at byte 62, just where a second entry would begin, so there is nothing to read.
  EXPECT_EQ(read_system_entry(list_, 2, e), 0);

  h.current_system = 1;
  // The entry reads have moved the stream away from the header, so the write has to find offset 0
  // by itself.
  ASSERT_EQ(write_system_list_header(list_, h), 1);
  // Closed first so that buffered bytes are on the drive when the file is read back.
  pc::fclose(list_);
  list_ = nullptr;
  std::string expected = first;
  expected[0] = '\x01';
  EXPECT_EQ(read(kSystemListPath), expected);
}

// A hidden, read-only win_str opens for writing once its attributes are 0.
TEST_F(SystemList, OpenClearsAttributes) {
  write(kSystemListPath, header_bytes(1, 1, "") + entry_bytes("A", 1, 0));
  ASSERT_EQ(fs().set_attr(kSystemListPath, 7), 0);
  pc::Stream* s = open_shared_file(kSystemListPath, "r+b");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(attr(kSystemListPath) & 7, 0);
  pc::fclose(s);
  // A missing file gives a null stream; clearing its attributes does not create it.
  EXPECT_EQ(open_shared_file("c:\\kobatre\\nothere", "rb"), nullptr);
}

TEST_F(SystemList, CountIsWhatTheFileBearsOut) {
  struct Case {
    // A count from 1 to 9 stands if the file holds that many whole entries, otherwise it drops to
    // what is there. Zero or a negative count gives way to the number found, so 0 with 2 entries
    // reads as 2. Nine is the ceiling: 12 with 10 entries reads as 9. A tail of 13 bytes is one
    // short of an entry and adds nothing.
    int count;
    int entries;
    int tail;  // bytes of a partial entry after the whole ones
    int taken;
  } cases[] = {
      {3, 3, 0, 3}, {2, 3, 0, 2},  {0, 2, 0, 2},  {-1, 1, 0, 1},
      {12, 10, 0, 9}, {5, 2, 0, 2}, {3, 2, 13, 2}, {10, 0, 0, 0},
  };
  for (const auto& k : cases) {
    std::string bytes = header_bytes(1, k.count, "");
    for (int i = 1; i <= k.entries; ++i) bytes += entry_bytes("S" + std::to_string(i), i, 1);
    bytes += std::string(static_cast<std::size_t>(k.tail), 'x');
    SystemListHeader h = open_list(bytes);
    EXPECT_EQ(h.system_count, k.taken) << k.count << " with " << k.entries;
    pc::fclose(list_);
    list_ = nullptr;
  }
}

TEST_F(SystemList, ShortFileHasNoHeader) {
  // One byte short of a header. The open still succeeds, so it is the header read that has to
  // report the failure.
  write(kSystemListPath, std::string(47, '\0'));
  pc::Stream* s = open_shared_file(kSystemListPath, "rb");
  ASSERT_NE(s, nullptr);
  SystemListHeader h;
  EXPECT_EQ(read_system_list_header(s, h), 0);
  pc::fclose(s);
}

// Digits belong to the last entries in order; only 1 to 9 count, and none
// lands before the first entry.
TEST_F(SystemList, PendingDigitsMapToListPositions) {
  struct Case {
    int entries;
    std::string pending;
    // The position is entries - length + index + 1. For 5 entries and "23", index 0 gives 5 - 2 +
    // 0 + 1 = 4. For 2 entries and "3456", indexes 0 and 1 give -1 and 0 and are dropped. A
    // character that is no digit still takes up its place: in "2x4" the 4 stays at index 2,
    // position 3.
    std::vector<std::array<int, 3>> found;  // index, number, position
  } cases[] = {
      {3, "23", {{0, 2, 2}, {1, 3, 3}}},
      {5, "23", {{0, 2, 4}, {1, 3, 5}}},
      {3, "", {}},
      {3, "2x4", {{0, 2, 1}, {2, 4, 3}}},
      {3, "0", {}},
      {2, "3456", {{2, 5, 1}, {3, 6, 2}}},
      {9, std::string(15, '9'), {{6, 9, 1}, {7, 9, 2}, {8, 9, 3}, {9, 9, 4}, {10, 9, 5},
                                 {11, 9, 6}, {12, 9, 7}, {13, 9, 8}, {14, 9, 9}}},
  };
  for (const auto& k : cases) {
    std::string bytes = header_bytes(1, k.entries, k.pending);
    for (int i = 1; i <= k.entries; ++i) bytes += entry_bytes("S", i, 1);
    SystemListHeader h = open_list(bytes);
    PendingSetup out[kPendingSetupSize];
    const int n = pending_setups(h, out);
    // Stops the test on a wrong number of results, because the loop uses n to index k.found.
    ASSERT_EQ(n, static_cast<int>(k.found.size())) << k.pending;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(out[i].index, k.found[i][0]) << k.pending;
      EXPECT_EQ(out[i].number, k.found[i][1]) << k.pending;
      EXPECT_EQ(out[i].position, k.found[i][2]) << k.pending;
      SystemEntry e;
      // Each reported position must also be one that read_system_entry accepts.
      EXPECT_EQ(read_system_entry(list_, out[i].position, e), 1);
    }
    pc::fclose(list_);
    list_ = nullptr;
  }
}

TEST_F(SystemList, AppendPendingTakesOnlySystemNumbers) {
  SystemListHeader h;
  std::memcpy(h.pending_setup, "2", 2);
  EXPECT_EQ(append_pending_setup(h, 3), 1);
  EXPECT_STREQ(h.pending_setup, "23");
  EXPECT_EQ(append_pending_setup(h, 0), 0);
  EXPECT_EQ(append_pending_setup(h, 10), 0);
  EXPECT_STREQ(h.pending_setup, "23");
  // Fills the whole field with digits, so even a valid number is refused for lack of room.
  std::memset(h.pending_setup, '5', kPendingSetupSize);
  EXPECT_EQ(append_pending_setup(h, 4), 0);
}

// An entry is appended at the position after the last and rewritten in
// place; list positions and numbers are told apart.
TEST_F(SystemList, EntriesAtTheirPositions) {
  SystemListHeader h = open_list(header_bytes(2, 2, "") + entry_bytes("ONE", 1, 1) +
                                 entry_bytes("THREE", 3, 0));
  SystemEntry e;
  std::memcpy(e.name, "TWO", 4);
  e.number = 2;
  // The header in the file still says 2. Writing an entry does not depend on that count, and the
  // searches below get the new count of 3 as an argument.
  ASSERT_EQ(write_system_entry(list_, h.system_count + 1, e), 1);
  // The second argument is how many entries to search and the third the number wanted. System 3 is
  // at position 2 and system 2 at position 3; 0 means not found.
  EXPECT_EQ(find_system_position(list_, 3, 3), 2);
  EXPECT_EQ(find_system_position(list_, 3, 2), 3);
  EXPECT_EQ(find_system_position(list_, 3, 4), 0);
  EXPECT_EQ(write_system_entry(list_, 10, e), 0);
  pc::fclose(list_);
  list_ = nullptr;
  // 76 is 48 + 2 * 14, the start of the third entry. Comparing to the end of the file also shows
  // that the refused write at position 10 added nothing.
  EXPECT_EQ(read(kSystemListPath).substr(76), entry_bytes("TWO", 2, 0));
}

TEST_F(SystemList, AutoBootFileAndValidity) {
  AutoBootSetting s;
  // No file has been written yet, so the read reports 0.
  EXPECT_EQ(read_auto_boot_setting(s), 0);
  s.wait_seconds = 3;
  s.system_position = 2;
  ASSERT_EQ(write_auto_boot_setting(s), 1);
  EXPECT_EQ(read(kAutoBootPath), le16(3) + le16(2));
  AutoBootSetting back;
  ASSERT_EQ(read_auto_boot_setting(back), 1);
  EXPECT_EQ(back.wait_seconds, 3);
  EXPECT_EQ(back.system_position, 2);

  struct Case {
    // The wait must be 0 to 9 and the position 1 to the count, but never above 9: position 10 is
    // refused even with a count of 12.
    int wait, position, count, valid;
  } cases[] = {{0, 1, 1, 1}, {9, 9, 9, 1}, {10, 1, 3, 0}, {-1, 1, 3, 0},
               {3, 0, 3, 0}, {3, 4, 3, 0}, {3, 10, 12, 0}};
  for (const auto& k : cases) {
    AutoBootSetting v;
    v.wait_seconds = static_cast<std::int16_t>(k.wait);
    v.system_position = static_cast<std::int16_t>(k.position);
    EXPECT_EQ(auto_boot_setting_valid(v, k.count), k.valid) << k.wait << " " << k.position;
  }
  // Three bytes are one short of the two 16-bit values, and a partial setting is refused.
  write(kAutoBootPath, "abc");
  EXPECT_EQ(read_auto_boot_setting(s), 0);
}

}  // namespace
