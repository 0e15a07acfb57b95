// Graphics start-up on the video cards the machine can have: the driver each
// mode ends with, the resolution, the retuned colours; the DAC accessors and
// the hue ramp.
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "graphics_fixture.h"
#include "toolkit/graphics/dac.h"
#include "toolkit/graphics/hue_ramp.h"

namespace {

using tk_test::GraphicsMachine;

struct StartCase {
  pc::VideoCard card;
  std::int16_t mode;
  std::int16_t result, stored_mode, driver, tvga, svga;
  int width, height;  // 0: graphics did not start
};

// Run in order without resetting the module state, so that a flag left over
// from the row before shows.
constexpr StartCase kStarts[] = {
    {pc::VideoCard::Vga, 0, 1, 0, 0, 0, 0, 640, 480},
    {pc::VideoCard::Vga, 7, 1, 0, 0, 0, 0, 640, 480},
    {pc::VideoCard::Trident1m, -1, 1, 0, 0, 0, 0, 640, 480},  // mode 0 tries no 256-colour driver
    {pc::VideoCard::Trident1m, 4, 1, 4, 1, 1, 0, 1024, 768},
    {pc::VideoCard::Trident768k, 4, 1, 4, 1, 1, 0, 1024, 768},
    {pc::VideoCard::Trident512k, 4, 1, 4, 1, 1, 0, 800, 600},  // capped to mode 3
    {pc::VideoCard::Trident256k, 4, 1, 4, 1, 1, 0, 640, 400},  // capped to mode 1
    {pc::VideoCard::TridentBad, 4, 1, 4, 1, 1, 0, 320, 200},   // memory code outside 1-4: mode 0
    {pc::VideoCard::Trident1m, 2, 1, 2, 1, 1, 0, 640, 480},
    {pc::VideoCard::Svga, 2, 1, 2, 2, 0, 1, 640, 350},  // SVGA256 numbers its modes otherwise
    {pc::VideoCard::Svga, 4, 1, 4, 2, 0, 1, 800, 600},
    {pc::VideoCard::Trident256k, 1, 1, 1, 1, 1, 1, 640, 400},  // svga_active stays from before
    {pc::VideoCard::Vga, 3, 0, 3, 2, 0, 0, 0, 0},  // no 256-colour modes at all
    {pc::VideoCard::Svga, 1, 1, 1, 2, 0, 1, 640, 400},
    {pc::VideoCard::Vga, 0, 1, 0, 0, 0, 1, 640, 480},  // a 16-colour start leaves svga_active alone
};

TEST_F(GraphicsMachine, ModesEndWithTheDriverAndResolutionTheCardAllows) {
  for (const StartCase& c : kStarts) {
    SCOPED_TRACE(std::string(pc::video_card_name(c.card)) + " mode " + std::to_string(c.mode));
    pc::closegraph();
    pc::machine().vga.set_card(c.card);
    EXPECT_EQ(init_graphics(c.mode), c.result);
    EXPECT_EQ(get_graphics_mode(), c.stored_mode);
    EXPECT_EQ(get_graphics_driver(), c.driver);
    EXPECT_EQ(get_tvga_active(), c.tvga);
    EXPECT_EQ(get_svga_active(), c.svga);
    const pc::Vga& vga = pc::machine().vga;
    if (c.width == 0) {
      EXPECT_EQ(vga.kind(), pc::Vga::Kind::Text);
      EXPECT_EQ(pc::getmaxx(), 0);
      continue;
    }
    EXPECT_EQ(vga.width(), c.width);
    EXPECT_EQ(vga.height(), c.height);
    EXPECT_EQ(pc::getmaxx(), c.width - 1);
    // The retuned colours; in 16 colours colour 8 shows through entry 56.
    const std::int16_t dark = c.driver == 0 ? 56 : 8;
    const std::int16_t expected[3][4] = {{dark, 37, 37, 37}, {7, 53, 53, 53}, {3, 0, 57, 57}};
    for (const auto& e : expected) {
      for (int comp = 0; comp < 3; ++comp)
        EXPECT_EQ(vga.dac(e[0], comp), e[1 + comp]) << "entry " << e[0] << " component " << comp;
    }
  }
}

TEST_F(GraphicsMachine, SixteenColourStartRetunesOnlyItsThreeEntries) {
  ASSERT_EQ(init_graphics(0), 1);
  std::int16_t r = -1, g = -1, b = -1;
  read_dac_entry(56, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{37, 37, 37}));
  read_dac_entry(7, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{53, 53, 53}));
  read_dac_entry(3, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, 57, 57}));
  // Entry 8 is not what colour 8 shows in this mode, and keeps its EGA value.
  read_dac_entry(8, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, 0, 21}));
  read_dac_entry(63, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{63, 63, 63}));
  EXPECT_EQ(pc::getmaxcolor(), 15);
}

