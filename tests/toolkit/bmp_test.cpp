// BMP pictures made byte by byte, shown, measured and saved on the stand-in
// screen.
#include <array>
#include <cstring>
#include <filesystem>

#include "tests/toolkit/mouse_bmp_fixture.h"
#include "toolkit/graphics/graphics_init.h"
#include "toolkit/memory/bmp.h"

namespace tkm_test {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The 16 colours of the VGA's default palette, 8 bits a component.
const std::vector<Rgb> kVga16 = {
    {0, 0, 0},      {0, 0, 168},    {0, 168, 0},    {0, 168, 168},  {168, 0, 0},    {168, 0, 168},
    {168, 84, 0},   {168, 168, 168}, {84, 84, 84},  {84, 84, 252},  {84, 252, 84},  {84, 252, 252},
    {252, 84, 84},  {252, 84, 252}, {252, 252, 84}, {252, 252, 252},
};

// Stores the low 16 bits of v with the low byte first, over bytes that must already exist: s is
// indexed, not grown, so the caller sizes the string beforehand.
void put16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
  put16(s, at, v & 0xFFFF);
  put16(s, at + 2, v >> 16);
}
// Builds the value from the highest byte down. The cast to an unsigned byte matters: a plain char
// of 0xA8 may be negative and would smear ones over the upper bits. Reading at 26 takes two 16-bit
// fields at once, planes in the low half and bits in the high half.
std::uint32_t get32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// A picture as its file holds it.
struct Picture {
  int width = 0, height = 0;  // height as stored (may be negative)
  int bits = 4;
  std::uint32_t compression = 0;
  // Red, green, blue here; bytes() turns them round, as the file stores blue first.
  std::vector<Rgb> colours;               // the colour table
  std::vector<std::vector<int>> rows;     // top row first, colour indices
  long data_offset = -1;                  // -1: right after the colour table

