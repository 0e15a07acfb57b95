/*
 * Checks the font module from the font file on disk to the pixels on the screen. The tests prepare
 * a temporary C: drive and the machine's extended memory, and font_startup or font_open then
 * chooses between an XMS copy of the font and reads from the file. Drawn text is compared with a
 * picture painted from a list of expected cells. The module's state lies in the shared cclib_font
 * object and the static font_handle, so tests that start it several times call font_shutdown
 * between rounds.
 */
#include "toolkit/font/cclib_font.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/toolkit/font_fixture.h"
#include "toolkit/memory/xms_manager.h"

namespace tkf_test {
namespace {

// What a test expects on the screen: a GB2312 cell of the synthetic font or
// an 8x16 character, at its top-left corner.
struct Cell {
  int x, y;
  std::uint8_t lead;   // 0: an ASCII character
  std::uint8_t code;   // trail byte, or the ASCII character
};

class FontTest : public FontDriveMachine {
 protected:
  // The synthetic font in C:\ and the font module built on it; xms_kb sets
  // the machine's extended memory first (0: no driver).
  void start_font(long xms_kb = 15360) {
    // Memory size and file have to be in place before font_startup, because that call decides
    // whether the glyphs come from XMS or from the file.
    pc::machine().xms.set_total_kb(static_cast<std::uint16_t>(xms_kb));
    write_file("clib16j.dot", synthetic_font());
    start_vga16();
    font_startup();
  }

