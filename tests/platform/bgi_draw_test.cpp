// Drawing in 640x480x16: line styles and widths, write modes, clipping,
// text, and the registers the library leaves behind.
#include <set>
#include <utility>

#include "platform/bgi/bgi_internal.h"
#include "tests/platform/vga_fixture.h"

namespace pc::vga_test {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Puts the adapter in 640x480x16 before a test body runs. The tests mostly read pixels back
// through vga().pixel, in screen coordinates, so a mistake shared by putpixel and getpixel can't
// hide itself.
class BgiDraw : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    start_vga16();
  }

  // Every pixel of the screen rectangle that is not colour 0.
  static Pixels lit(int x1, int y1, int x2, int y2) {
    // Both corners are inclusive. Comparing the whole set with an expected one catches stray
    // pixels as well as missing ones, provided the rectangle is larger than the figure.
    Pixels out;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (vga().pixel(x, y) != 0) out.insert({x, y});
    return out;
  }

  // Takes the picture as composed RGB values, so two calls compare the whole visible screen; the
  // size that compose reports is dropped.
  static std::vector<std::uint32_t> screen() {
    std::vector<std::uint32_t> rgb;
    int w, h;
    vga().compose(rgb, w, h);
    return rgb;
  }
};

TEST_F(BgiDraw, ThickLinesWidenAcrossTheirDirectionAndNotAtTheirEnds) {
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  setcolor(12);
  line(100, 50, 110, 50);
  // Eleven columns by three rows: the width adds a pixel above and below, while x 99 and x 111
  // must stay dark.
  Pixels want;
  for (int x = 100; x <= 110; ++x)
    for (int y = 49; y <= 51; ++y) want.insert({x, y});
  EXPECT_EQ(lit(90, 40, 120, 60), want);
  EXPECT_EQ(vga().pixel(105, 50), 12);

  line(200, 100, 200, 110);
  want.clear();
  for (int y = 100; y <= 110; ++y)
    for (int x = 199; x <= 201; ++x) want.insert({x, y});
  EXPECT_EQ(lit(190, 90, 210, 120), want);

  // Mostly across: three pixels in each column from the first to the last.
  line(300, 100, 320, 105);
  // The line goes 20 across and 5 down, so its thickness is counted per column; columns 299 and
  // 321 must hold nothing.
  const Pixels slope = lit(290, 90, 330, 115);
  for (int x = 299; x <= 321; ++x) {
    int n = 0;
    for (const auto& p : slope) n += p.first == x;
    EXPECT_EQ(n, x < 300 || x > 320 ? 0 : 3) << "column " << x;
  }
}

TEST_F(BgiDraw, AUserPatternRunsFromTheStartPointWithBit15First) {
  // 0xF0F0 is four bits on, four off, twice over. The second line starts at x 25, so its first lit
  // pixels are 25 down to 22 and not the mirror of the first line's end.
  setlinestyle(USERBIT_LINE, 0xF0F0, NORM_WIDTH);
  line(10, 10, 25, 10);
  line(25, 20, 10, 20);
  for (int i = 0; i < 16; ++i) {
    const bool on = (i / 4) % 2 == 0;
    EXPECT_EQ(vga().pixel(10 + i, 10) != 0, on) << "forward pixel " << i;
    EXPECT_EQ(vga().pixel(25 - i, 20) != 0, on) << "backward pixel " << i;
  }
}

TEST_F(BgiDraw, XorRectanglesShowOnceAndDrawnTwiceRestoreTheScreen) {
  setfillstyle(SOLID_FILL, 5);
  bar(40, 40, 200, 200);
  // This pixel lies on the rectangle's left side, so restoring the screen has to bring back a 9
  // there among the 5s.
  putpixel(60, 61, 9);
  setwritemode(XOR_PUT);
  setcolor(15);
  for (int width : {NORM_WIDTH, THICK_WIDTH}) {
    SCOPED_TRACE(width);
    setlinestyle(SOLID_LINE, 0, width);
    const auto before = screen();
    rectangle(60, 60, 150, 120);
    // 5 ^ 15 is 10. Two sides meet here, and a pixel drawn by both would be back at 5.
    EXPECT_EQ(vga().pixel(60, 60), 5 ^ 15) << "a corner is drawn once";
    EXPECT_EQ(vga().pixel(100, 60), 5 ^ 15);
    EXPECT_EQ(vga().pixel(150, 120), 5 ^ 15);
    EXPECT_EQ(vga().pixel(100, 100), 5);
    // A thick top side covers rows 59 to 61 and a thick left side columns 59 to 61, so (61, 61)
    // belongs to both and still has to be inverted once.
    EXPECT_EQ(vga().pixel(61, 61), width == THICK_WIDTH ? 5 ^ 15 : 5);
    EXPECT_EQ(vga().pixel(59, 60), width == THICK_WIDTH ? 5 ^ 15 : 5);
    EXPECT_EQ(vga().pixel(59, 59), 5) << "no side reaches past its ends";
    rectangle(60, 60, 150, 120);
    EXPECT_EQ(screen(), before);
    line(45, 190, 190, 45);
    line(45, 190, 190, 45);
    EXPECT_EQ(screen(), before);
  }
  // Copy mode stores the colour itself, so the same corner now reads 15 instead of 10. The loop
  // ended with thick lines, hence the reset of the width.
  setwritemode(COPY_PUT);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  rectangle(60, 60, 150, 120);
  EXPECT_EQ(vga().pixel(60, 60), 15);
}