  // Rounds a row up to a multiple of 4 bytes, so the division has to come before the
  // multiplication. 5 pixels of 4 bits: (20 + 31) / 32 = 1, times 4 gives 4 bytes; 2050 pixels:
  // 8231 / 32 = 257, giving 1028.
  std::uint32_t row_length() const { return (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4; }

  // Allocates the whole file as zeros and fills in what is known, so padding, unset header fields
  // and the fourth byte of a colour stay 0. Nothing is validated, which lets the tests build
  // broken pictures. rows must be empty or hold one entry per stored row, none longer than width.
  std::string bytes() const {
    const std::uint32_t offset =
        data_offset >= 0 ? static_cast<std::uint32_t>(data_offset) : static_cast<std::uint32_t>(54 + 4 * colours.size());
    // A negative height goes into the header as it is but contributes no pixel bytes, so such a
    // file ends where its pixels would start.
    const int stored_rows = height > 0 ? height : 0;
    std::string s(offset + row_length() * static_cast<std::uint32_t>(stored_rows), '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, static_cast<std::uint32_t>(s.size()));
    put32(s, 10, offset);
    put32(s, 14, 40);
    put32(s, 18, static_cast<std::uint32_t>(width));
    put32(s, 22, static_cast<std::uint32_t>(height));
    put16(s, 26, 1);
    put16(s, 28, static_cast<std::uint32_t>(bits));
    put32(s, 30, compression);
    // The colour table stays at 54 even when data_offset moves the pixels; the second condition
    // stops at the end of the string if data_offset leaves no room for the table.
    for (std::size_t i = 0; i < colours.size() && 54 + 4 * i + 3 < s.size(); ++i) {
      s[54 + 4 * i] = static_cast<char>(colours[i][2]);
      s[54 + 4 * i + 1] = static_cast<char>(colours[i][1]);
      s[54 + 4 * i + 2] = static_cast<char>(colours[i][0]);
    }
    // Bottom row first.
    for (int r = 0; r < stored_rows && r < static_cast<int>(rows.size()); ++r) {
      // r counts rows from the start of the pixel data, so with three rows r = 0 takes rows[2],
      // the bottom one.
      const std::vector<int>& row = rows[static_cast<std::size_t>(stored_rows - 1 - r)];
      const std::size_t at = offset + row_length() * static_cast<std::size_t>(r);
      for (std::size_t i = 0; i < row.size(); ++i) {
        // Other depths, such as 24 bits, match neither branch and keep zero pixels; those pictures
        // are there for their size.
        if (bits == 8) {
          s[at + i] = static_cast<char>(row[i]);
        } else if (bits == 4) {
          auto& b = reinterpret_cast<std::uint8_t&>(s[at + i / 2]);
          // Two pixels share a byte, the left one in the high half. They are ORed into a zeroed
          // byte, so an index must stay within 0 to 15: {9, 10, 11} becomes 9A B0.
          b = static_cast<std::uint8_t>(b | (i % 2 == 0 ? row[i] << 4 : row[i]));
        }
      }
    }
    return s;
  }
};

// A picture of one row per entry of rows, each a run of the same index.
std::vector<std::vector<int>> uniform_rows(int width, std::initializer_list<int> indices) {
  std::vector<std::vector<int>> rows;
  for (int v : indices) rows.emplace_back(static_cast<std::size_t>(width), v);
  return rows;
}

class BmpTest : public ToolkitMachine {
 protected:
  void SetUp() override {
    ToolkitMachine::SetUp();
    // The error text is global and outlives a test, so it is emptied here to keep an earlier
    // message from satisfying a later check.
    std::strcpy(bmp_error_text, "");
  }
};

TEST_F(BmpTest, FourBitRowsAreReadBottomUpIntoTheNearestScreenColours) {
  start_vga16();
  // Picture colour i is screen colour 15 - i.
  Picture p;
  p.width = 5;
  p.height = 3;
  // With the palette reversed, a reader that copied indices instead of matching colours would draw
  // i where 15 - i is expected.
  p.colours.assign(kVga16.rbegin(), kVga16.rend());
  p.rows = {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14}};
  write_file("P.BMP", p.bytes());
  ASSERT_EQ(show_bmp("C:\\P.BMP", 10, 20), 1);
  // The scan takes in two pixels of border on all four sides of the 5 x 3 picture, so drawing
  // outside it is caught too.
  for (int y = 18; y < 25; ++y) {
    for (int x = 8; x < 17; ++x) {
      const int r = y - 20, i = x - 10;
      const bool inside = r >= 0 && r < 3 && i >= 0 && i < 5;
      ASSERT_EQ(pixel(x, y), inside ? 15 - p.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] : 0)
          << x << "," << y;
    }
  }
  // Viewport coordinates, negative ones counting as 0, clipped at its edge.
  pc::setviewport(100, 200, 102, 300, 1);
  ASSERT_EQ(show_bmp("C:\\P.BMP", -4, -9), 1);
  // The picture starts at the viewport's corner, so this is index 0, shown as 15. Two right and
  // two down is index 12, shown as 3. The next column would be index 13, but it lies past the
  // viewport's right edge at 102.
  EXPECT_EQ(pixel(100, 200), 15);
  EXPECT_EQ(pixel(102, 202), 3);
  EXPECT_EQ(pixel(103, 202), 0);
}

TEST_F(BmpTest, EachColourGoesToTheNearestScreenColourAndTiesToTheLowerIndex) {
  struct Case {
    bool retuned;  // colours 8, 7 and 3 as the graphics start-up leaves them
    Rgb colour;
    // The distances quoted below fit 3 x red + 6 x green + 1 x blue, taken over absolute
    // differences. For {0, 112, 252}, colour 3 gives 6 x 56 + 84 = 420 and colour 9 gives 3 x 84 +
    // 6 x 28 = 420, so the lower index wins.
    int screen;
  } cases[] = {
      {false, {255, 0, 0}, 4},      // 261 from colour 4, 597 from colour 12
      {false, {0, 112, 252}, 3},    // 420 from colours 3 and 9
      {false, {252, 84, 84}, 12},
      {false, {1, 1, 1}, 0},
      {true, {192, 192, 192}, 7},
      {true, {168, 84, 0}, 6},
      {true, {148, 148, 148}, 8},
  };
  start_vga16();
  // The retuned cases have to stay last: the screen is started once before the loop, and nothing
  // puts the default colours back after init_graphics.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.colour[0]) << "," << int(c.colour[1]) << "," << int(c.colour[2]));
    if (c.retuned) {
      ASSERT_EQ(init_graphics(0), 1);
    }
    Picture p;
    p.width = 1;
    p.height = 1;
    // The other 15 entries are black, so the pixel gets the expected colour from entry 9 of the
    // table and not from a neighbour.
    p.colours = std::vector<Rgb>(16, Rgb{0, 0, 0});
    p.colours[9] = c.colour;
    p.rows = {{9}};
    write_file("ONE.BMP", p.bytes());
    ASSERT_EQ(show_bmp("C:\\ONE.BMP", 0, 0), 1);
    EXPECT_EQ(pixel(0, 0), c.screen);
  }
}

