/*
 * Runs XmsManager against the simulated XMS driver and compares what the manager records with what
 * the driver really holds. The manager reads the driver's state when it is constructed, so a test
 * sets the memory size first. After that, blocks are allocated, filled, read and freed through the
 * manager, while the driver's own block list serves as the independent witness. Failures are read
 * from last_error and usable, and not every failure ends usability.
 */
#include "toolkit/memory/xms_manager.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/font_fixture.h"

namespace tkf_test {
namespace {

class XmsManagerTest : public FontDriveMachine {
 protected:
  static pc::XmsDriver& driver() { return pc::machine().xms; }
  // Lists the handles in the driver's own order, so a comparison with it also checks the order of
  // the remaining blocks.
  static std::vector<std::uint16_t> driver_handles() {
    std::vector<std::uint16_t> out;
    for (const auto& b : driver().blocks()) out.push_back(b.handle);
    return out;
  }
};

TEST_F(XmsManagerTest, WithoutDriverNothingIsUsable) {
  driver().set_total_kb(0);
  XmsManager m;
  EXPECT_EQ(m.usable, 0);
  EXPECT_EQ(m.free_kb, 0);
  EXPECT_EQ(m.block_count, 0);
  EXPECT_EQ(m.entry, 0u);
  EXPECT_EQ(m.alloc_kb(1), 0);
  EXPECT_STREQ(m.error_text(), "XMS memory error: no XMS manager is installed");
}

TEST_F(XmsManagerTest, ConstructionReadsVersionAndFreeMemory) {
  driver().set_total_kb(2048);
  XmsManager m;
  EXPECT_EQ(m.usable, 1);
  EXPECT_EQ(m.last_error, 0);
  EXPECT_EQ(m.free_kb, 2048);
  EXPECT_EQ(m.version, 0x0300);
  EXPECT_EQ(m.revision, 0x0395);
  // Each byte printed as a decimal number: 95h is 149.
  EXPECT_STREQ(m.version_text, "XMS version  3.00; driver version  3.149 ");
  EXPECT_STREQ(m.error_text(), "XMS memory error: no error has occurred");
}

TEST_F(XmsManagerTest, NoFreeMemoryAtConstructionMakesItUnusable) {
  driver().set_total_kb(64);
  XmsManager first;
  // The first manager takes all 64 KB, so the second finds a driver but nothing free. This is told
  // apart from a missing driver by the recorded code A0h.
  ASSERT_NE(first.alloc_kb(64), 0);
  XmsManager second;
  EXPECT_EQ(second.last_error, 0xA0);
  EXPECT_EQ(second.usable, 0);
  EXPECT_EQ(second.free_kb, 0);
}

TEST_F(XmsManagerTest, FreeingTheMiddleBlockKeepsTheTableInOrder) {
  XmsManager m;
  // Three different sizes show that handle and size move together when the gap closes: the entry
  // for c, 3 KB, goes from index 2 to index 1.
  std::uint16_t a = m.alloc_kb(1), b = m.alloc_kb(2), c = m.alloc_kb(3);
  ASSERT_TRUE(a && b && c);
  // free_block sets the caller's handle to 0, so a copy is needed to ask the driver about the
  // block afterwards.
  const std::uint16_t freed = b;
  m.free_block(&b);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(m.block_count, 2);
  EXPECT_EQ(m.blocks[0].handle, a);
  EXPECT_EQ(m.blocks[0].kb, 1);
  EXPECT_EQ(m.blocks[1].handle, c);
  EXPECT_EQ(m.blocks[1].kb, 3);
  EXPECT_EQ(driver_handles(), (std::vector<std::uint16_t>{a, c}));
  EXPECT_EQ(driver().block_bytes(freed), nullptr);
  EXPECT_EQ(m.usable, 1);
}

TEST_F(XmsManagerTest, FreeingAHandleNotInTheTableOnlyRecordsTheError) {
  XmsManager m;
  XmsManager other;
  std::uint16_t foreign = other.alloc_kb(1);
  std::uint16_t h = foreign;
  m.free_block(&h);
  EXPECT_EQ(h, foreign);
  EXPECT_EQ(m.last_error, 0xA2);
  // A refused free leaves the manager usable, unlike a refused move, which records the same code
  // A2h but sets usable to 0.
  EXPECT_EQ(m.usable, 1);
  EXPECT_NE(driver().block_bytes(foreign), nullptr);  // still the other manager's
}

TEST_F(XmsManagerTest, TheTableHoldsAHundredAndTwentyEightBlocks) {
  XmsManager m;
  for (int i = 0; i < XmsManager::kTableSize; ++i) ASSERT_NE(m.alloc_kb(1), 0) << i;
  EXPECT_EQ(m.alloc_kb(1), 0);
  EXPECT_EQ(m.last_error, 0xFF);
  EXPECT_EQ(m.usable, 0);
  // The driver was not asked for the 129th block.
  EXPECT_EQ(driver().blocks().size(), 128u);
  EXPECT_STREQ(m.error_text(), "XMS memory error: no more handles available");
}

TEST_F(XmsManagerTest, DestructionFreesEveryBlockStillHeld) {
  {
    XmsManager m;
    for (int i = 0; i < 5; ++i) ASSERT_NE(m.alloc_kb(4), 0);
    EXPECT_EQ(driver().blocks().size(), 5u);
  }
  EXPECT_TRUE(driver().blocks().empty());
}

// Odd lengths: the caller's buffers are exactly as long as the move (heap
// blocks, so that the sanitizers see any byte past them), and the block's
// byte after the moved ones keeps its value.
TEST_F(XmsManagerTest, OddMovesStayInsideTheCallersBuffer) {
  struct Case {
    std::uint32_t length;
    std::uint32_t offset;
  };
  // XMS moves an even number of bytes, so the last byte of an odd length needs its own handling.
  // 33 at 991 ends exactly at 1024, and 1 at 1023 is the block's last byte, with no room after it
  // to round up; 7 at 511 starts at an odd offset.
  const Case cases[] = {{33, 0}, {33, 100}, {33, 1024 - 33}, {1, 1023}, {1, 0}, {7, 511}};
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length) + " at " + std::to_string(c.offset));
    XmsManager m;
    std::uint16_t h = m.alloc_kb(1);
    ASSERT_NE(h, 0);
    std::vector<std::uint8_t> fill(1024, 0xEE);
    ASSERT_EQ(m.copy_to_xms(fill.data(), h, 1024, 0), 1);

