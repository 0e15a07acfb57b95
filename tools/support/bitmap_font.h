// Bitmap fonts as the asset builders read them: an X11 PCF file (one
// Unicode-encoded face) or a .hex file of 8x16 and 16x16 glyphs, and the
// glyph of a code point placed in a fixed cell.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace assets {

struct SourceGlyph {
  int advance = 0;  // pixels the pen moves after the glyph
  int left = 0;     // column of the bitmap's first column, from the pen
  int top = 0;      // row of the bitmap's first row, from the cell's top
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rows;  // bit 31 is the bitmap's leftmost column
};

struct BitmapFont {
  std::string name;      // where it came from, for messages
  int pixel_size = 0;    // the face's nominal size (PCF PIXEL_SIZE, 16 for .hex)
  int cell_height = 0;   // ascent + descent
  std::unordered_map<char32_t, SourceGlyph> glyphs;

  const SourceGlyph* find(char32_t cp) const {
    auto it = glyphs.find(cp);
    return it == glyphs.end() ? nullptr : &it->second;
  }
};

// Each returns nullopt and sets `error` when the file is missing or damaged.
std::optional<BitmapFont> load_pcf(const std::string& path, std::string& error);
std::optional<BitmapFont> load_hex(const std::string& path, std::string& error);

// A 16-pixel-wide cell, one 16-bit word a row, bit 15 leftmost.
using Cell16 = std::array<std::uint16_t, 16>;

// The glyph drawn into a cell of `cell_width` (8 or 16) columns and 16 rows:
// a glyph narrower than the cell is centred in it; pixels that fall outside
// the cell are dropped, but one that reaches below the cell is first moved up
// as far as it fits. For an 8-wide cell only bits 15..8 are used.
Cell16 place_in_cell(const SourceGlyph& g, int cell_width);

}  // namespace assets
