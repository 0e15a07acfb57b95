// The machine's clock, in virtual milliseconds. delay() advances it; a poll of
// the keyboard or the mouse that finds nothing new advances it by a small
// step, so that busy-wait loops move on. The BIOS tick count at 40:6Ch follows
// it at the PC's 18.2 Hz. Time spent polling with the script spent is counted
// towards the idle limit; time in delay() is not.
#pragma once
#include <cstdint>

namespace pc {

class StateFile;

class Clock {
 public:
  static constexpr std::uint64_t kPollStepMs = 1;
  static constexpr std::uint64_t kIdleLimitMs = 60000;

  std::uint64_t now_ms() const { return now_ms_; }
  // delay(): advances the clock; not idle time.
  void advance(std::uint64_t ms);
  // An empty poll: one step, counted as idle time when the script is spent.
  void poll_step(bool script_spent);
  void reset_idle() { idle_ms_ = 0; }
  std::uint64_t idle_ms() const { return idle_ms_; }
  bool idle_limit_reached() const { return idle_ms_ >= kIdleLimitMs; }

  // Ticks since the start, as 40:6Ch holds them (1193182 / 65536 Hz).
  static std::uint32_t ticks_at(std::uint64_t ms);

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  void sync_ticks();
  std::uint64_t now_ms_ = 0;
  std::uint64_t idle_ms_ = 0;
};

}  // namespace pc
