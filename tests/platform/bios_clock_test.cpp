/*
 * Checks the simulated clock that polls of bioskey(1) and calls of delay() move forward. The BIOS
 * tick count at 0040:006C has to follow it at 18.2 Hz. Polls that find no key add up as idle time,
 * which ends the run at a limit; delays and script waits do not count, and a delivered key resets
 * it.
 */
#include <unistd.h>

#include "tests/platform/bios_fixture.h"

namespace pc::bios_test {
namespace {

using BiosClock = FreshMachine;

std::uint32_t tick_count() {
  return static_cast<std::uint32_t>(peek(0x40, 0x6C)) | static_cast<std::uint32_t>(peek(0x40, 0x6E))
                                                            << 16;
}

TEST_F(BiosClock, BusyPollMovesTheTickCountAtEighteenPointTwoHertz) {
  std::uint32_t start = tick_count();
  std::uint64_t t0 = machine().clock.now_ms();
  while (machine().clock.now_ms() - t0 < 10000) bioskey(1);
  // 10 s at 18.2 ticks is 182; the tolerance of 1 covers a tick in progress.
  EXPECT_NEAR(static_cast<double>(tick_count() - start), 182.0, 1.0);
}

TEST_F(BiosClock, DelayMovesTheTickCount) {
  for (int i = 0; i < 20; ++i) delay(500);  // 10 s
  EXPECT_NEAR(static_cast<double>(tick_count()), 182.0, 1.0);
}

TEST_F(BiosClock, PollingWithNothingToComeIsIdleButACountdownIsNot) {
  Clock& clock = machine().clock;
  // Starts at 1 to stop one poll short of the limit.
  for (std::uint64_t i = 1; i < Clock::kIdleLimitMs; ++i) bioskey(1);
  EXPECT_FALSE(clock.idle_limit_reached());
  std::uint64_t idle = clock.idle_ms();
  EXPECT_GE(idle, Clock::kIdleLimitMs - 1000);

  std::uint64_t before = clock.now_ms();
  for (int i = 0; i < 240; ++i) delay(500);
  EXPECT_EQ(clock.now_ms() - before, 120000u);
  EXPECT_EQ(clock.idle_ms(), idle);

  script("key a\n");
  EXPECT_NE(bioskey(1), 0);
  EXPECT_EQ(clock.idle_ms(), 0u) << "a delivery ends the idling";
}

TEST_F(BiosClock, AMinuteOfPollingEndsTheRunAsIdle) {
  // The predicate accepts any exit status, so the test rests on the word "idle" in the output.
  EXPECT_EXIT(
      {
        // The transcript goes to the host's standard output: show it where
        // the death test looks.
        machine().transcript.capture(false);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        for (;;) bioskey(1);
      },
      [](int) { return true; }, "idle");
}

TEST_F(BiosClock, AScriptWaitIsNotIdleTime) {
  script("wait 90000\nkey a\n");
  Clock& clock = machine().clock;
  std::uint64_t polls = 0;
  while (bioskey(1) == 0) {
    // Checked before every poll, because reaching the limit would end the whole test program.
    ASSERT_LT(clock.idle_ms() + 1, Clock::kIdleLimitMs) << "after " << polls << " polls";
    ++polls;
  }
  EXPECT_GE(clock.now_ms(), 90000u);
  EXPECT_EQ(bioskey(0), 0x1E61);
}

TEST_F(BiosClock, DelayDeliversAndAWaitRunsOnDelays) {
  script("key x\nwait 1000\nkey y\n");
  delay(0);
  EXPECT_EQ(machine().bda.ring_pop(), std::optional<std::uint16_t>(0x2D78));
  delay(500);  // the wait starts here
  // Two delays bring nothing; the third delivers the y.
  delay(500);
  EXPECT_EQ(machine().bda.ring_count(), 0);
  delay(500);
  EXPECT_EQ(machine().bda.ring_pop(), std::optional<std::uint16_t>(0x1579));
}

}  // namespace
}  // namespace pc::bios_test
