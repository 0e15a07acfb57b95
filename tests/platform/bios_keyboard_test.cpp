/*
 * Checks the keyboard as a program sees it: the ring of key words in the BIOS data area, bioskey
 * and INT 16h, which read from it, and the input script, which feeds it. A key word holds the scan
 * code in its high byte and the character in its low byte. The script moves on as the program
 * polls or reads the flags, so the order of calls in a test decides when a key or a Shift change
 * arrives.
 */
#include <vector>

#include "tests/platform/bios_fixture.h"

namespace pc::bios_test {
namespace {

using KeyboardBios = FreshMachine;

// What a program's own push_key does: advance only the low byte of the tail,
// wrapping from 3Ch to 1Eh, and fill the slot it pointed at.
void program_push_key(std::uint8_t ch) {
  // The slot has to be remembered before the tail moves, because the character goes where the tail
  // pointed.
  std::uint16_t t = peek(0x40, 0x1C);
  pokeb(0x40, 0x1C, t >= 0x3C ? 0x1E : static_cast<std::uint8_t>(t + 2));
  pokeb(0x40, t, ch);
  pokeb(0x40, static_cast<std::uint16_t>(t + 1), 0);
}

TEST_F(KeyboardBios, RingWrapsAtTheEndAndMeetsFromBothSides) {
  // Head and tail are equal, so the ring is empty, and both stand on the last slot, so the first
  // key makes the tail wrap.
  poke(0x40, 0x1A, 0x3C);
  poke(0x40, 0x1C, 0x3C);

  program_push_key('_');
  EXPECT_EQ(peek(0x40, 0x3C), 0x005F);
  EXPECT_EQ(peek(0x40, 0x1C), 0x1E);
  // The two writers share one tail: this key must land at 1Eh, right after the program's own key
  // at 3Ch.
  ASSERT_TRUE(machine().bda.ring_push(0x1C0D));  // the keyboard's side
  EXPECT_EQ(peek(0x40, 0x1E), 0x1C0D);
  EXPECT_EQ(peek(0x40, 0x1C), 0x20);

  EXPECT_EQ(bioskey(1), 0x005F);
  EXPECT_EQ(bioskey(0), 0x005F);
  EXPECT_EQ(peek(0x40, 0x1A), 0x1E);
  EXPECT_EQ(bioskey(0), 0x1C0D);
  EXPECT_EQ(bioskey(1), 0);
  EXPECT_EQ(peek(0x40, 0x1A), peek(0x40, 0x1C));
}

TEST_F(KeyboardBios, FullRingHoldsFifteenKeysInOrder) {
  // The ring has 16 slots from 1Eh to 3Ch. One stays free, since a full ring would otherwise have
  // head equal to tail and look empty.
  for (std::uint16_t k = 1; k <= 15; ++k) ASSERT_TRUE(machine().bda.ring_push(0x1E00 + k));
  EXPECT_FALSE(machine().bda.ring_push(0x2000));
  REGS r{};
  r.h.ah = 0x05;  // store a key: refused when full
  r.x.cx = 0x3042;
  int86(0x16, &r, &r);
  // AL is 1 when the key was refused and 0 when it was stored, as after the ring has been drained
  // below.
  EXPECT_EQ(r.h.al, 1);

  for (std::uint16_t k = 1; k <= 15; ++k) EXPECT_EQ(bioskey(0), 0x1E00 + k);
  EXPECT_EQ(bioskey(1), 0);

  r.h.ah = 0x05;
  r.x.cx = 0x3042;
  int86(0x16, &r, &r);
  EXPECT_EQ(r.h.al, 0);
  EXPECT_EQ(bioskey(0), 0x3042);
}

TEST_F(KeyboardBios, PeekReportsThroughZeroFlagAndCtrlBreakIsNotNoKey) {
  REGS r{};
  r.h.ah = 0x01;
  int86(0x16, &r, &r);
  // The zero flag set means that no key is waiting.
  EXPECT_TRUE(r.x.flags & kZeroFlag);

  machine().bda.ring_push(0x0000);  // Ctrl+Break
  r.h.ah = 0x01;
  int86(0x16, &r, &r);
  EXPECT_FALSE(r.x.flags & kZeroFlag);
  EXPECT_EQ(r.x.ax, 0);
  // bioskey(1) returns 0 for no key, so a waiting key word of 0 is reported as 0xFFFF; bioskey(0)
  // still returns the word itself.
  EXPECT_EQ(bioskey(1), 0xFFFF);
  EXPECT_EQ(bioskey(0), 0);
  EXPECT_EQ(bioskey(1), 0);
}

TEST_F(KeyboardBios, ShiftFlagsComeFromTheDataArea) {
  // 0x21 is right Shift in bit 0 and Num Lock in bit 5.
  pokeb(0x40, 0x17, 0x21);
  EXPECT_EQ(bioskey(2), 0x21);
  REGS r{};
  r.h.ah = 0x12;
  int86(0x16, &r, &r);
  EXPECT_EQ(r.x.ax, 0x0021);
}

TEST_F(KeyboardBios, TapIsSeenByExactlyOneFlagsRead) {
  script("tap rshift\nkey a\n");
  // This read sees the tap and uses it up, so the five reads further down must all find the bit
  // clear.
  EXPECT_EQ(bioskey(2) & 1, 1);
  EXPECT_EQ(bioskey(1), 0) << "the key waits until the tap is over";
  std::vector<std::uint16_t> later;
  for (int i = 0; i < 5; ++i) later.push_back(bioskey(2) & 1);
  EXPECT_EQ(later, std::vector<std::uint16_t>(5, 0));
  EXPECT_EQ(next_key(), 0x1E61u);
  EXPECT_TRUE(machine().input.spent());
}

TEST_F(KeyboardBios, TapWaitsForTheRingToEmpty) {
  script("key x\ntap rshift\n");
  // The waiting x holds the tap back until bioskey(0) takes it out of the ring; peeking with
  // bioskey(1) is not enough.
  ASSERT_EQ(bioskey(1), 0x2D78);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bioskey(2) & 1, 0);
  EXPECT_EQ(bioskey(0), 0x2D78);
  EXPECT_EQ(bioskey(2) & 1, 1);
  EXPECT_EQ(bioskey(2) & 1, 0);
}

// A dialog's way with right Shift: while the flags show it held, poll for a
// key; a key that comes is read at once.
TEST_F(KeyboardBios, RightShiftHeldAcrossALetter) {
  script("hold rshift\nkey A\nrelease rshift\nkey enter\n");
  ASSERT_EQ(bioskey(2) & 1, 1);
  // The bound keeps a script that delivers nothing from hanging the test.
  int polls = 0;
  while (bioskey(1) == 0 && ++polls < 1000) EXPECT_EQ(bioskey(2) & 1, 1);
  ASSERT_EQ(bioskey(1), 0x1E41);
  EXPECT_EQ(bioskey(2) & 1, 1) << "the letter arrives while right Shift is down";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bioskey(2) & 1, 1) << "not released before it is read";
  EXPECT_EQ(bioskey(0), 0x1E41);
  EXPECT_EQ(bioskey(2) & 1, 0) << "released after it was read";
  EXPECT_EQ(next_key(), 0x1C0Du);
}

