// Panels, boxes, text and the rectangle normalisation, pixel by pixel on the
// 640x480 screen in 16 colours.
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/panel.h"

namespace {

using tk_test::GraphicsMachine;

// One hex digit a pixel, a string a row.
using Art = std::vector<std::string>;

// The screen starts black, so a pixel that is not 0 counts as drawn. screen_art checks a picture
// pixel by pixel, and lit_pixels catches whatever landed elsewhere. Something drawn in colour 0
// would escape the count.
class Drawing : public GraphicsMachine {
 protected:
  void SetUp() override {
    GraphicsMachine::SetUp();
    ASSERT_EQ(init_graphics(0), 1);
  }

  // The screen from (x, y) as art of the given size.
  static Art screen_art(int x, int y, int w, int h) {
    Art a;
    for (int row = 0; row < h; ++row) {
      std::string line;
      // The colour is the index into the digits, so this works for the 16 colours only.
      for (int col = 0; col < w; ++col) line += "0123456789ABCDEF"[pixel(x + col, y + row)];
      a.push_back(line);
    }
    return a;
  }
  static int lit_pixels() {
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) n += pixel(x, y) != 0;
    return n;
  }
  static int lit_in(const Art& a) {
    int n = 0;
    for (const auto& line : a)
      for (char c : line) n += c != '0';
    return n;
  }
  // The viewport goes back to the whole screen first, because clearviewport clears only the
  // current one.
  static void clear() {
    pc::setviewport(0, 0, 639, 479, 1);
    pc::clearviewport();
  }
};

// Away from the screen's edges, so that stray pixels on any side would show.
constexpr std::int16_t kX = 100, kY = 50;  // where the panels go

// In these pictures 1 is the frame, 9 the fill, F the light and 8 the dark edge. 12 by 10
// characters match corners 11 and 9 apart, as both corners belong to the panel.
const Art kFlat = {
    "111111111111", "199999999991", "199999999991", "199999999991", "199999999991",
    "199999999991", "199999999991", "199999999991", "199999999991", "111111111111",
};
// The bevel is two pixels wide, and light and dark meet in a stair at the top right and bottom
// left corners.
const Art kRaised = {
    "111111111111", "1FFFFFFFFFF1", "1FFFFFFFFF81", "1FF999999881", "1FF999999881",
    "1FF999999881", "1FF999999881", "1FF888888881", "1F8888888881", "111111111111",
};
// With thin set the bevel shrinks to one pixel and the fill grows into the room.
const Art kRaisedThin = {
    "111111111111", "1FFFFFFFFFF1", "1F9999999981", "1F9999999981", "1F9999999981",
    "1F9999999981", "1F9999999981", "1F9999999981", "1F8888888881", "111111111111",
};
// The raised picture with F and 8 exchanged.
const Art kSunken = {
    "111111111111", "188888888881", "1888888888F1", "188999999FF1", "188999999FF1",
    "188999999FF1", "188999999FF1", "188FFFFFFFF1", "18FFFFFFFFF1", "111111111111",
};
const Art kSunkenThin = {
    "111111111111", "188888888881", "1899999999F1", "1899999999F1", "1899999999F1",
    "1899999999F1", "1899999999F1", "1899999999F1", "18FFFFFFFFF1", "111111111111",
};
// The light and dark lines run along the very edge, where other styles have their frame. The frame
// colour fills a band two pixels wide between them and the inner, sunken bevel.
const Art kDouble = {
    "FFFFFFFFFFFF", "F11111111118", "F11111111118", "F11888888118", "F1189999F118",
    "F1189999F118", "F118FFFFF118", "F11111111118", "F11111111118", "F88888888888",
};
// Raised on the rectangle 5 pixels smaller, and a dark band 5 pixels wide
// on the right from 6 below the top and at the bottom from 6 right of the left.
const Art kShadow = {
    "1111111111100000", "1FFFFFFFFF100000", "1FFFFFFFF8100000", "1FF9999988100000",
    "1FF9999988100000", "1FF9999988100000", "1FF8888888188888", "1F88888888188888",
    "1111111111188888", "0000008888888888", "0000008888888888", "0000008888888888",
    "0000008888888888", "0000008888888888",
};
// Thin changes only the bevel; the shadow band is the same as above.
const Art kShadowThin = {
    "1111111111100000", "1FFFFFFFFF100000", "1F99999998100000", "1F99999998100000",
    "1F99999998100000", "1F99999998100000", "1F99999998188888", "1F88888888188888",
    "1111111111188888", "0000008888888888", "0000008888888888", "0000008888888888",
    "0000008888888888", "0000008888888888",
};
// Narrower than its bevel: the fill's corners come reversed and are
// exchanged, so it covers the frame and the bevel lines across.
const Art kNarrow = {"1111", "1FF1", "1F81", "9999", "9999", "9999", "9999", "1888", "1F81", "1111"};