TEST_F(BmpTest, ARefusedPictureLeavesTheScreenAndSaysWhy) {
  Picture ok;
  ok.width = 4;
  ok.height = 2;
  ok.colours = kVga16;
  ok.rows = uniform_rows(4, {1, 2});
  // 118 bytes of header and colours plus two rows of 4 make 126. The truncated copy keeps 123,
  // which leaves one of the top row's two pixel bytes.
  const std::string good = ok.bytes();

  Picture compressed = ok;
  compressed.compression = 2;
  Picture eight = ok;
  eight.bits = 8;
  eight.colours = std::vector<Rgb>(256, Rgb{9, 9, 9});
  Picture wide24;  // 1920 bytes a row
  wide24.width = 640;
  wide24.height = 2;
  wide24.bits = 24;
  Picture wide4;  // 1028 bytes a row
  wide4.width = 2050;
  wide4.height = 2;
  wide4.colours = kVga16;
  wide4.rows = uniform_rows(2050, {5, 6});
  Picture far_data = ok;
  far_data.data_offset = 4000;

  // The top row is the file's last: 2 bytes of pixels and 2 of padding.
  const std::string truncated = good.substr(0, good.size() - 3);
  std::string not_bmp = good;
  not_bmp[1] = 'X';
  std::string far = far_data.bytes();
  // The header still places the pixels at 4000, beyond the 3000 bytes that remain.
  far.resize(3000);

  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    const char* error;
  } cases[] = {
      {"missing", "", "the BMP file does not exist"},
      {"not a bmp", not_bmp, "the file is not a BMP file"},
      {"one byte", "B", "the file is not a BMP file"},
      {"compressed", compressed.bytes(), "a compressed BMP picture cannot be shown"},
      {"8-bit in 16 colours", eight.bytes(), "a 256-colour picture cannot be shown in the 16-colour mode"},
      {"640-wide 24-bit", wide24.bytes(), "the picture's rows are too long to show"},
      {"2050-wide 4-bit", wide4.bytes(), "the picture's rows are too long to show"},
      {"short header", good.substr(0, 30), "the BMP file is cut short"},
      {"truncated last row", truncated, "the BMP file is cut short"},
      {"data past the end", far, "the BMP file is cut short"},
  };
  start_vga16();
  // A patterned screen makes a stray write show up, where a blank one could hide a write of colour
  // 0.
  fill_pattern();
  const std::vector<std::uint8_t> before = screen_state();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) write_file("R.BMP", c.bytes);
    std::strcpy(bmp_error_text, "");
    EXPECT_EQ(show_bmp(c.bytes.empty() ? "C:\\NONE.BMP" : "C:\\R.BMP", 0, 0), 0);
    EXPECT_STREQ(bmp_error_text, c.error);
    // In the truncated file the bottom row, stored first, is complete. It must not appear either,
    // so the length has to be checked before any drawing.
    EXPECT_TRUE(screen_state() == before);
  }
  // The same pictures whole are shown.
  write_file("R.BMP", good);
  EXPECT_EQ(show_bmp("C:\\R.BMP", 0, 0), 1);
  EXPECT_EQ(pixel(0, 0), 1);
  EXPECT_EQ(pixel(3, 1), 2);
}