TEST_F(BgiDraw, DrawingStopsAtTheViewportWhileClippingIsOn) {
  setviewport(100, 100, 199, 149, 1);
  setcolor(2);
  // Coordinates count from the viewport's corner: y 10 is screen row 110, and x runs from 50 to
  // 400 before the cut to 100..199.
  line(-50, 10, 300, 10);
  Pixels row;
  for (int x = 100; x <= 199; ++x) row.insert({x, 110});
  EXPECT_EQ(lit(0, 105, 639, 115), row);

  setfillstyle(SOLID_FILL, 3);
  bar(-10, -10, 500, 500);
  EXPECT_EQ(lit(0, 0, 639, 479).size(), 100u * 50u);
  EXPECT_EQ(vga().pixel(100, 100), 3);
  EXPECT_EQ(vga().pixel(199, 149), 3);
  EXPECT_EQ(getpixel(0, 0), 3) << "getpixel is relative to the viewport";
  clearviewport();
  EXPECT_TRUE(lit(0, 0, 639, 479).empty());

  // Text: a character that does not fit the viewport is left out whole.
  settextjustify(LEFT_TEXT, TOP_TEXT);
  // The first H covers screen x 192 to 199 and just fits; the second would begin at 200, one past
  // the right edge.
  outtextxy(92, 20, "HH");
  EXPECT_FALSE(lit(192, 120, 199, 127).empty());
  EXPECT_TRUE(lit(200, 110, 220, 140).empty());

  // With clipping off the same line reaches the screen's edges.
  setviewport(100, 100, 199, 149, 0);
  line(-50, 40, 300, 40);
  EXPECT_EQ(lit(0, 140, 639, 140).size(), 351u);
  // The line above spans screen x 50 to 400, which is 351 pixels; this one spans -100 to 900 and
  // fills all 640.
  line(-200, 41, 800, 41);
  EXPECT_EQ(lit(0, 141, 639, 141).size(), 640u);
}

TEST_F(BgiDraw, EveryCallSetsItsRegistersAndLeavesTheDefaults) {
  // A program left the controller in a state no drawing survives.
  seq(2, 0x01);
  gc(0, 0x0F);
  gc(1, 0x0F);
  // 0x1B selects the XOR function with a rotation of 3. Together with write mode 1, an empty bit
  // mask and a map mask of plane 0 alone, a drawing call that assumed defaults would fail.
  gc(3, 0x1B);
  gc(5, 0x09);
  gc(8, 0x00);
  putpixel(5, 5, 12);
  EXPECT_EQ(vga().pixel(5, 5), 12);
  EXPECT_EQ(getpixel(5, 5), 12);
  EXPECT_EQ(vga().pixel(4, 5), 0);
  EXPECT_EQ(vga().seq_reg(2), 0x0F);
  for (int i : {0, 1, 3, 4, 5}) EXPECT_EQ(vga().gc_reg(i), 0) << "register " << i;
  EXPECT_EQ(vga().gc_reg(8), 0xFF);

  // The planar copy a program makes itself then works as expected.
  gc(4, 2);
  // Colour 12 is binary 1100, so plane 2 has its bit set. Row 5 starts at byte 5 * 80, and x 5 is
  // bit 7 - 5 = 2 of that byte.
  EXPECT_EQ(peekb(0xA000, 5 * 80), 0x04) << "plane 2 holds bit 2 of colour 12 at x 5";
}

TEST_F(BgiDraw, TextUsesTheCodePage437GlyphsAndItsJustification) {
  setcolor(14);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  const char text[] = {static_cast<char>(0xFB), 'A', 0};
  outtextxy(20, 30, text);
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      // Bit 7 of a glyph row is its leftmost pixel, and the shift binds tighter than the & 1.
      EXPECT_EQ(vga().pixel(20 + col, 30 + row), (bgi::kFont8x8[0xFB][row] >> (7 - col) & 1) ? 14 : 0)
          << "row " << row << " col " << col;
    }
  const Pixels left = lit(0, 0, 639, 479);

  // The text is 16 by 8 pixels, and these anchors all put its corner at (20, 30): 28 - 8 and 36 -
  // 16 across, 37 - 7 and 34 - 4 down.
  struct Just {
    std::int16_t h, v, x, y;
  } justs[] = {{CENTER_TEXT, TOP_TEXT, 28, 30}, {RIGHT_TEXT, TOP_TEXT, 36, 30},
               {LEFT_TEXT, BOTTOM_TEXT, 20, 37}, {LEFT_TEXT, 1, 20, 34}};
  for (const auto& j : justs) {
    SCOPED_TRACE(j.h * 10 + j.v);
    clearviewport();
    settextjustify(j.h, j.v);
    outtextxy(j.x, j.y, text);
    EXPECT_EQ(lit(0, 0, 639, 479), left);
  }

  // The characters the toolkit prints are real, distinct shapes.
  std::set<std::vector<std::uint8_t>> shapes;
  for (int c : {17, 18, 24, 25, 26, 27, 29, 251, int('?')}) {
    std::vector<std::uint8_t> g(bgi::kFont8x8[c], bgi::kFont8x8[c] + 8);
    EXPECT_NE(g, std::vector<std::uint8_t>(8, 0)) << c;
    // The set drops equal glyphs, so nine entries at the end mean that no two of the nine codes
    // share a shape.
    shapes.insert(g);
  }
  EXPECT_EQ(shapes.size(), 9u);
}

}  // namespace
}  // namespace pc::vga_test
