// The built 16x16 GB2312 font file: its size, where a glyph sits, the byte
// order inside a glyph, and which positions are empty.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/support/bitmap_font.h"
#include "tools/support/codepage.h"

namespace {

std::string read_font() {
  std::ifstream in(KPC_FONT_FILE, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's addressing rule, written out independently of the builder.
std::size_t glyph_offset(int lead, int trail) {
  int row = lead - 0xA1;
  if (row >= 15) row -= 4;
  return (static_cast<std::size_t>(row) * 94 + (trail - 0xA1)) * 32;
}

std::array<unsigned char, 32> glyph_at(const std::string& file, int lead, int trail) {
  std::array<unsigned char, 32> g{};
  const std::size_t at = glyph_offset(lead, trail);
  for (int i = 0; i < 32; ++i) g[i] = static_cast<unsigned char>(file[at + i]);
  return g;
}

bool empty(const std::array<unsigned char, 32>& g) {
  for (unsigned char b : g)
    if (b) return false;
  return true;
}

class FontFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { file_ = new std::string(read_font()); }
  static void TearDownTestSuite() { delete file_; }
  static const std::string& file() { return *file_; }
  static std::string* file_;
};
std::string* FontFile::file_ = nullptr;

TEST_F(FontFile, HoldsEightyThreeRowsOfNinetyFourGlyphs) {
  EXPECT_EQ(file().size(), 249664u);
}

TEST_F(FontFile, GlyphsSitWhereTheLeadAndTrailBytesSay) {
  ASSERT_EQ(file().size(), 249664u);
  // Each glyph is the source face's glyph of its own code point, at the
  // offset of its row (B0h is row 11, F7h row 82).
  std::string error;
  std::optional<assets::BitmapFont> face = assets::load_pcf(KPC_WQY_PCF, error);
  ASSERT_TRUE(face) << error;
  struct Case {
    int lead, trail;
    char32_t cp;
    std::size_t offset;
  };
  const Case cases[] = {
      {0xB0, 0xA1, 0x554A, 33088},   // 啊, the first character of zone 16
      {0xF7, 0xFE, 0x9F44, 249632},  // 齄, the last glyph of the file
      {0xA1, 0xA3, 0x3002, 64},      // 。 in zone 1
      {0xA9, 0xA4, 0x2500, 24160},   // ─ in zone 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lead << c.trail);
    EXPECT_EQ(glyph_offset(c.lead, c.trail), c.offset);
    const std::array<unsigned char, 32> g = glyph_at(file(), c.lead, c.trail);
    EXPECT_FALSE(empty(g));
    const assets::SourceGlyph* src = face->find(c.cp);
    ASSERT_NE(src, nullptr);
    const assets::Cell16 cell = assets::place_in_cell(*src, 16);
    for (int y = 0; y < 16; ++y) {
      EXPECT_EQ(g[y], cell[y] >> 8) << "left half, row " << y;
      EXPECT_EQ(g[16 + y], cell[y] & 0xFF) << "right half, row " << y;
    }
  }
}

TEST_F(FontFile, LeftHalfComesFirstThenRightHalf) {
  // 一 (D2BBh) is one horizontal stroke across both halves: its set bytes are
  // byte r and byte r + 16 of the same pixel rows, not neighbouring bytes.
  const std::array<unsigned char, 32> g = glyph_at(file(), 0xD2, 0xBB);
  int rows = 0;
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(g[y] != 0, g[16 + y] != 0) << "row " << y;
    if (g[y]) {
      ++rows;
      EXPECT_NE(g[y] & 0xF0, 0) << "row " << y;
      EXPECT_NE(g[16 + y] & 0x0F, 0) << "row " << y;
    }
  }
  EXPECT_GE(rows, 1);
  EXPECT_LE(rows, 2);
}

TEST_F(FontFile, EveryAssignedCharacterHasAGlyphAndNoOtherPositionDoes) {
  ASSERT_EQ(file().size(), 249664u);
  int assigned = 0;
  for (int row = 0; row < 83; ++row) {
    const int lead = row < 11 ? 0xA1 + row : 0xB0 + row - 11;
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      std::optional<char32_t> cp =
          assets::to_unicode("GB2312", std::string{static_cast<char>(lead), static_cast<char>(trail)});
      const bool blank = empty(glyph_at(file(), lead, trail));
      if (cp) ++assigned;
      // The ideographic space is the one assigned character that draws nothing.
      const bool should_be_blank = !cp || *cp == 0x3000;
      EXPECT_EQ(blank, should_be_blank) << std::hex << lead << trail;
    }
  }
  EXPECT_EQ(assigned, 682 + 6763);
}

TEST_F(FontFile, UnassignedPositionsAreEmpty) {
  struct Case {
    int lead, trail;
  };
  const Case cases[] = {{0xD7, 0xFA}, {0xD7, 0xFE}, {0xAA, 0xA1}, {0xAB, 0xFE}, {0xA2, 0xA1}};
  for (const Case& c : cases)
    EXPECT_TRUE(empty(glyph_at(file(), c.lead, c.trail))) << std::hex << c.lead << c.trail;
}

}  // namespace
