// Real-mode addresses: a 32-bit segment:offset value, as a far pointer is held
// in the original programs. The platform resolves segment 0040h (the BIOS data
// area) and A000h (video memory) itself, and the program's own buffers and
// handlers through the table in memory_map.h.
#pragma once
#include <cstdint>

namespace pc {

using FarPtr = std::uint32_t;

constexpr FarPtr MK_FP(std::uint16_t seg, std::uint16_t off) {
  return (static_cast<FarPtr>(seg) << 16) | off;
}
constexpr std::uint16_t FP_SEG(FarPtr p) { return static_cast<std::uint16_t>(p >> 16); }
constexpr std::uint16_t FP_OFF(FarPtr p) { return static_cast<std::uint16_t>(p & 0xFFFF); }
// The 20-bit linear address a segment:offset pair names.
constexpr std::uint32_t linear(FarPtr p) {
  return (static_cast<std::uint32_t>(FP_SEG(p)) << 4) + FP_OFF(p);
}

}  // namespace pc
