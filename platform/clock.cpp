/*
 * Counts virtual milliseconds and, after each step forward, writes the matching tick count into
 * the BIOS data area, where programs read it.
 */
#include "platform/clock.h"

#include "platform/machine.h"
#include "platform/state_file.h"

namespace pc {

// Computed from the total time, so rounding does not add up: 1000 ms gives 18 ticks, 10000 ms
// gives 182.
std::uint32_t Clock::ticks_at(std::uint64_t ms) {
  // 1193182 Hz / 65536 = 18.2065 ticks a second.
  return static_cast<std::uint32_t>(ms * 1193182ULL / 65536000ULL);
}

void Clock::sync_ticks() {
  std::uint32_t t = ticks_at(now_ms_);
  machine().bda.set_word(BiosDataArea::kTicks, static_cast<std::uint16_t>(t & 0xFFFF));
  machine().bda.set_word(BiosDataArea::kTicks + 2, static_cast<std::uint16_t>(t >> 16));
}

void Clock::advance(std::uint64_t ms) {
  now_ms_ += ms;
  sync_ticks();
}

void Clock::poll_step(bool script_spent) {
  now_ms_ += kPollStepMs;
  if (script_spent) idle_ms_ += kPollStepMs;
  sync_ticks();
}

void Clock::save(StateFile& s) const {
  s.put_int("clock.ms", static_cast<long long>(now_ms_));
  s.put_int("clock.idle", static_cast<long long>(idle_ms_));
}

void Clock::load(const StateFile& s) {
  // The tick bytes are not rewritten here; they belong to the data area's own saved blob.
  now_ms_ = static_cast<std::uint64_t>(s.get_int("clock.ms"));
  idle_ms_ = static_cast<std::uint64_t>(s.get_int("clock.idle"));
}

}  // namespace pc