TEST_F(GraphicsMachine, StoredDriverOutsideZeroAndOneReadsAsTwo) {
  for (std::int16_t stored : {2, 3, -1, 99}) {
    graphics_driver = stored;
    EXPECT_EQ(get_graphics_driver(), 2);
    EXPECT_EQ(graphics_driver, 2);
  }
}

TEST_F(GraphicsMachine, DacAccessorsIgnoreEntriesOutsideTheTable) {
  ASSERT_EQ(init_graphics(0), 1);
  std::vector<int> before;
  for (int i = 0; i < 256 * 3; ++i) before.push_back(pc::machine().vga.dac(i / 3, i % 3));

  for (std::int16_t index : {-1, 256, 1000}) write_dac_entry(index, 1, 2, 3);
  std::int16_t r = -7, g = -7, b = -7;
  for (std::int16_t index : {-1, 256}) read_dac_entry(index, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{-7, -7, -7}));
  for (int i = 0; i < 256 * 3; ++i) ASSERT_EQ(pc::machine().vga.dac(i / 3, i % 3), before[i]) << i;

  // The last entry of the table is one.
  write_dac_entry(255, 10, 20, 30);
  read_dac_entry(255, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{10, 20, 30}));
}

TEST_F(GraphicsMachine, BrighteningIsForTridentCardsOnly) {
  pc::machine().vga.set_card(pc::VideoCard::Svga);
  ASSERT_EQ(init_graphics(3), 1);
  write_dac_entry(40, 21, 21, 21);
  brighten_dac_entry(40, 17.0f);
  EXPECT_EQ(pc::machine().vga.dac(40, 0), 21);

  pc::closegraph();
  pc::machine().vga.set_card(pc::VideoCard::Trident1m);
  ASSERT_EQ(init_graphics(3), 1);
  // Scaled by luminance: (10, 30, 50) has L = 26.2 + 1, k = 17 / 27.2 + 1.
  write_dac_entry(40, 10, 30, 50);
  brighten_dac_entry(40, 17.0f);
  EXPECT_EQ(pc::machine().vga.dac(40, 0), 16);
  EXPECT_EQ(pc::machine().vga.dac(40, 1), 48);
  EXPECT_EQ(pc::machine().vga.dac(40, 2), 17);  // 81: no limit, so the DAC keeps its low 6 bits
}

TEST_F(GraphicsMachine, HueRampFillsTheUpperEntries) {
  pc::machine().vga.set_card(pc::VideoCard::Svga);
  ASSERT_EQ(init_graphics(3), 1);
  const int entry15[3] = {pc::machine().vga.dac(15, 0), pc::machine().vga.dac(15, 1),
                          pc::machine().vga.dac(15, 2)};
  load_hue_ramp();
  const int expected[][4] = {{16, 59, 2, 2}, {96, 2, 59, 2}, {176, 2, 2, 59}, {255, 59, 2, 4}};
  for (const auto& e : expected) {
    for (int comp = 0; comp < 3; ++comp)
      EXPECT_EQ(pc::machine().vga.dac(e[0], comp), e[1 + comp]) << "entry " << e[0];
  }
  for (int comp = 0; comp < 3; ++comp) EXPECT_EQ(pc::machine().vga.dac(15, comp), entry15[comp]);
}

TEST(HsvToRgb, ConvertsHueSaturationAndValue) {
  struct Case {
    HsvColor in;
    RgbColor out;
  };
  const Case cases[] = {
      {{90, 1, 1}, {0.5f, 1, 0}},
      {{0, 0, 0.4f}, {0.4f, 0.4f, 0.4f}},
      {{217, 0, 0.4f}, {0.4f, 0.4f, 0.4f}},  // no saturation: grey at any hue
      {{360, 1, 1}, {1, 0, 0}},             // as hue 0
      {{0, 1, 1}, {1, 0, 0}},
      {{120, 1, 1}, {0, 1, 0}},
      {{240, 1, 1}, {0, 0, 1}},
      {{300, 0.5f, 1}, {1, 0.5f, 1}},
      {{-90, 1, 1}, {0.5f, 0, 1}},  // outside 0-360: the same angle inside
      {{450, 1, 1}, {0.5f, 1, 0}},
      {{std::nextafter(360.0f, 0.0f), 1, 1}, {1, 0, 0}},  // red, not magenta
      // A hue that is no number is taken as 0.
      {{std::numeric_limits<float>::infinity(), 1, 1}, {1, 0, 0}},
      {{-std::numeric_limits<float>::infinity(), 0.5f, 1}, {1, 0.5f, 0.5f}},
      {{std::numeric_limits<float>::quiet_NaN(), 1, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    RgbColor out{-1, -1, -1};
    hsv_to_rgb(&out, &c.in);
    EXPECT_NEAR(out.r, c.out.r, 1e-5) << c.in.h << " " << c.in.s << " " << c.in.v;
    EXPECT_NEAR(out.g, c.out.g, 1e-5) << c.in.h;
    EXPECT_NEAR(out.b, c.out.b, 1e-5) << c.in.h;
  }
}

}  // namespace
