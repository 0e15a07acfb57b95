// The PC speaker: channel 2 of the timer and the gate bits of port 61h.
//
// Port 43h takes the control word; only words for channel 2 (bits 7-6 = 10)
// are acted on: bits 5-4 choose how port 42h takes the divisor (01 low byte
// only, 10 high byte only, 11 low then high; 00, the latch command, changes
// nothing), and the counting mode in bits 3-1 makes no difference to what is
// heard here. Ports 42h and 43h are not read back (FFh).
// Port 61h: bit 0 opens the timer's gate, bit 1 connects the speaker; a tone
// sounds while both are set and the divisor is not 0. Reads give back what
// was last written. A tone is logged when it stops or changes pitch.
#include "platform/speaker.h"

#include <sstream>

#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/state_file.h"

namespace pc {

namespace {
constexpr std::uint32_t kTimerHz = 1193182;
}

void Speaker::attach(Ports& ports) {
  // The counter does not count here, so there is no count to read back.
  ports.claim(0x42, nullptr, [this](std::uint16_t, std::uint8_t v) { write_counter(v); });
  // The control register cannot be read back.
  ports.claim(0x43, nullptr, [this](std::uint16_t, std::uint8_t v) { write_control(v); });
  ports.claim(
      0x61, [this](std::uint16_t) { return port61_; },
      [this](std::uint16_t, std::uint8_t v) { write_gate(v); });
}

void Speaker::reset() {
  divisor_ = 0;
  access_ = 3;
  expect_high_ = false;
  latch_low_ = 0;
  port61_ = 0;
  sounding_ = false;
  sound_divisor_ = 0;
  sound_start_ = 0;
  tones_.clear();
}

void Speaker::write_control(std::uint8_t v) {
  if ((v >> 6) != 2) return;  // another channel, or the read-back command
  std::uint8_t access = (v >> 4) & 3;
  if (access == 0) return;  // latch the count: nothing to hear
  access_ = access;
  expect_high_ = false;
}

void Speaker::write_counter(std::uint8_t v) {
  switch (access_) {
    case 1:
      divisor_ = v;
      break;
    case 2:
      divisor_ = static_cast<std::uint16_t>(v << 8);
      break;
    default:
      if (!expect_high_) {
        latch_low_ = v;
        expect_high_ = true;
        return;  // the count is loaded with its second byte
      }
      divisor_ = static_cast<std::uint16_t>(latch_low_ | v << 8);
      expect_high_ = false;
      break;
  }
  update();
}

void Speaker::write_gate(std::uint8_t v) {
  port61_ = v;
  update();
}

void Speaker::update() {
  bool on = (port61_ & 3) == 3 && divisor_ != 0;
  if (sounding_ && (!on || divisor_ != sound_divisor_)) stop_sounding();
  if (on && !sounding_) {
    sounding_ = true;
    sound_divisor_ = divisor_;
    sound_start_ = machine().clock.now_ms();
  }
}

void Speaker::stop_sounding() {
  if (!sounding_) return;
  sounding_ = false;
  std::uint64_t now = machine().clock.now_ms();
  ToneRecord t;
  t.divisor = sound_divisor_;
  t.hz = static_cast<unsigned>((kTimerHz + sound_divisor_ / 2) / sound_divisor_);
  t.start_ms = sound_start_;
  t.length_ms = now >= sound_start_ ? now - sound_start_ : 0;
  tones_.push_back(t);
  machine().transcript.tone(t.divisor, t.hz, static_cast<unsigned>(t.length_ms), t.start_ms);
}

void Speaker::save(StateFile& s) const {
  s.put_int("speaker.divisor", divisor_);
  s.put_int("speaker.access", access_);
  s.put_int("speaker.expect_high", expect_high_ ? 1 : 0);
  s.put_int("speaker.latch_low", latch_low_);
  s.put_int("speaker.port61", port61_);
  s.put_int("speaker.sounding", sounding_ ? 1 : 0);
  s.put_int("speaker.sound_divisor", sound_divisor_);
  s.put_int("speaker.sound_start", static_cast<long long>(sound_start_));
  for (const ToneRecord& t : tones_) {
    s.put("speaker.tone", std::to_string(t.divisor) + " " + std::to_string(t.hz) + " " +
                              std::to_string(t.start_ms) + " " + std::to_string(t.length_ms));
  }
}

void Speaker::load(const StateFile& s) {
  reset();
  divisor_ = static_cast<std::uint16_t>(s.get_int("speaker.divisor"));
  std::uint8_t access = static_cast<std::uint8_t>(s.get_int("speaker.access", 3));
  access_ = access >= 1 && access <= 3 ? access : 3;
  expect_high_ = s.get_int("speaker.expect_high") != 0;
  latch_low_ = static_cast<std::uint8_t>(s.get_int("speaker.latch_low"));
  port61_ = static_cast<std::uint8_t>(s.get_int("speaker.port61"));
  sounding_ = s.get_int("speaker.sounding") != 0;
  sound_divisor_ = static_cast<std::uint16_t>(s.get_int("speaker.sound_divisor"));
  sound_start_ = static_cast<std::uint64_t>(s.get_int("speaker.sound_start"));
  if (sound_divisor_ == 0) sounding_ = false;  // a damaged state sounds nothing
  for (const std::string& line : s.get_all("speaker.tone")) {
    std::istringstream in(line);
    unsigned long long divisor = 0, hz = 0, start = 0, length = 0;
    if (!(in >> divisor >> hz >> start >> length) || divisor == 0 || divisor > 0xFFFF) continue;
    tones_.push_back(
        ToneRecord{static_cast<std::uint16_t>(divisor), static_cast<unsigned>(hz), start, length});
  }
}

}  // namespace pc
