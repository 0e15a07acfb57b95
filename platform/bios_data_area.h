// The BIOS data area at segment 40h: 256 bytes of machine memory. The keyboard
// ring (head 1Ah, tail 1Ch, slots 1Eh-3Dh), the shift flags (17h) and the tick
// count (6Ch) live here; push_key, bioskey and the keyboard all meet in these
// bytes.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace pc {

class StateFile;

class BiosDataArea {
 public:
  static constexpr std::uint16_t kHead = 0x1A;
  static constexpr std::uint16_t kTail = 0x1C;
  static constexpr std::uint16_t kRingStart = 0x1E;
  static constexpr std::uint16_t kRingEnd = 0x3E;  // one past the last slot
  static constexpr std::uint16_t kShiftFlags = 0x17;
  static constexpr std::uint16_t kTicks = 0x6C;
  static constexpr std::uint8_t kRightShift = 0x01;

  BiosDataArea() { reset(); }
  void reset();

  std::uint8_t byte(std::uint16_t off) const { return mem_[off & 0xFF]; }
  void set_byte(std::uint16_t off, std::uint8_t v) { mem_[off & 0xFF] = v; }
  std::uint16_t word(std::uint16_t off) const;
  void set_word(std::uint16_t off, std::uint16_t v);

  // The keyboard ring as the keyboard interrupt and int 16h use it. A key is
  // scan code * 256 + character. A full ring (15 keys) takes no more.
  bool ring_push(std::uint16_t key);
  std::optional<std::uint16_t> ring_peek() const;
  std::optional<std::uint16_t> ring_pop();
  int ring_count() const;
  int ring_room() const { return 15 - ring_count(); }
  void ring_clear();

  bool right_shift() const { return (mem_[kShiftFlags] & kRightShift) != 0; }
  void set_right_shift(bool down);

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  std::array<std::uint8_t, 256> mem_{};
};

}  // namespace pc