    auto src = std::make_unique<std::uint8_t[]>(c.length);
    // The longest case gives the values 1 to 225, so no source byte equals the 0xEE fill or the
    // zeros that the destination starts with. A byte that was not moved is therefore noticed in
    // either direction.
    for (std::uint32_t i = 0; i < c.length; ++i) src[i] = static_cast<std::uint8_t>(i * 7 + 1);
    ASSERT_EQ(m.copy_to_xms(src.get(), h, c.length, c.offset), 1);
    const std::vector<std::uint8_t>& block = *driver().block_bytes(h);
    for (std::uint32_t i = 0; i < 1024; ++i) {
      const bool inside = i >= c.offset && i < c.offset + c.length;
      ASSERT_EQ(block[i], inside ? src[i - c.offset] : 0xEE) << "block byte " << i;
    }

    auto dst = std::make_unique<std::uint8_t[]>(c.length);
    ASSERT_EQ(m.copy_from_xms(dst.get(), h, c.length, c.offset), 1);
    EXPECT_EQ(std::memcmp(dst.get(), src.get(), c.length), 0);
    EXPECT_EQ(m.usable, 1);
  }
}

TEST_F(XmsManagerTest, MovesThroughRegisteredFarPointers) {
  XmsManager m;
  std::uint16_t h = m.alloc_kb(1);
  std::vector<std::uint8_t> a(64), b(64, 0);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(0x40 + i);
  const pc::FarPtr pa = pc::register_buffer(a.data(), 64), pb = pc::register_buffer(b.data(), 64);
  EXPECT_EQ(m.copy_to_xms(pa, h, 64, 200), 1);
  EXPECT_EQ(m.copy_from_xms(pb, h, 64, 200), 1);
  EXPECT_EQ(a, b);
  // The registrations refer to the vectors' storage, so they are ended while a and b still exist.
  pc::unregister_buffer(pa);
  pc::unregister_buffer(pb);
}

TEST_F(XmsManagerTest, FailedMovesRecordTheirCodeAndEndUsability) {
  struct Case {
    const char* what;
    bool to_xms;
    bool own_handle;
    std::uint32_t offset;
    std::uint8_t code;
  };
  // The code depends on which side of the move the block is: A6h when it is the destination, A4h
  // when it is the source. Nine bytes from 1020 would end at 1029, five past the block.
  const Case cases[] = {
      {"handle not in the table", true, false, 0, 0xA2},
      {"handle not in the table", false, false, 0, 0xA2},
      {"past the block, to", true, true, 1020, 0xA6},
      {"past the block, from", false, true, 1020, 0xA4},
      {"odd tail past the block, to", true, true, 1024, 0xA6},
      {"odd tail past the block, from", false, true, 1024, 0xA4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmsManager m;
    // The other manager's handle is valid for the driver, so a refusal shows that m looks in its
    // own table.
    XmsManager other;
    std::uint16_t mine = m.alloc_kb(1), theirs = other.alloc_kb(1);
    const std::uint16_t h = c.own_handle ? mine : theirs;
    // Nine bytes reach past the block from 1020 on, one byte from 1024 on.
    const std::uint32_t length = c.offset == 1024 ? 1 : 9;
    std::vector<std::uint8_t> buf(length, 0x5A);
    const std::vector<std::uint8_t> before = *driver().block_bytes(h);
    const std::int16_t r = c.to_xms ? m.copy_to_xms(buf.data(), h, length, c.offset)
                                    : m.copy_from_xms(buf.data(), h, length, c.offset);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(m.last_error, c.code);
    EXPECT_EQ(m.usable, 0);
    // A failed move must not be half done: neither the block nor, when reading, the caller's
    // buffer may change.
    EXPECT_EQ(*driver().block_bytes(h), before);
    if (!c.to_xms) {
      EXPECT_EQ(buf, std::vector<std::uint8_t>(length, 0x5A));
    }
  }
}

TEST_F(XmsManagerTest, ErrorTextsNameTheCodes) {
  struct Case {
    std::uint8_t code;
    const char* text;
  };
  const Case cases[] = {
      {0x80, "function not implemented"},
      {0x91, "request below the HMA minimum size"},
      {0xA0, "all extended memory is allocated"},
      {0xA2, "invalid handle"},
      {0xB2, "invalid UMB segment number"},
      {0xFF, "no more handles available"},
      {0x55, "no error has occurred"},
  };
  XmsManager m;
  for (const Case& c : cases) {
    // Setting the code directly is enough, because the text follows last_error at the time of the
    // call. The unlisted code 55h gives the same text as no error.
    m.last_error = c.code;
    EXPECT_EQ(std::string(m.error_text()), std::string("XMS memory error: ") + c.text) << int(c.code);
  }
}

}  // namespace
}  // namespace tkf_test