TEST_F(BmpTest, RowsUpToTheRowBufferAreShownAndALastRowShortOfItsPaddingToo) {
  start_vga16();
  // 2048 pixels of 4 bits fill the 1024-byte row buffer exactly.
  Picture full;
  full.width = 2048;
  full.height = 2;
  full.colours = kVga16;
  full.rows = uniform_rows(2048, {4, 5});
  write_file("FULL.BMP", full.bytes());
  EXPECT_EQ(show_bmp("C:\\FULL.BMP", 0, 0), 1);
  // The picture is far wider than the screen; column 639 is the last one that can be seen.
  EXPECT_EQ(pixel(639, 0), 4);
  EXPECT_EQ(pixel(0, 1), 5);

  // Three pixels are two bytes of a four-byte row: the file may end after
  // them.
  Picture p;
  p.width = 3;
  p.height = 2;
  p.colours = kVga16;
  p.rows = {{9, 10, 11}, {12, 13, 14}};
  std::string bytes = p.bytes();
  bytes.resize(bytes.size() - 2);
  write_file("PAD.BMP", bytes);
  ASSERT_EQ(show_bmp("C:\\PAD.BMP", 50, 60), 1);
  const int want[2][3] = {{9, 10, 11}, {12, 13, 14}};
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pixel(50 + i, 60 + r), want[r][i]) << r << "," << i;
}

TEST_F(BmpTest, ANegativeHeightDrawsNothingAndSucceeds) {
  start_vga16();
  Picture p;
  p.width = 4;
  p.height = -2;
  p.colours = kVga16;
  write_file("NEG.BMP", p.bytes());
  const std::vector<std::uint8_t> before = screen_state();
  EXPECT_EQ(show_bmp("C:\\NEG.BMP", 0, 0), 1);
  EXPECT_TRUE(screen_state() == before);
}

TEST_F(BmpTest, AFullScreenPictureFillsTheScreenWithItsFirstFileRowAtTheBottom) {
  start_vga16();
  Picture p;
  p.width = 640;
  p.height = 480;
  p.colours = kVga16;
  // Three different indices tell the rows apart: a picture drawn upside down would swap 1 and 2 at
  // the edges.
  p.rows = std::vector<std::vector<int>>(480, std::vector<int>(640, 3));
  p.rows.front().assign(640, 2);  // the picture's top row
  p.rows.back().assign(640, 1);   // the file's first row
  write_file("FULL.BMP", p.bytes());
  ASSERT_EQ(show_bmp("C:\\FULL.BMP", 0, 0), 1);
  for (int x = 0; x < 640; ++x) {
    ASSERT_EQ(pixel(x, 479), 1) << x;
    ASSERT_EQ(pixel(x, 0), 2) << x;
    ASSERT_EQ(pixel(x, 240), 3) << x;
  }
}

