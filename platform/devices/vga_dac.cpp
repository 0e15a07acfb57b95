// The DAC: 256 entries of three 6-bit values behind the auto-incrementing
// indices of ports 3C7h (read), 3C8h (write) and 3C9h (data), the default
// tables the BIOS loads at a mode set, and the picture a person sees.
#include <algorithm>

#include "platform/devices/vga.h"

namespace pc {

namespace {

// Entry i of the 64 EGA colours: bits 0-2 blue, green, red at 2/3, bits 3-5
// blue, green, red at 1/3 of full intensity.
void ega_colour(int i, std::uint8_t* rgb) {
  rgb[0] = static_cast<std::uint8_t>(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
  rgb[1] = static_cast<std::uint8_t>(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
  rgb[2] = static_cast<std::uint8_t>((i & 1) * 42 + ((i >> 3) & 1) * 21);
}

}  // namespace

void Vga::load_dac_16() {
  dac_.fill(0);
  for (int i = 0; i < 64; ++i) ega_colour(i, &dac_[i * 3]);
}

void Vga::load_dac_256() {
  dac_.fill(0);
  // 0-15: the 16 colours of the default attribute palette.
  static constexpr std::uint8_t kSixteen[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (int i = 0; i < 16; ++i) ega_colour(kSixteen[i], &dac_[i * 3]);
  // 16-31: a grey ramp.
  static constexpr std::uint8_t kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) dac_[(16 + i) * 3] = dac_[(16 + i) * 3 + 1] = dac_[(16 + i) * 3 + 2] = kGrey[i];
  // 32-247: nine runs of 24 hues (blue, magenta, red, yellow, green, cyan and
  // back), at high, medium and low intensity, each at three saturations. A
  // run's five levels go from its lowest to its highest component value.
  static constexpr std::uint8_t kLevels[9][5] = {
      {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // For each hue: the level index of red, green and blue.
  static constexpr std::uint8_t kHues[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  int entry = 32;
  for (const auto& levels : kLevels) {
    for (const auto& hue : kHues) {
      for (int c = 0; c < 3; ++c) dac_[entry * 3 + c] = levels[hue[c]];
      ++entry;
    }
  }
}

void Vga::dac_write(std::uint8_t v) {
  dac_pending_[dac_write_comp_] = v & 0x3F;
  if (++dac_write_comp_ == 3) {
    std::copy(dac_pending_.begin(), dac_pending_.end(), &dac_[dac_write_index_ * 3]);
    dac_write_comp_ = 0;
    ++dac_write_index_;  // wraps from 255 to 0
  }
}

std::uint8_t Vga::dac_read() {
  std::uint8_t v = dac_[dac_read_index_ * 3 + dac_read_comp_];
  if (++dac_read_comp_ == 3) {
    dac_read_comp_ = 0;
    ++dac_read_index_;
  }
  return v;
}

std::uint32_t Vga::rgb_of_dac(int index) const {
  auto scale = [](std::uint8_t v) { return static_cast<std::uint32_t>(v & 0x3F) * 255u / 63u; };
  const std::uint8_t* e = &dac_[(index & 0xFF) * 3];
  return scale(e[0]) << 16 | scale(e[1]) << 8 | scale(e[2]);
}

std::uint8_t Vga::dac_index_of(std::uint8_t colour) const {
  std::uint8_t v = attr_[colour & attr_[0x12] & 0x0F];
  // Mode control bit 7: bits 4-5 of the entry come from colour select 0-1.
  if (attr_[0x10] & 0x80) v = static_cast<std::uint8_t>((v & 0x0F) | (attr_[0x14] & 0x03) << 4);
  v = static_cast<std::uint8_t>((v & 0x3F) | (attr_[0x14] & 0x0C) << 4);
  return v & pel_mask_;
}

void Vga::compose(std::vector<std::uint32_t>& rgb, int& w, int& h) const {
  w = width_;
  h = height_;
  rgb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  // Blank: text mode (its character memory is not modelled), refresh off, or
  // the attribute controller left with its palette address source bit clear.
  if (kind_ == Kind::Text || !refresh_on() || (attr_index_ & 0x20) == 0) return;
  if (kind_ == Kind::Linear256) {
    std::array<std::uint32_t, 256> colours;
    for (int i = 0; i < 256; ++i) colours[i] = rgb_of_dac(i & pel_mask_);
    const std::size_t n = std::min(rgb.size(), linear_.size());
    for (std::size_t i = 0; i < n; ++i) rgb[i] = colours[linear_[i]];
    return;
  }
  std::array<std::uint32_t, 16> colours;
  for (int c = 0; c < 16; ++c) colours[c] = rgb_of_dac(dac_index_of(static_cast<std::uint8_t>(c)));
  const int row_bytes = w / 8;
  for (int y = 0; y < h; ++y) {
    for (int xb = 0; xb < row_bytes; ++xb) {
      const std::size_t off = static_cast<std::size_t>(y) * row_bytes + xb;
      const std::uint8_t p0 = planes_[off], p1 = planes_[kPlaneSize + off];
      const std::uint8_t p2 = planes_[2 * kPlaneSize + off], p3 = planes_[3 * kPlaneSize + off];
      std::uint32_t* out = &rgb[static_cast<std::size_t>(y) * w + xb * 8];
      for (int b = 0; b < 8; ++b) {
        const int bit = 7 - b;
        const int c = (p0 >> bit & 1) | (p1 >> bit & 1) << 1 | (p2 >> bit & 1) << 2 | (p3 >> bit & 1) << 3;
        out[b] = colours[c];
      }
    }
  }
}

}  // namespace pc