  // Paints the cells in list order with one colour, so a later cell at the same corner goes over
  // an earlier one.
  static Picture picture_of(const std::vector<Cell>& cells, std::uint8_t colour) {
    Picture p;
    for (const Cell& c : cells) {
      if (c.lead != 0)
        paint_glyph(p, c.x, c.y, synthetic_glyph(c.lead, c.code), colour);
      else
        paint_ascii(p, c.x, c.y, c.code, colour);
    }
    return p;
  }
};

// The file holds 94 glyphs of 32 bytes per row. Lead bytes A1h to ABh are rows 0 to 10, and B0h
// follows as row 11, since ACh to AFh have no rows. Lead D6h is 53 above A1h, less those 4 gives
// row 49; trail D0h is 47 above A1h, so the glyph starts at (49 * 94 + 47) * 32 = 148896.
TEST_F(FontTest, GlyphOffsetsFollowTheFileRows) {
  struct Case {
    std::uint8_t lead, trail;
    std::uint32_t row, pos;
  };
  const Case cases[] = {
      {0xA1, 0xA1, 0, 0},    // zone 1, the first glyph
      {0xA9, 0xA4, 8, 3},    // a zone-9 symbol
      {0xAB, 0xFE, 10, 93},  // the last of zone 11
      {0xB0, 0xA1, 11, 0},   // zone 16 follows zone 11
      {0xD6, 0xD0, 49, 47},  // zone 54
      {0xF7, 0xFE, 82, 93},  // the last glyph of the file
  };
  for (const Case& c : cases)
    EXPECT_EQ(CclibFont::glyph_offset(c.lead, c.trail), (c.row * 94 + c.pos) * 32) << int(c.lead);
  // Row 82, position 93 gives (82 * 94 + 93) * 32 = 249632; 32 more bytes end exactly at the file
  // size, 249664.
  EXPECT_EQ(CclibFont::glyph_offset(0xF7, 0xFE) + 32, CclibFont::kFileSize);

  // Both sources read those glyphs from the file laid out zone by zone.
  for (long xms : {15360L, 0L}) {
    SCOPED_TRACE(xms ? "from XMS" : "from the file");
    font_shutdown();
    start_font(xms);
    ASSERT_EQ(cclib_font.glyph_source, xms ? CclibFont::kFromXms : CclibFont::kFromFile);
    for (const Case& c : cases) {
      std::uint8_t g[32];
      ASSERT_EQ(cclib_font.fetch_glyph(c.lead, c.trail, g), 1);
      EXPECT_EQ(std::vector<std::uint8_t>(g, g + 32), synthetic_glyph(c.lead, c.trail)) << int(c.lead);
    }
  }
}

TEST_F(FontTest, TextLayout) {
  struct Case {
    const char* what;
    std::int16_t gap, step;
    std::int16_t left, top, right, bottom;  // the text window
    std::int16_t x, y;
    // One case holds bytes behind a zero: the 'B' there would appear on the screen if the drawing
    // took the zero for a trail byte and read on.
    std::string text;
    std::vector<Cell> cells;
  };
  // A cell moves x on by its width plus the gap and y by the step; an ASCII character uses half of
  // each. With gap 4 and step 2, a 16x16 cell at (10, 10) puts the next at (30, 12), while 'A' at
  // (50, 14) puts 'B' at (60, 15). A gap of -3 halves to -1, so 'B' lands at 107, not 106. A cell
  // fits while x plus its width does not exceed the right edge: 623 + 16 = 639 stays, 624 + 16 =
  // 640 moves to the window's left edge, 16 lines down.
  const std::vector<Case> cases = {
      {"GB2312 then ASCII", 0, 0, 0, 0, 639, 479, 0, 0, "中A", {{0, 0, 0xD6, 0xD0}, {16, 0, 0, 'A'}}},
      {"gap and step", 4, 2, 0, 0, 639, 479, 10, 10, "\xD6\xD0\xB9\xFA" "AB",
       {{10, 10, 0xD6, 0xD0}, {30, 12, 0xB9, 0xFA}, {50, 14, 0, 'A'}, {60, 15, 0, 'B'}}},
      {"halves truncate toward zero", -3, -3, 0, 0, 639, 479, 100, 100, "AB",
       {{100, 100, 0, 'A'}, {107, 99, 0, 'B'}}},
      {"bytes 7Fh-A0h and FFh take no room", 0, 0, 0, 0, 639, 479, 0, 0, "\x7F\x80\x9F\xA0\xFF" "A",
       {{0, 0, 0, 'A'}}},
      {"lead ACh has no glyph", 0, 0, 0, 0, 639, 479, 0, 0, "\xAC\xA1" "A", {{16, 0, 0, 'A'}}},
      {"lead F8h has no glyph", 4, 0, 0, 0, 639, 479, 0, 0, "\xF8\xA1" "A", {{20, 0, 0, 'A'}}},
      {"trail 41h has no glyph", 0, 0, 0, 0, 639, 479, 0, 0, "\xB0" "AB", {{16, 0, 0, 'B'}}},
      {"trail FFh has no glyph", 0, 0, 0, 0, 639, 479, 0, 0, "\xB0\xFF\xB0\xA1",
       {{16, 0, 0xB0, 0xA1}}},
      {"a lone lead byte ends the text", 0, 0, 0, 0, 639, 479, 0, 0, std::string("A\xB0\0B", 4),
       {{0, 0, 0, 'A'}}},
      {"16x16 at 623 still fits", 0, 0, 0, 0, 639, 479, 623, 0, "\xB0\xA1\xB0\xA2",
       {{623, 0, 0xB0, 0xA1}, {0, 16, 0xB0, 0xA2}}},
      {"16x16 at 624 wraps", 0, 0, 0, 0, 639, 479, 624, 0, "\xB0\xA1", {{0, 16, 0xB0, 0xA1}}},
      {"8x16 at 631 still fits", 0, 0, 0, 0, 639, 479, 631, 0, "AB", {{631, 0, 0, 'A'}, {0, 16, 0, 'B'}}},
      {"8x16 at 632 wraps", 0, 0, 0, 0, 639, 479, 632, 0, "A", {{0, 16, 0, 'A'}}},
      {"a window's right edge, 16x16", 0, 0, 100, 50, 200, 300, 100, 50,
       "\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4\xB0\xA5\xB0\xA6\xB0\xA7",
       {{100, 50, 0xB0, 0xA1}, {116, 50, 0xB0, 0xA2}, {132, 50, 0xB0, 0xA3}, {148, 50, 0xB0, 0xA4},
        {164, 50, 0xB0, 0xA5}, {180, 50, 0xB0, 0xA6}, {100, 66, 0xB0, 0xA7}}},
      {"a window's right edge, 8x16", 0, 0, 100, 50, 200, 300, 180, 50, "abcd",
       {{180, 50, 0, 'a'}, {188, 50, 0, 'b'}, {100, 66, 0, 'c'}, {108, 66, 0, 'd'}}},
  };
  start_font();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // clearviewport clears only the current viewport, so it is set to the full screen first; cells
    // left by the previous case would spoil the comparison.
    pc::setviewport(0, 0, 639, 479, 1);
    pc::clearviewport();
    font_set_x_gap(c.gap);
    font_set_y_step(c.step);
    font_set_window(c.left, c.top, c.right, c.bottom);
    pc::setcolor(14);
    font_text(c.x, c.y, c.text.c_str());
    EXPECT_TRUE(same_picture(picture_of(c.cells, 14), screen()));
  }
}

// Downward only the top of a cell is checked: the line at y 16 is drawn although it reaches y 31,
// and the next, at 32, lies past 20 and waits. Across, the whole cell must fit, so six 16x16 cells
// end at 96 and a seventh would need 112.
TEST_F(FontTest, TextPastTheBottomWaitsForAKeyAndGoesOnAtTheTop) {
  // Window (0, 0)-(100, 20) holds two lines of six 16x16 cells, window
  // (0, 0)-(20, 20) two lines of two 8x16 cells; the next cell waits for a
  // key and lands on the top-left cell.
  struct Case {
    const char* what;
    std::int16_t right;
    std::string text;
    bool waits;
    std::vector<Cell> last;  // the cells drawn last, at the top again
  };
  std::string twelve, thirteen;
  for (int i = 0; i < 13; ++i) {
    const char pair[3] = {'\xB0', static_cast<char>(0xA1 + i), 0};
    if (i < 12) twelve += pair;
    thirteen += pair;
  }
  const Case cases[] = {
      {"twelve 16x16 fill the window", 100, twelve, false, {}},
      {"the thirteenth waits", 100, thirteen, true, {{0, 0, 0xB0, 0xAD}}},
      {"four 8x16 fill a narrow window", 20, "abcd", false, {}},
      {"the fifth waits", 20, "abcde", true, {{0, 0, 0, 'e'}}},
  };
  start_font();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::setviewport(0, 0, 639, 479, 1);
    pc::clearviewport();
    // A case that does not wait leaves its key in the buffer, so the buffer is emptied before one
    // key is queued for this case.
    pc::machine().bda.ring_clear();
    ASSERT_TRUE(pc::machine().bda.ring_push(0x1E61));
    font_set_window(0, 0, c.right, 20);
    pc::setcolor(15);
    font_text(0, 0, c.text.c_str());
    // The queued key lets a wait end at once and also records it: 0 left means the text took the
    // key, 1 means it did not wait.
    EXPECT_EQ(pc::machine().bda.ring_count(), c.waits ? 0 : 1);

    std::vector<Cell> cells;
    // The cast matters where char is signed: B0h would be negative and compare below A1h.
    const bool wide = static_cast<std::uint8_t>(c.text[0]) >= 0xA1;
    const int per_line = wide ? 6 : 2, w = wide ? 16 : 8;
    const std::size_t n = wide ? c.text.size() / 2 : c.text.size();
    // Takes the cells of the first two lines only, 12 wide or 4 narrow ones; the cell after the
    // wait comes from c.last.
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 2 * per_line); ++i) {
      const int x = static_cast<int>(i % per_line) * w, y = static_cast<int>(i / per_line) * 16;
      if (wide)
        cells.push_back({x, y, 0xB0, static_cast<std::uint8_t>(0xA1 + i)});
      else
        cells.push_back({x, y, 0, static_cast<std::uint8_t>(c.text[i])});
    }
    cells.insert(cells.end(), c.last.begin(), c.last.end());
    EXPECT_TRUE(same_picture(picture_of(cells, 15), screen()));
  }
}