// The panel's numbers are the two corners, the frame colour, the fill colour, the style and the
// thin flag.
struct PanelCase {
  const char* name;
  PanelSpec panel;
  const Art* art;
};

// Only the styles 2 to 5 have a look of their own; the values tried outside them draw flat. Any
// value but 0 counts as thin, as the 5 in one raised case shows. Reversed corners must give the
// same picture as ordered ones.
const PanelCase kPanels[] = {
    {"flat", {kX, kY, kX + 11, kY + 9, 1, 9, 1, 0}, &kFlat},
    {"flat ignores thin", {kX, kY, kX + 11, kY + 9, 1, 9, 1, 1}, &kFlat},
    {"style 0 is flat", {kX, kY, kX + 11, kY + 9, 1, 9, 0, 0}, &kFlat},
    {"style 6 is flat", {kX, kY, kX + 11, kY + 9, 1, 9, 6, 0}, &kFlat},
    {"style -1 is flat", {kX, kY, kX + 11, kY + 9, 1, 9, -1, 1}, &kFlat},
    {"raised", {kX, kY, kX + 11, kY + 9, 1, 9, 2, 0}, &kRaised},
    {"raised thin", {kX, kY, kX + 11, kY + 9, 1, 9, 2, 1}, &kRaisedThin},
    {"raised, corners reversed", {kX + 11, kY + 9, kX, kY, 1, 9, 2, 0}, &kRaised},
    {"raised, x reversed", {kX + 11, kY, kX, kY + 9, 1, 9, 2, 5}, &kRaisedThin},
    {"sunken", {kX, kY, kX + 11, kY + 9, 1, 9, 3, 0}, &kSunken},
    {"sunken thin", {kX, kY, kX + 11, kY + 9, 1, 9, 3, 1}, &kSunkenThin},
    {"double bevel", {kX, kY, kX + 11, kY + 9, 1, 9, 5, 0}, &kDouble},
    {"double bevel ignores thin", {kX, kY, kX + 11, kY + 9, 1, 9, 5, 1}, &kDouble},
    {"shadow", {kX, kY, kX + 15, kY + 13, 1, 9, 4, 0}, &kShadow},
    {"shadow thin", {kX, kY, kX + 15, kY + 13, 1, 9, 4, 1}, &kShadowThin},
    {"narrow raised", {kX, kY, kX + 3, kY + 9, 1, 9, 2, 0}, &kNarrow},
};

TEST_F(Drawing, EachPanelStyleDrawsExactlyItsPixels) {
  for (const PanelCase& c : kPanels) {
    SCOPED_TRACE(c.name);
    // All panels go to the same place, so what the last one left has to go first.
    clear();
    draw_panel(c.panel);
    const Art& art = *c.art;
    EXPECT_EQ(screen_art(kX, kY, static_cast<int>(art[0].size()), static_cast<int>(art.size())), art);
    EXPECT_EQ(lit_pixels(), lit_in(art)) << "pixels outside the panel";
  }
}

TEST_F(Drawing, PanelLeavesThinSolidLinesAndSolidFill) {
  // A line style the panel must not draw with nor leave behind.
  pc::setlinestyle(pc::DASHED_LINE, 0, pc::THICK_WIDTH);
  draw_panel(PanelSpec{kX, kY, kX + 15, kY + 13, 1, 9, 4, 0});
  // A line drawn afterwards is solid and one pixel wide, in the last colour
  // the panel set (the shadow's dark).
  EXPECT_EQ(pc::getcolor(), 8);
  pc::line(300, 300, 320, 300);
  for (int x = 300; x <= 320; ++x) EXPECT_EQ(pixel(x, 300), 8) << x;
  EXPECT_EQ(pixel(310, 299), 0);
  EXPECT_EQ(pixel(310, 301), 0);
  // The fill style is solid in the fill colour.
  pc::bar(400, 400, 403, 403);
  EXPECT_EQ(pixel(401, 401), 9);
}

TEST_F(Drawing, DoubleBevelEndsInTheLightColour) {
  draw_panel(PanelSpec{kX, kY, kX + 11, kY + 9, 1, 9, 5, 0});
  EXPECT_EQ(pc::getcolor(), 15);
  // The colour left behind depends on the style: a flat panel ends in its frame colour, here 4.
  // Code that draws after a panel has to set its own.
  draw_panel(PanelSpec{kX, kY, kX + 11, kY + 9, 4, 9, 1, 0});
  EXPECT_EQ(pc::getcolor(), 4);
}

