/*
 * Checks that scripted input goes on without loss or repetition when one process hands the machine
 * to another. The hand-over saves the clock, the BIOS data area and the input queue, makes a fresh
 * machine and loads them back in the same order. Tests compare keys, shift state and waits across
 * that break.
 */
#include <vector>

#include "platform/state_file.h"
#include "tests/platform/bios_fixture.h"

namespace pc::bios_test {
namespace {

using InputHandOver = FreshMachine;

// The parts of the machine that carry the input over to the next process.
void hand_over() {
  StateFile s;
  machine().clock.save(s);
  machine().bda.save(s);
  machine().input.save(s);
  FreshMachine::fresh();
  machine().clock.load(s);
  machine().bda.load(s);
  machine().input.load(s);
}

// Reads keys and shift states as a program would, recording what it sees.
std::vector<std::uint32_t> read_all() {
  std::vector<std::uint32_t> seen;
  // The fixed number of rounds leaves room for the script's 300 ms wait before Enter.
  for (int i = 0; i < 2000; ++i) {
    if (bioskey(2) & 1) seen.push_back(0x10000);  // right Shift seen down
    if (bioskey(1) != 0) seen.push_back(bioskey(0));
  }
  return seen;
}

TEST_F(InputHandOver, ChildContinuesWhereTheParentStopped) {
  const std::string script_text =
      "text abcdefghijklmnopqrstuvwxyz0123456789\ntap rshift\nwait 300\nkey enter\n";
  std::vector<std::uint32_t> whole;
  {
    script(script_text);
    whole = read_all();
  }
  fresh();
  script(script_text);
  std::vector<std::uint32_t> split;
  // Reads 20 of the 36 characters before the break; the other 16, the Shift and Enter come after
  // it.
  for (int i = 0; i < 20; ++i) split.push_back(next_key());
  hand_over();
  for (std::uint32_t k : read_all()) split.push_back(k);

  ASSERT_EQ(whole.size(), 36u + 2u);
  EXPECT_EQ(whole[36], 0x10000u);
  EXPECT_EQ(whole[37], 0x1C0Du);
  EXPECT_EQ(split, whole);
}

TEST_F(InputHandOver, HeldShiftAndAWaitInProgressCarryOver) {
  script("hold rshift\nkey q\nrelease rshift\nwait 1000\nkey w\n");
  EXPECT_EQ(next_key(), 0x1071u);
  hand_over();
  EXPECT_TRUE(machine().bda.right_shift());
  // The first poll sees Shift down and the second sees it released.
  EXPECT_EQ(bioskey(2) & 1, 1);
  EXPECT_EQ(bioskey(2) & 1, 0);
  delay(600);  // the wait starts at this delay
  hand_over();
  // 600 + 300 is short of the 1000 ms; the last 100 completes it, even across the hand-over.
  delay(300);
  EXPECT_EQ(bioskey(1), 0) << "the wait goes on from its start";
  delay(100);
  EXPECT_EQ(bioskey(1), 0x1177);
}

TEST_F(InputHandOver, DamagedStateDropsTheRestWithAnError) {
  StateFile s;
  s.put("input.item", "key 1 0 0 0 0 0 0 0 0 0 1 7217 ");
  s.put("input.item", "frobnicate 2");
  s.put("input.item", "key 3 0 0 0 0 0 0 0 0 0 1 7181 ");
  machine().input.load(s);
  EXPECT_EQ(next_key(), 7217u);
  // The third item is valid but is dropped with the damaged second one.
  EXPECT_EQ(next_key(10), 0xFFFFFFFFu);
  ASSERT_EQ(machine().transcript.captured().size(), 1u);
  EXPECT_EQ(machine().transcript.captured()[0].rfind("error ", 0), 0u);
}

}  // namespace
}  // namespace pc::bios_test