TEST_F(BmpTest, In256ColoursAnEightBitPictureBringsItsColoursAndIsCutTo636Pixels) {
  start_256(pc::VideoCard::Svga, 3);
  fill_pattern();
  const std::vector<std::uint8_t> before = screen_state();
  // Taken before the picture is shown, because registers 0 to 15 are expected to survive it.
  std::array<std::array<std::uint8_t, 3>, 256> dac_before{};
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) dac_before[i][c] = pc::machine().vga.dac(i, c);

  Picture p;
  p.width = 700;
  p.height = 2;
  p.bits = 8;
  p.colours.assign(kVga16.rbegin(), kVga16.rend());
  // The components are multiples of 4, so dividing by 4 for the DAC loses nothing. Neighbours such
  // as 16 to 19 share one colour, so the pixel check below can tell an index used directly from
  // one found by matching colours.
  for (int i = 16; i < 256; ++i)
    p.colours.push_back(Rgb{static_cast<std::uint8_t>(i / 4 * 4), static_cast<std::uint8_t>(252 - i / 4 * 4), 40});
  std::vector<int> row(700);
  for (int x = 0; x < 700; ++x) row[static_cast<std::size_t>(x)] = x % 256;
  p.rows = {row, row};
  write_file("B8.BMP", p.bytes());
  ASSERT_EQ(show_bmp("C:\\B8.BMP", 0, 100), 1);

  const pc::Vga& v = pc::machine().vga;
  for (int i = 0; i < 256; ++i) {
    const Rgb want = i < 16 ? Rgb{dac_before[i][0], dac_before[i][1], dac_before[i][2]}
                            : Rgb{static_cast<std::uint8_t>(p.colours[i][0] / 4),
                                  static_cast<std::uint8_t>(p.colours[i][1] / 4),
                                  static_cast<std::uint8_t>(p.colours[i][2] / 4)};
    ASSERT_EQ((Rgb{v.dac(i, 0), v.dac(i, 1), v.dac(i, 2)}), want) << "register " << i;
  }
  for (int y = 100; y < 102; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int index = x % 256;
      // Three outcomes: columns from 636 on keep the old screen, indices below 16 are matched to
      // the reversed palette, and the rest are drawn as they are. x = 260 is index 4 and shows 11;
      // x = 20 shows 20.
      const int want = x >= 636 ? before[static_cast<std::size_t>(y * 640 + x)] : index < 16 ? 15 - index : index;
      ASSERT_EQ(pixel(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(pixel(0, 99), before[99 * 640]);
  EXPECT_EQ(pixel(0, 102), before[102 * 640]);
}

TEST_F(BmpTest, In256ColoursAFourBitPictureIsMappedAndLeavesTheDac) {
  start_256(pc::VideoCard::Trident1m, 2);
  Picture p;
  p.width = 5;
  p.height = 1;
  p.colours.assign(kVga16.rbegin(), kVga16.rend());
  p.rows = {{0, 1, 2, 3, 15}};
  write_file("B4.BMP", p.bytes());
  std::vector<std::uint8_t> dac_before = screen_state();
  // The last 768 bytes of the screen state are the DAC, 256 registers of 3 components; the pixels
  // before them are dropped because the picture changes them.
  dac_before.erase(dac_before.begin(), dac_before.end() - 768);
  ASSERT_EQ(show_bmp("C:\\B4.BMP", 7, 8), 1);
  const int want[] = {15, 14, 13, 12, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pixel(7 + i, 8), want[i]) << i;
  std::vector<std::uint8_t> dac_after = screen_state();
  dac_after.erase(dac_after.begin(), dac_after.end() - 768);
  EXPECT_TRUE(dac_after == dac_before);
}

TEST_F(BmpTest, GetBmpSizeChecksTheFileAndGivesTheLowSixteenBits) {
  Picture p;
  p.width = 0x12345;
  p.height = 7;
  p.colours = kVga16;
  std::string bytes = p.bytes().substr(0, 200);  // the size needs only the header
  write_file("S.BMP", bytes);
  Picture compressed;
  compressed.width = 3;
  compressed.height = 3;
  compressed.compression = 1;
  write_file("C.BMP", compressed.bytes());
  struct Case {
    const char* path;
    std::int16_t result, width, height;
  } cases[] = {
      {"C:\\S.BMP", 1, 0x2345, 7},
      {"C:\\C.BMP", 0, 0, 0},
      {"C:\\NONE.BMP", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that a refusal really writes zeros instead of leaving the variables
    // alone.
    std::int16_t w = -1, h = -1;
    EXPECT_EQ(get_bmp_size(c.path, &w, &h), c.result) << c.path;
    EXPECT_EQ(w, c.width) << c.path;
    EXPECT_EQ(h, c.height) << c.path;
  }
}

TEST_F(BmpTest, SaveBmpWritesFourBitRowsWithTheScreenRightOfTheRectangleAsFill) {
  start_vga16();
  fill_pattern();
  ASSERT_EQ(save_bmp("C:\\SAVED.BMP", 20, 30, 29, 39), 1);
  const std::string s = read_file("SAVED.BMP");
  // Both corners belong to the rectangle, so it is 10 x 10. 10 pixels of 4 bits are 40 bits,
  // rounded up to 8 bytes: 118 + 10 x 8 = 198.
  ASSERT_EQ(s.size(), 198u);
  EXPECT_EQ(s.substr(0, 2), "BM");
  EXPECT_EQ(get32(s, 2), 198u);
  EXPECT_EQ(get32(s, 10), 118u);
  EXPECT_EQ(get32(s, 14), 40u);
  EXPECT_EQ(get32(s, 18), 10u);
  EXPECT_EQ(get32(s, 22), 10u);
  EXPECT_EQ(get32(s, 26), 1u | 4u << 16);  // planes, bits
  EXPECT_EQ(get32(s, 30), 0u);
  // Colour 6 as the DAC register 20 holds it: blue, green, red, 0.
  EXPECT_EQ(get32(s, 54 + 4 * 6), 0x00A85400u);
  // Rows of 8 bytes, bottom row first: 16 screen pixels each.
  for (int r = 0; r < 10; ++r) {
    const int y = 39 - r;
    // The first five bytes are the rectangle's 10 pixels; the last three carry screen columns 30
    // to 35, although the header gives a width of 10.
    for (int k = 0; k < 8; ++k) {
      const auto b = static_cast<std::uint8_t>(s[118 + static_cast<std::size_t>(r * 8 + k)]);
      ASSERT_EQ(b >> 4, pixel(20 + 2 * k, y)) << r << "," << k;
      ASSERT_EQ(b & 15, pixel(21 + 2 * k, y)) << r << "," << k;
    }
  }
  // Shown again elsewhere, it is the same rectangle.
  ASSERT_EQ(show_bmp("C:\\SAVED.BMP", 300, 300), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(pixel(300 + x, 300 + y), pixel(20 + x, 30 + y));

  // A rectangle beyond the screen is cut to it; a file that cannot be made
  // is refused.
  ASSERT_EQ(save_bmp("C:\\EDGE.BMP", -5, 470, 700, 600), 1);
  const std::string e = read_file("EDGE.BMP");
  // Columns -5 to 700 become 0 to 639, and rows 470 to 600 become 470 to 479.
  EXPECT_EQ(get32(e, 18), 640u);
  EXPECT_EQ(get32(e, 22), 10u);
  EXPECT_EQ(save_bmp("C:\\NO\\SUCH.BMP", 0, 0, 9, 9), 0);
  EXPECT_STREQ(bmp_error_text, "a new BMP file cannot be created");

  // A disk that fills up after the header: no partial file is left.
  pc::machine().faults.disk_free = 100;
  // The full file would take 118 + 100 x 52 = 5318 bytes, far more than the 100 that are free.
  EXPECT_EQ(save_bmp("C:\\PART.BMP", 0, 0, 99, 99), 0);
  EXPECT_STREQ(bmp_error_text, "the BMP file cannot be written");
  EXPECT_FALSE(std::filesystem::exists(drive() / "PART.BMP"));
}

TEST_F(BmpTest, SaveBmpIn256ColoursWritesBytesWithZeroFill) {
  start_256(pc::VideoCard::Svga, 3);
  fill_pattern();
  ASSERT_EQ(save_bmp("C:\\S8.BMP", 5, 6, 14, 7), 1);
  const std::string s = read_file("S8.BMP");
  // 54 bytes of header and 256 colours of 4 bytes make 1078; 10 one-byte pixels are padded to 12.
  ASSERT_EQ(s.size(), 1078u + 12u * 2u);
  EXPECT_EQ(get32(s, 2), 1078u + 24u);
  EXPECT_EQ(get32(s, 10), 1078u);
  EXPECT_EQ(get32(s, 26), 1u | 8u << 16);
  for (int r = 0; r < 2; ++r) {
    for (int k = 0; k < 12; ++k) {
      const auto b = static_cast<std::uint8_t>(s[1078 + static_cast<std::size_t>(r * 12 + k)]);
      // Bytes 10 and 11 are padding and must be 0 here, unlike the 4-bit save, which fills them
      // from the screen.
      ASSERT_EQ(b, k < 10 ? pixel(5 + k, 7 - r) : 0) << r << "," << k;
    }
  }
}

TEST_F(BmpTest, PutImageRowsIn16ColoursCutsTheWidthToWholeBytes) {
  start_vga16();
  // 12 x 2 pixels: plane p of every pixel set for colour 1 << p in row 0 and
  // colour 15 in row 1; each plane 2 rows of 2 bytes.
  std::vector<std::uint8_t> image = {11, 0, 1, 0};
  // The four bytes above are two low-byte-first words, width - 1 and height - 1. The planes
  // follow, the one for colour bit 0 first.
  for (int p = 0; p < 4; ++p) {
    const std::uint8_t row0 = p == 0 ? 0xFF : 0x00;
    for (std::uint8_t b : {row0, static_cast<std::uint8_t>(row0 & 0xF0), std::uint8_t{0xFF}, std::uint8_t{0xF0}})
      image.push_back(b);
  }
  put_image_rows(16, 40, image.data(), pc::COPY_PUT);
  for (int x = 14; x < 30; ++x) {
    // 12 pixels are cut to one whole byte, 8 pixels, so columns 24 to 27 stay 0 although their
    // bits are set in the image.
    const bool drawn = x >= 16 && x < 24;
    EXPECT_EQ(pixel(x, 40), drawn ? 1 : 0) << x;
    EXPECT_EQ(pixel(x, 41), drawn ? 15 : 0) << x;
  }
}

}  // namespace
}  // namespace tkm_test
