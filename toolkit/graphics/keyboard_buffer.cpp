/*
 * Appends a character to the BIOS keyboard ring with interrupts off, so that the next keyboard
 * read finds it.
 */
#include "toolkit/graphics/keyboard_buffer.h"

#include "platform/bios.h"

namespace {

constexpr std::uint16_t kBiosData = 0x40;
constexpr std::uint16_t kHead = 0x1A;
constexpr std::uint16_t kTail = 0x1C;
constexpr std::uint16_t kFirstSlot = 0x1E;
constexpr std::uint16_t kLastSlot = 0x3C;

}  // namespace

void push_key(std::uint16_t ch) {
  // The keyboard interrupt moves the same tail: read, advance and fill as
  // one step.
  pc::disable();
  const std::uint16_t tail = pc::peek(kBiosData, kTail);
  const std::uint8_t next = tail >= kLastSlot ? kFirstSlot : static_cast<std::uint8_t>(tail + 2);
  // A tail equal to the head means an empty ring, so one slot stays unused: with the head at 1Eh,
  // a tail at 3Ch is already full.
  if ((pc::peek(kBiosData, kHead) & 0xFF) != next) {
    pc::pokeb(kBiosData, kTail, next);
    pc::pokeb(kBiosData, tail, static_cast<std::uint8_t>(ch & 0xFF));
    pc::pokeb(kBiosData, static_cast<std::uint16_t>(tail + 1), 0);
  }
  pc::enable();
}