// No line wraps here; the half step of 5 after 'e' moves y from 20 to 25, past the bottom. The
// wait sets both coordinates back to the window's corner, so 'f' is at x 0 rather than 40 and 'g'
// goes on from there at (8, 5).
TEST_F(FontTest, TheStepDownAfterAnAsciiCharacterCanWaitToo) {
  start_font();
  pc::machine().bda.ring_push(0x1C0D);
  font_set_window(0, 0, 639, 20);
  font_set_y_step(10);  // 8x16 cells step 5 down: 0, 5, 10, 15, 20, then 25 waits
  pc::setcolor(15);
  font_text(0, 0, "abcdefg");
  EXPECT_EQ(pc::machine().bda.ring_count(), 0);
  // The step after the fifth character waits; the sixth starts at the top.
  std::vector<Cell> cells = {{0, 0, 0, 'a'}, {8, 5, 0, 'b'}, {16, 10, 0, 'c'}, {24, 15, 0, 'd'},
                             {32, 20, 0, 'e'}, {0, 0, 0, 'f'}, {8, 5, 0, 'g'}};
  EXPECT_TRUE(same_picture(picture_of(cells, 15), screen()));
}

TEST_F(FontTest, LessThan251KbOfXmsLeavesTheFontInFileModeWithItsCache) {
  struct Case {
    long xms_kb;
    std::uint16_t source;
    std::int16_t cache;
  };
  for (const Case& c : {Case{250, CclibFont::kFromFile, 1}, Case{251, CclibFont::kFromXms, 0},
                        Case{0, CclibFont::kFromFile, 1}}) {
    SCOPED_TRACE(c.xms_kb);
    font_shutdown();
    start_font(c.xms_kb);
    EXPECT_EQ(cclib_font.glyph_source, c.source);
    EXPECT_EQ(cclib_font.cache_on, c.cache);
    EXPECT_EQ(pc::machine().xms.blocks().size(), c.source == CclibFont::kFromXms ? 1u : 0u);
  }

  // File mode: a glyph read once comes from the list from then on; the file
  // is gone for the second line, so only the cached glyph is drawn there.
  font_shutdown();
  start_font(250);
  pc::setcolor(11);
  font_text(0, 0, "\xD6\xD0");
  ASSERT_TRUE(std::filesystem::remove(host("clib16j.dot")));
  // D6D0 comes from the cache and 'A' needs no font file; B9FA is not cached, its read fails and
  // the text ends there, so 'B' is missing from the expected cells.
  font_text(0, 20, "\xD6\xD0" "A" "\xB9\xFA" "B");
  EXPECT_EQ(cclib_font.status, CclibFont::kNoFile);
  // cache_head holds no glyph of its own; the list starts at its next. A single node shows that
  // the failed read of B9FA added nothing.
  ASSERT_NE(cclib_font.cache_head.next, nullptr);
  EXPECT_EQ(cclib_font.cache_head.next->next, nullptr);
  std::vector<Cell> cells = {{0, 0, 0xD6, 0xD0}, {0, 20, 0xD6, 0xD0}, {16, 20, 0, 'A'}};
  EXPECT_TRUE(same_picture(picture_of(cells, 11), screen()));
}

