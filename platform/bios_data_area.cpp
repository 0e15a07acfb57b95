/*
 * Holds the 256 bytes of the BIOS data area and runs the keyboard ring inside them. Offsets are
 * cut to eight bits, so an access cannot leave the array. Head and tail are ordinary words in
 * those bytes and a program may overwrite them, so the ring functions read them afresh on each
 * call and check a pointer before using it as a slot. Equal pointers mean an empty ring, which
 * costs one of the 16 slots.
 */
#include "platform/bios_data_area.h"

#include "platform/state_file.h"

namespace pc {

void BiosDataArea::reset() {
  mem_.fill(0);
  set_word(kHead, kRingStart);
  set_word(kTail, kRingStart);
}

std::uint16_t BiosDataArea::word(std::uint16_t off) const {
  // The second offset wraps as well: a word at FFh takes its high byte from offset 00h.
  return static_cast<std::uint16_t>(mem_[off & 0xFF] | (mem_[(off + 1) & 0xFF] << 8));
}

void BiosDataArea::set_word(std::uint16_t off, std::uint16_t v) {
  mem_[off & 0xFF] = static_cast<std::uint8_t>(v & 0xFF);
  mem_[(off + 1) & 0xFF] = static_cast<std::uint8_t>(v >> 8);
}

namespace {
// The slot after off in the ring, wrapping from 3Ch to 1Eh. A pointer that
// does not point into the ring (damaged by a program) is taken as its start.
std::uint16_t next_slot(std::uint16_t off) {
  if (off < BiosDataArea::kRingStart || off + 2 >= BiosDataArea::kRingEnd)
    return BiosDataArea::kRingStart;
  return static_cast<std::uint16_t>(off + 2);
}
std::uint16_t valid_slot(std::uint16_t off) {
  if (off < BiosDataArea::kRingStart || off >= BiosDataArea::kRingEnd - 1 || (off & 1))
    return BiosDataArea::kRingStart;
  return off;
}
}  // namespace

bool BiosDataArea::ring_push(std::uint16_t key) {
  std::uint16_t tail = valid_slot(word(kTail));
  std::uint16_t after = next_slot(tail);
  // With head 1Eh and tail 3Ch, 15 keys wait and the next slot is 1Eh; moving the tail there would
  // make the ring read as empty.
  if (after == valid_slot(word(kHead))) return false;  // full
  set_word(tail, key);
  set_word(kTail, after);
  return true;
}

std::optional<std::uint16_t> BiosDataArea::ring_peek() const {
  std::uint16_t head = word(kHead);
  if (head == word(kTail)) return std::nullopt;
  return word(valid_slot(head));
}

std::optional<std::uint16_t> BiosDataArea::ring_pop() {
  std::uint16_t head = word(kHead);
  if (head == word(kTail)) return std::nullopt;
  head = valid_slot(head);
  std::uint16_t key = word(head);
  set_word(kHead, next_slot(head));
  return key;
}

int BiosDataArea::ring_count() const {
  int head = valid_slot(word(kHead));
  int tail = word(kTail);
  if (word(kHead) == tail) return 0;
  tail = valid_slot(static_cast<std::uint16_t>(tail));
  // A negative difference means the tail has wrapped: head 3Ah and tail 20h give -13, and adding
  // 16 leaves 3 keys.
  int n = (tail - head) / 2;
  if (n < 0) n += 16;
  return n;
}

void BiosDataArea::ring_clear() { set_word(kHead, word(kTail)); }

void BiosDataArea::set_right_shift(bool down) {
  if (down) mem_[kShiftFlags] |= kRightShift;
  else mem_[kShiftFlags] &= static_cast<std::uint8_t>(~kRightShift);
}

void BiosDataArea::save(StateFile& s) const {
  s.put_blob("bda", std::vector<std::uint8_t>(mem_.begin(), mem_.end()));
}

void BiosDataArea::load(const StateFile& s) {
  std::vector<std::uint8_t> b = s.get_blob("bda");
  // A blob of another size is ignored and the memory stays as it was.
  if (b.size() == mem_.size()) std::copy(b.begin(), b.end(), mem_.begin());
}

}  // namespace pc
