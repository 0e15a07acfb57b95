#include "toolkit/graphics/speaker.h"

#include "platform/bios.h"

namespace {

constexpr std::uint16_t kTimerControl = 0x43;
constexpr std::uint16_t kTimerChannel2 = 0x42;
constexpr std::uint16_t kSpeakerGate = 0x61;
// Channel 2, low byte then high byte, square wave, binary counting.
constexpr std::uint8_t kChannel2SquareWave = 0xB6;
// The timer's input clock as the divisor is computed here (the nominal
// rate is 1193182 Hz).
constexpr std::uint32_t kTimerClock = 1193280;
constexpr std::int16_t kLowestFrequency = 19;

}  // namespace

void play_tone(std::int16_t frequency, std::int16_t duration) {
  const std::uint16_t ms = duration > 0 ? static_cast<std::uint16_t>(duration) : 0;
  if (frequency < kLowestFrequency) {
    pc::delay(ms);
    return;
  }
  pc::outportb(kTimerControl, kChannel2SquareWave);
  const std::uint32_t divisor = kTimerClock / static_cast<std::uint32_t>(frequency);
  pc::outportb(kTimerChannel2, static_cast<std::uint8_t>(divisor & 0xFF));
  pc::outportb(kTimerChannel2, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
  const std::uint8_t gate = pc::inportb(kSpeakerGate);
  pc::outportb(kSpeakerGate, gate | 0x03);  // timer gate and speaker on
  pc::delay(ms);
  pc::outportb(kSpeakerGate, gate);
}

void beep() { play_tone(200, 150); }
