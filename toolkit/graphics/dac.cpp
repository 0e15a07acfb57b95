/*
 * Reads, sets and lightens single VGA palette entries by port access. The index goes out first,
 * then red, green and blue pass through the data port in that order, so an access must not be
 * broken off or mixed with another. Lightening reads an entry, scales it and writes it back
 * through the same helper as a plain write.
 */
#include "toolkit/graphics/dac.h"

#include "platform/bios.h"
#include "toolkit/graphics/trident.h"

namespace {

constexpr std::uint16_t kReadIndex = 0x3C7;
constexpr std::uint16_t kWriteIndex = 0x3C8;
constexpr std::uint16_t kData = 0x3C9;

bool valid_entry(std::int16_t index) { return index >= 0 && index <= 255; }

void put_entry(std::uint8_t index, int r, int g, int b) {
  pc::outportb(kWriteIndex, index);
  pc::outportb(kData, static_cast<std::uint8_t>(r));
  pc::outportb(kData, static_cast<std::uint8_t>(g));
  pc::outportb(kData, static_cast<std::uint8_t>(b));
}

}  // namespace

void read_dac_entry(std::int16_t index, std::int16_t* r, std::int16_t* g, std::int16_t* b) {
  if (!valid_entry(index)) return;
  pc::outportb(kReadIndex, static_cast<std::uint8_t>(index));
  // Three reads in a row, red first: each must be made, whether or not the
  // caller takes it, to keep the DAC's component counter in step.
  const std::int16_t red = pc::inportb(kData);
  const std::int16_t green = pc::inportb(kData);
  const std::int16_t blue = pc::inportb(kData);
  if (r) *r = red;
  if (g) *g = green;
  if (b) *b = blue;
}

void write_dac_entry(std::int16_t index, std::int16_t r, std::int16_t g, std::int16_t b) {
  if (!valid_entry(index)) return;
  put_entry(static_cast<std::uint8_t>(index), r, g, b);
}

void brighten_dac_entry(std::int16_t index, float amount) {
  if (!is_trident_card()) return;
  const std::uint8_t entry = static_cast<std::uint8_t>(index);
  pc::outportb(kReadIndex, entry);
  const int red = pc::inportb(kData);
  const int green = pc::inportb(kData);
  const int blue = pc::inportb(kData);
  float luminance = static_cast<float>(0.3 * red + 0.59 * green + 0.11 * blue);
  luminance = luminance + 1.0f;
  // The 1 added above keeps this division defined for a black entry, which stays black. One factor
  // for all three components keeps their ratio: 42, 42, 42 with amount 12 gives 12 / 43 + 1, about
  // 1.279, and so 53 each.
  const float k = amount / luminance + 1.0f;
  put_entry(entry, static_cast<int>(static_cast<float>(red) * k), static_cast<int>(static_cast<float>(green) * k),
            static_cast<int>(static_cast<float>(blue) * k));
}