struct RectCase {
  std::int16_t in[4];
  std::int16_t out[4];
};

TEST_F(Drawing, NormalisationAgainstTheScreen) {
  // The corners are put in order first. Then a left or top edge outside 0 to max - 1 becomes 0,
  // and a right or bottom edge outside 1 to max becomes max, each on its own. So 700 to 800 turns
  // into the full width, and a right edge of 0 goes to 639.
  const RectCase cases[] = {
      {{700, 10, 800, 20}, {0, 10, 639, 20}},
      {{639, 10, 600, 20}, {600, 10, 639, 20}},  // exchanged first, so nothing is reset
      {{-5, -5, 0, 0}, {0, 0, 639, 479}},
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
      {{30, 40, 10, 20}, {10, 20, 30, 40}},
      {{0, 0, 639, 479}, {0, 0, 639, 479}},
      {{639, 479, 639, 479}, {0, 0, 639, 479}},  // a left edge at the last pixel goes to 0
      {{638, 478, 639, 479}, {638, 478, 639, 479}},
      {{5, 5, 640, 480}, {5, 5, 639, 479}},
      {{-20, 30, -10, 40}, {0, 30, 639, 40}},  // off to the left: not to the nearest edge
      {{10, -3, 20, 500}, {10, 0, 20, 479}},
  };
  for (const RectCase& c : cases) {
    std::int16_t x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
    normalize_rect(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{c.out[0], c.out[1], c.out[2], c.out[3]}))
        << c.in[0] << "," << c.in[1] << "," << c.in[2] << "," << c.in[3];
  }
}

TEST_F(Drawing, NormalisationFollowsTheScreenSizeNotTheViewport) {
  pc::setviewport(100, 100, 200, 200, 1);
  std::int16_t x1 = 150, y1 = 150, x2 = 300, y2 = 300;
  // 300 lies outside the viewport but on the screen, so nothing changes.
  normalize_rect(&x1, &y1, &x2, &y2);
  EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{150, 150, 300, 300}));

  pc::closegraph();
  pc::machine().vga.set_card(pc::VideoCard::Svga);
  ASSERT_EQ(init_graphics(4), 1);  // 800x600
  // On this wider screen 700 is a valid left edge and stays, while it became 0 at 640 pixels. 800
  // and 600 are one too far and go to 799 and 599.
  x1 = 700, y1 = 10, x2 = 800, y2 = 600;
  normalize_rect(&x1, &y1, &x2, &y2);
  EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{700, 10, 799, 599}));
}

TEST_F(Drawing, FractionRectangles) {
  struct FracCase {
    float in[4];
    float out[4];
  };
  // The same rules with 1.0 as the maximum. Because the exchange comes first, a second corner of 0
  // turns into the left and top edge and is not reset to 1. The results are copied and not
  // computed, so comparing floats exactly is sound here.
  const FracCase cases[] = {
      {{0.5f, 0.5f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.5f, 0.5f}},
      {{1.5f, 0.2f, 2.0f, 0.4f}, {0.0f, 0.2f, 1.0f, 0.4f}},
      {{0.1f, 0.1f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.1f, 0.1f}},
      {{0.2f, 0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.2f, 0.3f}},
      {{1.0f, 0.5f, 1.0f, 0.6f}, {0.0f, 0.5f, 1.0f, 0.6f}},
      {{-0.5f, 0.1f, -0.2f, 0.2f}, {0.0f, 0.1f, 1.0f, 0.2f}},
  };
  for (const FracCase& c : cases) {
    float x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
    normalize_frac_rect(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<float>{x1, y1, x2, y2}), (std::vector<float>{c.out[0], c.out[1], c.out[2], c.out[3]}))
        << c.in[0] << "," << c.in[1] << "," << c.in[2] << "," << c.in[3];
  }
}

TEST_F(Drawing, FractionBoxFillsThePixelRectangle) {
  fill_frac_box(0.5f, 0.5f, 0.25f, 0.25f, 12);
  // The fractions are multiplied by 639 and 479 and cut: 159.75 and 319.5 give 159 to 319, 119.75
  // and 239.5 give 119 to 239. With both ends included that is 161 by 121.
  EXPECT_EQ(lit_pixels(), 161 * 121);
  for (auto [x, y] : {std::pair{159, 119}, {319, 239}, {159, 239}, {319, 119}}) EXPECT_EQ(pixel(x, y), 12);
  for (auto [x, y] : {std::pair{158, 119}, {320, 239}, {159, 118}, {319, 240}}) EXPECT_EQ(pixel(x, y), 0);

  clear();
  fill_frac_box(1.5f, 0.0f, 0.0f, 0.5f, 3);  // x1 1.5 is taken as 0, x2 0 as 1
  EXPECT_EQ(pixel(0, 0), 3);
  EXPECT_EQ(pixel(639, 239), 3);
  EXPECT_EQ(pixel(639, 240), 0);
}