TEST_F(KeyboardBios, ReleaseWaitsForAFlagsReadAfterTheLastKey) {
  script("hold rshift\nkey b\nrelease rshift\n");
  // next_key does not look at the flags, so the program has not yet seen Shift held with the
  // letter. The release waits for one such read, and the read after it finds the bit clear.
  EXPECT_EQ(next_key(), 0x3062u);  // taken without a look at the flags
  for (int i = 0; i < 5; ++i) bioskey(1);
  EXPECT_TRUE(machine().bda.right_shift());
  EXPECT_EQ(bioskey(2) & 1, 1);
  EXPECT_EQ(bioskey(2) & 1, 0);
  EXPECT_TRUE(machine().input.spent());
}

TEST_F(KeyboardBios, TextLongerThanTheRingArrivesInOrder) {
  // The script is UTF-8; what the program reads are GB2312 bytes.
  const std::string utf8 =
      reinterpret_cast<const char*>(u8"The quick brown fox jumps over 中文 lazy dogs!");
  // An ordinary literal is stored in the execution character set, which has to be GB2312 for this
  // comparison; the u8 literal above stays UTF-8.
  const std::string gb = "The quick brown fox jumps over 中文 lazy dogs!";
  script("text " + utf8 + "\nkey esc\n");
  std::string got;
  // The text has more bytes than the ring has room for, so it must be fed in as keys are taken
  // out. The limit of 1000 ends the loop if the text never completes.
  for (int i = 0; i < 1000 && got.size() < gb.size(); ++i) {
    EXPECT_LE(machine().bda.ring_count(), 15);
    std::uint32_t k = next_key();
    ASSERT_NE(k, 0xFFFFFFFFu) << "after " << got.size() << " keys";
    unsigned char ch = static_cast<unsigned char>(k & 0xFF);
    if (ch >= 0x80) {
      EXPECT_EQ(k >> 8, 0u) << "a GB2312 byte has no scan code";
    }
    got += static_cast<char>(ch);
    if (got.size() == 1) {
      EXPECT_EQ(k, 0x1454u);  // 'T' on a US keyboard
    }
  }
  EXPECT_EQ(got, gb);
  EXPECT_EQ(next_key(), 0x011Bu);
}

TEST_F(KeyboardBios, KeysFromAScriptArriveOneAtATime) {
  // A number stands for a whole key word: 0x6900 has scan code 69h and no character.
  script("key a b 0x6900\n");
  std::vector<std::uint32_t> seen;
  for (int i = 0; i < 3; ++i) {
    EXPECT_LE(machine().bda.ring_count(), 1);
    seen.push_back(next_key());
  }
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0x1E61, 0x3062, 0x6900}));
}

}  // namespace
}  // namespace pc::bios_test