TEST_F(FontTest, WithoutAFontFileTextStopsAtItsFirstGlyph) {
  pc::machine().xms.set_total_kb(15360);
  start_vga16();
  font_startup();
  EXPECT_EQ(cclib_font.status, CclibFont::kNoFile);
  EXPECT_TRUE(pc::machine().xms.blocks().empty());
  pc::setcolor(2);
  font_text(0, 0, "AB" "\xD6\xD0" "CD");
  // Pairs without a glyph read nothing, so they do not stop the text.
  font_text(0, 20, "\xAC\xA1" "E");
  std::vector<Cell> cells = {{0, 0, 0, 'A'}, {8, 0, 0, 'B'}, {16, 20, 0, 'E'}};
  EXPECT_TRUE(same_picture(picture_of(cells, 2), screen()));
}

TEST_F(FontTest, FontFilesShorterThanTheGlyphsAreRefused) {
  std::vector<std::uint8_t> font = synthetic_font();
  struct Case {
    std::size_t size;
    std::uint16_t source;
  };
  for (const Case& c : {Case{CclibFont::kFileSize - 1, CclibFont::kFromFile},
                        Case{CclibFont::kFileSize, CclibFont::kFromXms},
                        Case{CclibFont::kFileSize + 300, CclibFont::kFromXms}}) {
    SCOPED_TRACE(c.size);
    font_shutdown();
    std::vector<std::uint8_t> file(c.size, 0x77);
    std::copy_n(font.begin(), std::min(c.size, font.size()), file.begin());
    write_file("clib16j.dot", file);
    // font_startup is called directly, since start_font would write a whole font over the file of
    // this case.
    font_startup();
    EXPECT_EQ(cclib_font.glyph_source, c.source);
    if (c.source == CclibFont::kFromFile) {
      EXPECT_EQ(cclib_font.status, CclibFont::kNoFile);
      EXPECT_TRUE(pc::machine().xms.blocks().empty());
      continue;
    }
    // The block holds the file, and past its end (within the 244 pieces)
    // only what the file holds, zeros after.
    const std::vector<std::uint8_t>& block = *pc::machine().xms.block_bytes(CclibFont::font_handle);
    ASSERT_EQ(block.size(), 250u * 1024);
    // 244 KB are 249856 bytes, 192 more than the font. The file with 300 extra bytes therefore
    // leaves 192 of them in the block and 108 out; for the file of exact size the zeros begin at
    // 249664.
    for (std::size_t i = 0; i < block.size(); ++i) {
      const std::uint8_t want = i < file.size() && i < 244 * 1024 ? file[i] : 0;
      ASSERT_EQ(block[i], want) << "block byte " << i;
    }
  }
}