TEST_F(Drawing, FillBoxNormalisesAndFillsSolid) {
  // An empty fill set beforehand, so the box fills only if it sets the solid style itself.
  pc::setfillstyle(pc::EMPTY_FILL, 5);
  fill_box(BoxSpec{20, 30, 10, 25, 6});
  // The corners are exchanged to (10, 25)-(20, 30), 11 by 6 pixels with both ends.
  EXPECT_EQ(lit_pixels(), 11 * 6);
  EXPECT_EQ(pixel(10, 25), 6);
  EXPECT_EQ(pixel(20, 30), 6);
}

TEST_F(Drawing, FractionViewAndPanel) {
  set_frac_view(0.5f, 0.5f, 0.25f, 0.25f);
  pc::viewporttype vp{};
  pc::getviewsettings(&vp);
  EXPECT_EQ((std::vector<int>{vp.left, vp.top, vp.right, vp.bottom, vp.clip}),
            (std::vector<int>{159, 119, 319, 239, 1}));
  // Reversed corners are put in order here too, and clipping is switched on.
  set_view(300, 200, 100, 50);
  pc::getviewsettings(&vp);
  EXPECT_EQ((std::vector<int>{vp.left, vp.top, vp.right, vp.bottom, vp.clip}),
            (std::vector<int>{100, 50, 300, 200, 1}));

  pc::setviewport(0, 0, 639, 479, 1);
  // 639 * 0.1 = 63.9 and 479 * 0.1 = 47.9, toward zero.
  draw_frac_panel(0.1f, 0.1f, 0.2f, 0.2f, 1, 9, 1, 0);
  // The far corner is 127.8 and 95.8, cut to (127, 95), so the panel is 65 by 49 pixels.
  EXPECT_EQ(pixel(63, 47), 1);
  EXPECT_EQ(pixel(127, 95), 1);
  EXPECT_EQ(pixel(64, 48), 9);
  EXPECT_EQ(lit_pixels(), 65 * 49);
}

TEST_F(Drawing, PrintAtFormatsAndDrawsTopLeft) {
  print_at(10, 10, 14, "A%dB%s", 7, "c");
  pc::setcolor(14);
  pc::outtextxy(10, 40, "A7Bc");
  // The same text drawn directly serves as the model: four characters of 8 by 8 pixels. The check
  // after it rules out that both are blank.
  EXPECT_EQ(screen_art(10, 10, 32, 8), screen_art(10, 40, 32, 8));
  EXPECT_GT(lit_in(screen_art(10, 10, 32, 8)), 0);
  EXPECT_EQ(pc::getcolor(), 14);
  EXPECT_EQ(lit_in(screen_art(10, 18, 40, 22)), 0);  // nothing between the two lines
}

TEST_F(Drawing, PrintAtWithAnEmptyResultDrawsNothing) {
  // Still 5 afterwards, so an empty text returns before the colour is set.
  pc::setcolor(5);
  print_at(10, 10, 12, "%s", "");
  print_at(10, 10, 12, "%.0d", 0);  // zero digits of a zero
  EXPECT_EQ(pc::getcolor(), 5);
  EXPECT_EQ(lit_pixels(), 0);
}

TEST_F(Drawing, PrintAtCutsAtNinetyNineBytes) {
  // 800 pixels across hold 100 characters, so a 100th would show.
  pc::closegraph();
  // The card has to be in the machine before init_graphics can start the 800x600 mode.
  pc::machine().vga.set_card(pc::VideoCard::Svga);
  ASSERT_EQ(init_graphics(4), 1);
  print_at(0, 0, 15, "%s", std::string(120, '#').c_str());
  int last_lit = -1;
  for (int x = 0; x < 800; ++x)
    for (int y = 0; y < 8; ++y)
      if (pixel(x, y) != 0) last_lit = x;
  // The 99th character fills columns 784 to 791, so the last lit column must lie there; a 100th
  // would light columns from 792 on.
  EXPECT_GE(last_lit, 98 * 8);
  EXPECT_LT(last_lit, 99 * 8);
}

}  // namespace
