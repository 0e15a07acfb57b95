// The generated 8x16 code page 437 table.
#include <gtest/gtest.h>

#include "tools/support/bitmap_font.h"
#include "toolkit/font/ascii8x16.h"

namespace {

TEST(AsciiFont, CharactersCarryTheShapesOfTheirCodePage437Symbols) {
  std::string error;
  std::optional<assets::BitmapFont> hex = assets::load_hex(KPC_UNIFONT_HEX, error);
  ASSERT_TRUE(hex) << error;
  struct Case {
    int code;
    char32_t cp;
  };
  const Case cases[] = {
      {0x01, 0x263A},  // ☺, a control position shows its symbol
      {0x1F, 0x25BC},  // ▼
      {0x41, 'A'},     {0x7E, '~'},
      {0x7F, 0x2302},  // ⌂
      {0x80, 0x00C7},  // Ç
      {0xB3, 0x2502},  // │
      {0xE1, 0x00DF},  // ß
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const assets::SourceGlyph* g = hex->find(c.cp);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->rows.size(), 16u);
    int set = 0;
    for (int y = 0; y < 16; ++y) {
      EXPECT_EQ(Ascii8x16Font[c.code][y], g->rows[y] >> 24) << "row " << y;
      set += Ascii8x16Font[c.code][y] != 0;
    }
    EXPECT_GT(set, 0);
  }
}

TEST(AsciiFont, MostSignificantBitIsTheLeftmostPixel) {
  // The full block fills every row; the left half block only the high nibble.
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(Ascii8x16Font[0xDB][y], 0xFF) << y;
    EXPECT_EQ(Ascii8x16Font[0xDD][y], 0xF0) << y;
  }
}

TEST(AsciiFont, BlankPositionsDrawNothing) {
  for (int code : {0x00, 0x20, 0xFF}) {
    for (int y = 0; y < 16; ++y) EXPECT_EQ(Ascii8x16Font[code][y], 0) << code << " row " << y;
  }
}

}  // namespace