TEST_F(FontTest, FontOpenKeepsAWorkingBlockWhenTheNewFileIsMissingOrShort) {
  start_font();
  ASSERT_EQ(cclib_font.glyph_source, CclibFont::kFromXms);
  const std::uint16_t handle = CclibFont::font_handle;
  write_file("SHORT/clib16j.dot", std::vector<std::uint8_t>(1000, 0xFF));
  for (const char* dir : {"C:\\MISSING\\", "C:\\SHORT\\",
                          "C:\\A-FOLDER-NAME-FAR-TOO-LONG-FOR-THE-PREFIX\\"}) {
    SCOPED_TRACE(dir);
    font_open(dir);
    // The status reports the last font_open, not whether text can be drawn: it says kNoFile while
    // source, handle and folder prefix of the working font stay as they were.
    EXPECT_EQ(cclib_font.status, CclibFont::kNoFile);
    EXPECT_EQ(cclib_font.glyph_source, CclibFont::kFromXms);
    EXPECT_EQ(CclibFont::font_handle, handle);
    EXPECT_STREQ(cclib_font.dir_prefix, "");
  }
  pc::setcolor(9);
  font_text(0, 0, "\xB0\xA1");
  EXPECT_TRUE(same_picture(picture_of({{0, 0, 0xB0, 0xA1}}, 9), screen()));

  // A whole file elsewhere replaces the block.
  std::vector<std::uint8_t> other = synthetic_font();
  other[CclibFont::glyph_offset(0xB0, 0xA1) + 1] = 0xA5;  // B0A1 now reads as B0A5
  write_file("KOBATRE/clib16j.dot", other);
  font_open("C:\\KOBATRE\\");
  EXPECT_EQ(cclib_font.status, CclibFont::kOk);
  EXPECT_EQ(cclib_font.glyph_source, CclibFont::kFromXms);
  EXPECT_STREQ(cclib_font.dir_prefix, "C:\\KOBATRE\\");
  // A single block shows that the old one was given back when the new font took its place.
  EXPECT_EQ(pc::machine().xms.blocks().size(), 1u);
  pc::clearviewport();
  font_text(0, 0, "\xB0\xA1");
  EXPECT_TRUE(same_picture(picture_of({{0, 0, 0xB0, 0xA5}}, 9), screen()));
  // The text window is the whole screen.
  EXPECT_EQ(cclib_font.win_left, 0);
  EXPECT_EQ(cclib_font.win_top, 0);
  EXPECT_EQ(cclib_font.win_right, 639);
  EXPECT_EQ(cclib_font.win_bottom, 479);
}

TEST_F(FontTest, FileModeMovesToTheNewFolderWhenItsFileOpens) {
  start_font(0);
  std::vector<std::uint8_t> other = synthetic_font();
  other[CclibFont::glyph_offset(0xB0, 0xA1) + 1] = 0xA5;
  write_file("KOBATRE/clib16j.dot", other);
  font_open("C:\\KOBATRE\\");
  // Without XMS, kNoMemory goes with a successful move: the file opened and its folder was taken
  // over, but the glyphs are still read from the file.
  EXPECT_EQ(cclib_font.status, CclibFont::kNoMemory);
  EXPECT_EQ(cclib_font.glyph_source, CclibFont::kFromFile);
  EXPECT_STREQ(cclib_font.dir_prefix, "C:\\KOBATRE\\");
  pc::setcolor(9);
  font_text(0, 0, "\xB0\xA1");
  EXPECT_TRUE(same_picture(picture_of({{0, 0, 0xB0, 0xA5}}, 9), screen()));
}

