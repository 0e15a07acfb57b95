// Starting and ending graphics: drivers, cards, modes, errors.
#include "tests/platform/vga_fixture.h"

namespace pc::vga_test {
namespace {

using BgiInit = VideoTest;

// Detection callbacks for installuserdriver. In the table below, a 0 from the callback turns a
// start that the card could manage into grNotDetected.
std::int16_t says_yes() { return 1; }
std::int16_t says_no() { return 0; }

TEST_F(BgiInit, DriversStartOnlyOnTheirCardsAndInTheModesTheCardHolds) {
  // One start of graphics and what must come of it. The rows vary one condition at a time: the
  // card and its memory, the registration, the answer of the detection callback, the mode. Rows
  // that fail expect 0 for the three maxima, as no graphics are running then.
  struct Case {
    const char* name;
    VideoCard card;
    const char* user;       // user driver to install, or null for VGA
    bool register_image;    // the driver's linked image is registered
    std::int16_t (*detect)();
    std::int16_t mode;
    std::int16_t result;
    int maxx, maxy, maxcolor;
  } cases[] = {
      {"EGAVGA 640x480", VideoCard::Vga, nullptr, true, nullptr, VGAHI, grOk, 639, 479, 15},
      {"EGAVGA 640x350", VideoCard::Vga, nullptr, true, nullptr, VGAMED, grOk, 639, 349, 15},
      {"EGAVGA not registered", VideoCard::Vga, nullptr, false, nullptr, VGAHI, grInvalidDriver, 0, 0, 0},
      {"EGAVGA unknown mode", VideoCard::Vga, nullptr, true, nullptr, 3, grInvalidMode, 0, 0, 0},
      {"TVGA256 800x600 on 512 KB", VideoCard::Trident512k, "TVGA256", true, says_yes, 3, grOk, 799, 599, 255},
      {"TVGA256 1024x768 on 512 KB", VideoCard::Trident512k, "TVGA256", true, says_yes, 4, grInvalidMode, 0, 0, 0},
      {"TVGA256 320x200 on a bad code", VideoCard::TridentBad, "TVGA256", true, says_yes, 0, grOk, 319, 199, 255},
      {"TVGA256 640x400 on a bad code", VideoCard::TridentBad, "TVGA256", true, says_yes, 1, grInvalidMode, 0, 0, 0},
      {"TVGA256 on a Super VGA", VideoCard::Svga, "TVGA256", true, says_yes, 1, grNotDetected, 0, 0, 0},
      {"TVGA256 whose detection says no", VideoCard::Trident1m, "TVGA256", true, says_no, 1, grNotDetected, 0, 0, 0},
      {"TVGA256 mode -11", VideoCard::Trident1m, "TVGA256", true, says_yes, -11, grInvalidMode, 0, 0, 0},
      {"TVGA256 not registered", VideoCard::Trident1m, "TVGA256", false, says_yes, 1, grInvalidDriver, 0, 0, 0},
      {"SVGA256 640x350", VideoCard::Svga, "SVGA256", true, nullptr, 2, grOk, 639, 349, 255},
      {"SVGA256 on a Trident", VideoCard::Trident1m, "SVGA256", true, nullptr, 4, grOk, 799, 599, 255},
      {"SVGA256 800x600 on 256 KB", VideoCard::Trident256k, "SVGA256", true, nullptr, 4, grInvalidMode, 0, 0, 0},
      {"SVGA256 on a plain VGA", VideoCard::Vga, "SVGA256", true, nullptr, 1, grNotDetected, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs an empty driver table: the row for an unregistered EGAVGA comes after rows
    // that registered it.
    fresh();
    vga().set_card(c.card);
    // VGA stands for the built-in driver; a user driver replaces it with the number that
    // installuserdriver hands out.
    std::int16_t driver = VGA;
    if (c.user != nullptr) driver = installuserdriver(c.user, c.detect);
    // The std::string makes this a comparison of text; two plain char pointers would compare
    // addresses.
    if (c.register_image)
      registerbgidriver(c.user == nullptr                    ? EGAVGA_driver
                        : std::string(c.user) == "TVGA256" ? TVGA256_driver
                                                           : SVGA256_driver);
    // initgraph takes pointers and may write through them, so it gets a copy and the table stays
    // const.
    std::int16_t mode = c.mode;
    initgraph(&driver, &mode, "");
    // The first call returns the result of initgraph and resets it, which is why the second must
    // answer grOk.
    EXPECT_EQ(graphresult(), c.result);
    EXPECT_EQ(graphresult(), grOk) << "graphresult clears the error";
    if (c.result != grOk) {
      // A failed start also puts the error code in the caller's driver variable.
      EXPECT_EQ(driver, c.result);
      EXPECT_EQ(vga().kind(), Vga::Kind::Text) << "a failed start leaves the screen alone";
    }
    EXPECT_EQ(getmaxx(), c.maxx);
    EXPECT_EQ(getmaxy(), c.maxy);
    EXPECT_EQ(getmaxcolor(), c.maxcolor);
  }
}

TEST_F(BgiInit, DetectPicksVgaHiAndTheDefaultsAreSet) {
  registerbgidriver(EGAVGA_driver);
  // With DETECT the mode passed in does not count: the 0 here is replaced by VGAHI, and the driver
  // by VGA.
  std::int16_t driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  // 12h is the BIOS number of the 640x480 mode with 16 colours.
  EXPECT_EQ(vga().mode(), 0x12);
  viewporttype vp{};
  getviewsettings(&vp);
  EXPECT_EQ(vp.left, 0);
  EXPECT_EQ(vp.top, 0);
  EXPECT_EQ(vp.right, 639);
  EXPECT_EQ(vp.bottom, 479);
  EXPECT_EQ(vp.clip, 1);
  EXPECT_EQ(getcolor(), 15);

  setviewport(10, 10, 700, 20, 1);  // off the screen
  // Reading the error also clears it, so the second grError below can come only from the reversed
  // viewport.
  EXPECT_EQ(graphresult(), grError);
  setviewport(30, 10, 20, 20, 1);  // reversed
  EXPECT_EQ(graphresult(), grError);
  getviewsettings(&vp);
  EXPECT_EQ(vp.right, 639) << "a refused viewport changes nothing";
}

TEST_F(BgiInit, RegistrationNumbersAndTheUserDriverTable) {
  // Begins with four plausible bytes and is zero after them, so registration has to look further
  // than the start of the image.
  const std::uint8_t not_a_driver[32] = {'p', 'k', 8, 8};
  EXPECT_EQ(registerbgidriver(not_a_driver), grInvalidDriver);
  // The error is returned and also kept for graphresult.
  EXPECT_EQ(graphresult(), grInvalidDriver);
  EXPECT_EQ(registerbgidriver(nullptr), grInvalidDriver);
  EXPECT_EQ(registerbgidriver(EGAVGA_driver), VGA);

  // User drivers are numbered from 11 in the order they are first seen, whether by installing or
  // by registering.
  const std::int16_t tvga = installuserdriver("TVGA256", says_yes);
  EXPECT_EQ(tvga, 11);
  EXPECT_EQ(registerfarbgidriver(TVGA256_driver), tvga);
  // A known name gives back its old number and takes no new place, so the next new driver is 12.
  EXPECT_EQ(installuserdriver("tvga256", nullptr), tvga) << "names match in any case";
  EXPECT_EQ(registerbgidriver(SVGA256_driver), 12) << "registering installs an unknown user driver";
  EXPECT_EQ(installuserdriver("SVGA256", nullptr), 12);

  // With 11 and 12 taken, these eight get 13 to 20 and fill a table of ten; one more name is
  // refused.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(installuserdriver(("EXTRA" + std::to_string(i)).c_str(), nullptr), 13 + i);
  EXPECT_EQ(installuserdriver("ONEMORE", nullptr), grError);
  EXPECT_EQ(graphresult(), grError);

  // A name without an image cannot start.
  vga().set_card(VideoCard::Svga);
  // Number 13 belongs to EXTRA0, which was installed by name without a driver image.
  std::int16_t driver = 13, mode = 1;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grInvalidDriver);
}

TEST_F(BgiInit, CallsBeforeInitgraphAndAfterClosegraphAreHarmless) {
  // Runs twice, once before any start and once after a close, because state left by closed
  // graphics could let a call through that a new machine refuses.
  auto everything = [] {
    // The header describes an image of 4 by 4 pixels, and the rest is zero so that a write by
    // getimage would show.
    std::uint8_t image[64] = {3, 0, 3, 0};
    closegraph();
    setcolor(4);
    setviewport(0, 0, 10, 10, 1);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    setfillstyle(SOLID_FILL, 3);
    setwritemode(XOR_PUT);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    bar(0, 0, 100, 100);
    rectangle(0, 0, 100, 100);
    line(0, 0, 100, 100);
    outtextxy(0, 0, "text");
    putpixel(1, 1, 5);
    clearviewport();
    getimage(0, 0, 3, 3, image);
    putimage(0, 0, image, COPY_PUT);
    // The nonzero values show that getviewsettings leaves the structure untouched when no graphics
    // are running.
    viewporttype vp{1, 2, 3, 4, 5};
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 1);
    EXPECT_EQ(getpixel(1, 1), 0);
    EXPECT_EQ(getmaxx(), 0);
    EXPECT_EQ(getcolor(), 0);
    EXPECT_EQ(imagesize(0, 0, 3, 3), 0);
    EXPECT_EQ(image[4], 0) << "getimage wrote nothing";
    EXPECT_EQ(vga().kind(), Vga::Kind::Text);
  };
  everything();
  start_vga16();
  // Leaves a mark that the restart at the end of the test must have cleared.
  putpixel(0, 0, 9);
  closegraph();
  // 03h is the 80-column colour text mode.
  EXPECT_EQ(vga().mode(), 0x03);
  everything();
  closegraph();

  start_vga16();  // graphics start again after a close
  EXPECT_EQ(getpixel(0, 0), 0);
  EXPECT_EQ(getmaxx(), 639);
}

}  // namespace
}  // namespace pc::vga_test
