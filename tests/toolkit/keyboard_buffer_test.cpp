// push_key and the BIOS keyboard ring: the slot it fills, the wrap of the
// tail, and a full ring that keeps its keys.
#include <vector>

#include "graphics_fixture.h"
#include "platform/bios.h"
#include "toolkit/graphics/keyboard_buffer.h"

namespace {

using tk_test::GraphicsMachine;

TEST_F(GraphicsMachine, PushKeyFillsTheTailSlotAndAdvancesTheTail) {
  struct Case {
    std::uint16_t tail, next;
  };
  pc::BiosDataArea& bda = pc::machine().bda;
  for (const Case& c : {Case{0x3C, 0x1E}, Case{0x1E, 0x20}, Case{0x2A, 0x2C}}) {
    bda.set_word(0x1A, c.tail);  // empty ring: head = tail
    bda.set_word(0x1C, c.tail);
    bda.set_word(c.tail, 0xFFFF);
    push_key(0x1C5F);  // only the low byte counts: '_' with scan code 0
    EXPECT_EQ(bda.word(0x1C), c.next) << std::hex << c.tail;
    EXPECT_EQ(bda.byte(c.tail), '_') << std::hex << c.tail;
    EXPECT_EQ(bda.byte(c.tail + 1), 0) << std::hex << c.tail;
    EXPECT_EQ(bda.word(0x1A), c.tail) << "the head is not moved";
    EXPECT_EQ(pc::bioskey(0), 0x005F);
  }
}

TEST_F(GraphicsMachine, FullRingDropsTheKeyAndKeepsTheWaitingOnes) {
  pc::BiosDataArea& bda = pc::machine().bda;
  // Start near the end, so the ring wraps while it fills.
  bda.set_word(0x1A, 0x36);
  bda.set_word(0x1C, 0x36);
  for (int i = 0; i < 15; ++i) push_key(static_cast<std::uint16_t>('a' + i));
  EXPECT_EQ(bda.ring_count(), 15);
  const std::uint16_t tail = bda.word(0x1C);
  EXPECT_EQ(tail, 0x34);
  push_key('X');
  push_key('Y');
  EXPECT_EQ(bda.word(0x1C), tail);
  EXPECT_EQ(bda.word(0x36), 'a') << "the head slot is not overwritten";
  EXPECT_EQ(bda.ring_count(), 15);
  std::vector<std::uint16_t> keys;
  while (bda.ring_count() > 0) keys.push_back(pc::bioskey(0));
  std::vector<std::uint16_t> expected;
  for (int i = 0; i < 15; ++i) expected.push_back(static_cast<std::uint16_t>('a' + i));
  EXPECT_EQ(keys, expected);
  // Once read, there is room again.
  push_key('Z');
  EXPECT_EQ(pc::bioskey(0), 'Z');
}

}  // namespace