TEST_F(FontTest, FontPrintfIsBoundedAndSkipsEmptyResults) {
  start_font();
  pc::setcolor(5);
  // The colour passed is 9 while the current one is 5, so getcolor shows that an empty result
  // leaves the colour unset.
  font_printf(0, 0, 9, "%s", "");
  EXPECT_EQ(pc::getcolor(), 5);
  EXPECT_TRUE(same_picture(Picture(), screen()));

  std::string long_text;
  for (int i = 0; i < 150; ++i) long_text += static_cast<char>('0' + i % 10);
  font_printf(0, 0, 12, "%s", long_text.c_str());
  EXPECT_EQ(pc::getcolor(), 12);
  // 99 characters: 79 on the first line (x 0 to 624), 20 on the second.
  std::vector<Cell> cells;
  // An 80th character would need 632 + 8 = 640, past the right edge at 639. The last one, i = 98,
  // falls at (152, 16).
  for (int i = 0; i < 99; ++i)
    cells.push_back({(i % 79) * 8, (i / 79) * 16, 0, static_cast<std::uint8_t>('0' + i % 10)});
  EXPECT_TRUE(same_picture(picture_of(cells, 12), screen()));
}

TEST_F(FontTest, CacheFileRoundTrip) {
  start_font(0);
  font_text(0, 0, "\xD6\xD0\xB9\xFA");
  cclib_font.save_cache("C:\\GLYPHS.DAT");
  std::ifstream in(host("GLYPHS.DAT"), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A record takes 34 bytes: lead and trail byte, each less A1h, then the 32 glyph bytes. The
  // second record starts at 34.
  ASSERT_EQ(bytes.size(), 68u);
  EXPECT_EQ(bytes[0], 0xD6 - 0xA1);
  EXPECT_EQ(bytes[1], 0xD0 - 0xA1);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 2, bytes.begin() + 34), synthetic_glyph(0xD6, 0xD0));
  EXPECT_EQ(bytes[34], 0xB9 - 0xA1);
  EXPECT_EQ(bytes[35], 0xFA - 0xA1);

  // A record naming no glyph and a cut record at the end are left out.
  std::vector<std::uint8_t> damaged = bytes;
  // Puts a whole record of 60h bytes between the two good ones. 60h is 96, beyond the 94 positions
  // of a zone; the record after it must still be read from its right place.
  damaged.insert(damaged.begin() + 34, 34, 0x60);
  damaged.insert(damaged.end(), 10, 0x01);
  write_file("DAMAGED.DAT", damaged);
  CclibFont small("C:\\DAMAGED.DAT");
  EXPECT_EQ(small.status, CclibFont::kOk);
  std::vector<std::pair<int, int>> pairs;
  for (const GlyphNode* n = small.cache_head.next; n; n = n->next) pairs.emplace_back(n->lead, n->trail);
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0xD6, 0xD0}, {0xB9, 0xFA}}));

  CclibFont none("C:\\NONE.DAT");
  EXPECT_EQ(none.status, CclibFont::kNoFile);
  EXPECT_EQ(none.cache_head.next, nullptr);
}

TEST_F(FontTest, TheBuiltFontDrawsItsOwnBits) {
  std::ifstream in(KPC_FONT_FILE, std::ios::binary);
  std::vector<std::uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(font.size(), CclibFont::kFileSize);
  write_file("KOBATRE/clib16j.dot", font);
  start_vga16();
  font_startup();
  font_open("C:\\KOBATRE\\");
  ASSERT_EQ(cclib_font.glyph_source, CclibFont::kFromXms);
  pc::setcolor(15);
  font_text(0, 0, "中");
  // Zone 54 lies in file row 54 - 5, position 48 - 1.
  const std::size_t at = (49 * 94 + 47) * 32;
  Picture want;
  paint_glyph(want, 0, 0, std::vector<std::uint8_t>(font.begin() + at, font.begin() + at + 32), 15);
  EXPECT_TRUE(same_picture(want, screen()));
}

}  // namespace
}  // namespace tkf_test
