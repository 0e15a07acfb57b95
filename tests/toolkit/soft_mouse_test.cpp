// The own pointer of the 256-colour modes: drawn from the driver's event
// handler into video memory, and the bank-switched row copy.
#include "tests/toolkit/mouse_bmp_fixture.h"
#include "toolkit/graphics/graphics_init.h"

namespace tkm_test {
namespace {

// Tests that use start_pointer judge the screen against the snapshot it takes. A drawn pointer
// must equal its masks laid over the pattern, and an erased one must leave every pixel equal to
// the snapshot.
class SoftMouseTest : public ToolkitMachine {
 protected:
  // A 640x480 256-colour screen with a pattern, a driver, and the pointer
  // started through the mouse layer.
  void start_pointer(pc::VideoCard card = pc::VideoCard::Trident1m, std::int16_t mode = 2) {
    // The order matters: the screen comes first, since mouse_init looks at the graphics mode to
    // choose between the own pointer and the driver's.
    start_256(card, mode);
    ASSERT_EQ(pc::getmaxx(), 639);
    ASSERT_EQ(pc::getmaxy(), 479);
    fill_pattern();
    // Taken before mouse_init, which draws the arrow. A later snapshot would contain the pointer,
    // and the checks after a hide would compare with the wrong picture.
    before_ = screen_state();
    load_mouse_driver();
    ASSERT_EQ(mouse_init(), 1);
    ASSERT_EQ(mouse_soft_active, 1);
    ASSERT_EQ(mouse_driver_active, 0);
    // The handler's last motion counts belong to the program, not to the
    // driver start: one motion brings them level with the driver's.
    script("mickey 1 2");
    deliver_script();
    // The motion above moved the pointer, so it is put back to a round position. The log is
    // cleared afterwards, so that calls_ holds only what the test itself causes.
    soft_mouse.set_pos(320, 240);
    calls_.clear();
  }

  std::uint8_t pattern_at(int x, int y) const {
    const int w = pc::machine().vga.width();
    return before_[static_cast<std::size_t>(y * w + x)];
  }

  // The 16x16 picture of the masks with its top-left corner at (px, py), cut
  // to w x h, over the pattern; the pixels around it show the pattern.
  void expect_picture(int px, int py, const std::uint16_t* masks, std::uint8_t colour, int w = 16,
                      int h = 16) const {
    // Looks at the 16x16 square and two pixels around it, clipped to the screen, so that drawing
    // outside the square also fails. The bounds are fixed at 640x480, the size start_pointer
    // insists on.
    for (int y = std::max(0, py - 2); y < std::min(480, py + 18); ++y) {
      for (int x = std::max(0, px - 2); x < std::min(640, px + 18); ++x) {
        std::uint8_t want = pattern_at(x, y);
        const int i = y - py, j = x - px;
        if (i >= 0 && i < h && j >= 0 && j < w) {
          // Bit 15 is the leftmost pixel. Words 0 to 15 are the screen mask and words 16 to 31 the
          // cursor mask. Screen 1 with cursor 0 leaves the pattern, 0 with 1 gives the colour, and
          // both equal bits give 0.
          const bool s = (masks[i] >> (15 - j)) & 1, c = (masks[16 + i] >> (15 - j)) & 1;
          if (!s && c) want = colour;
          else if (!(s && !c)) want = 0;
        }
        ASSERT_EQ(pixel(x, y), want) << "at " << x << "," << y;
      }
    }
  }

  void expect_screen_as_before() const { EXPECT_TRUE(screen_state() == before_); }

  static void expect_pos(std::int16_t x, std::int16_t y) {
    // Starting from -1 makes a mouse_get_pos that writes nothing fail, since the positions the
    // tests expect are zero or more.
    std::int16_t px = -1, py = -1;
    mouse_get_pos(&px, &py);
    EXPECT_EQ(px, x);
    EXPECT_EQ(py, y);
  }

  // One byte per pixel, row by row, as pattern_at indexes it.
  std::vector<std::uint8_t> before_;
};

// Tries soft_mouse.init alone and then mouse_init, which falls back to the driver's pointer. With
// 16 colours and a driver the first gives 0 and the second 1; with no driver both give 0.
TEST_F(SoftMouseTest, StartsOnlyOnA256ColourScreenWithADriver) {
  struct Case {
    bool sixteen, driver;
    pc::VideoCard card;
    std::int16_t mode;
    std::int16_t soft_result, init_result, soft_active, driver_active;
  } cases[] = {
      {true, true, pc::VideoCard::Trident1m, 0, 0, 1, 0, 1},
      {true, false, pc::VideoCard::Vga, 0, 0, 0, 0, 0},
      {false, false, pc::VideoCard::Svga, 3, 0, 0, 0, 0},
      {false, true, pc::VideoCard::Svga, 3, 1, 1, 1, 0},
      {false, true, pc::VideoCard::Trident512k, 2, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pc::video_card_name(c.card));
    SCOPED_TRACE(c.sixteen ? "16 colours" : "256 colours");
    // Graphics are closed and forgotten so that the next card and mode start without anything left
    // from the case before.
    pc::closegraph();
    pc::bgi_forget();
    if (c.sixteen) {
      pc::machine().vga.set_card(c.card);
      start_vga16();
    } else {
      start_256(c.card, c.mode);
    }
    pc::machine().mouse_driver_loaded = c.driver;
    // Ends a pointer left by the fixture or the last case. The second shutdown does the same for
    // the direct init, so mouse_init also begins from a stopped pointer.
    soft_mouse.shutdown();
    EXPECT_EQ(soft_mouse.init(), c.soft_result);
    soft_mouse.shutdown();
    EXPECT_EQ(mouse_init(), c.init_result);
    EXPECT_EQ(mouse_soft_active, c.soft_active);
    EXPECT_EQ(mouse_driver_active, c.driver_active);
    EXPECT_EQ(soft_mouse.enabled, c.soft_active);
    soft_mouse.shutdown();
  }
}

// Here the mode is set through init_graphics rather than by the fixture, and mouse_init must
// choose from what that left. The start position is half of the largest coordinates, rounded down:
// 639 / 2 = 319 and 349 / 2 = 174.
TEST_F(SoftMouseTest, AfterTheGraphicsStartUpItsModeDecidesThePath) {
  struct Case {
    pc::VideoCard card;
    std::int16_t mode;
    std::int16_t soft, driver;
    std::int16_t x, y;  // the own pointer's start position
  } cases[] = {
      {pc::VideoCard::Trident1m, 0, 0, 1, 0, 0},
      {pc::VideoCard::Trident1m, 2, 1, 0, 319, 239},  // TVGA256 640x480
      {pc::VideoCard::Svga, 2, 1, 0, 319, 174},       // SVGA256 640x350
      {pc::VideoCard::Vga, 2, 0, 1, 0, 0},            // no graphics: the driver's text pointer
  };
  load_mouse_driver();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << pc::video_card_name(c.card) << " mode " << c.mode);
    soft_mouse.shutdown();
    pc::closegraph();
    pc::bgi_forget();
    pc::machine().vga.set_card(c.card);
    // Only the plain VGA with mode 2 fails to start. mouse_init still returns 1 there, because the
    // driver's pointer needs no graphics.
    EXPECT_EQ(init_graphics(c.mode), c.card == pc::VideoCard::Vga && c.mode != 0 ? 0 : 1);
    EXPECT_EQ(mouse_init(), 1);
    EXPECT_EQ(mouse_soft_active, c.soft);
    EXPECT_EQ(mouse_driver_active, c.driver);
    // The driver cases carry 0, 0 only as fillers; their position is not checked.
    if (c.soft) expect_pos(c.x, c.y);
  }
}

TEST_F(SoftMouseTest, InstallsItsHandlerAndTheDriversRanges) {
  start_256(pc::VideoCard::Svga, 3);
  load_mouse_driver();
  ASSERT_EQ(mouse_init(), 1);
  // Reset (init), reset (install), the ranges, the ratio, the handler for
  // movements.
  ASSERT_EQ(calls_.size(), 6u);
  EXPECT_EQ(calls_[0].ax, 0);
  EXPECT_EQ(calls_[1].ax, 0);
  // Functions 7 and 8 set the driver's horizontal and vertical range from the screen size, 0 to
  // 639 and 0 to 479. Function 0Fh then sets 8 mickeys per 8 pixels across and 16 down.
  EXPECT_EQ(calls_[2], (MouseCall{7, 0, 0, 639}));
  EXPECT_EQ(calls_[3], (MouseCall{8, 0, 0, 479}));
  EXPECT_EQ(calls_[4], (MouseCall{0x0F, 0, 8, 16}));
  EXPECT_EQ(calls_[5].ax, 0x0C);
  // Mask bit 0 asks for calls on movement only, so button presses do not enter the handler.
  EXPECT_EQ(calls_[5].cx, 1);
  EXPECT_EQ(soft_mouse.enabled, 1);
  EXPECT_EQ(soft_mouse.get_cursor(), 0);
  EXPECT_EQ(soft_mouse.is_visible(), 1);
  expect_pos(319, 239);  // getmaxx / 2, getmaxy / 2
  std::int16_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  soft_mouse.get_limits(&x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 639);
  EXPECT_EQ(y2, 479);
}

TEST_F(SoftMouseTest, DrawsTheArrowAndPutsTheScreenBackByteExactly) {
  start_pointer();
  // The arrow's hot spot (1, 1) sits on the position.
  expect_picture(319, 239, cursor_table[CURSOR_ARROW].masks, 15);
  mouse_hide();
  EXPECT_EQ(soft_mouse.is_visible(), 0);
  expect_screen_as_before();

  mouse_show();
  // The pointer is showing, so the new colour must appear at once, without another hide and show.
  soft_mouse.set_colour(12);
  expect_picture(319, 239, cursor_table[CURSOR_ARROW].masks, 12);
  mouse_set_cursor(CURSOR_HOURGLASS);
  EXPECT_EQ(mouse_get_cursor(), CURSOR_HOURGLASS);
  // The hourglass has its hot spot at (0, 0), so the corner now coincides with the position. The
  // old arrow must be gone from the pixels around it.
  expect_picture(320, 240, cursor_table[CURSOR_HOURGLASS].masks, 12);
  // A kind beyond the table is kept but leaves the shape.
  mouse_set_cursor(9);
  EXPECT_EQ(mouse_get_cursor(), 9);
  expect_picture(320, 240, cursor_table[CURSOR_HOURGLASS].masks, 12);
  mouse_hide();
  expect_screen_as_before();
  // The driver makes no pointer of its own meanwhile.
  EXPECT_TRUE(calls_.empty());
}

// Vertical counts are halved and rounded down, not towards zero: 3 gives 1, -3 gives -2, 1 gives 0
// and -1 gives -1, as an arithmetic shift right by one does.
TEST_F(SoftMouseTest, TheHandlerMovesThePictureOnePixelPerMickeyAcrossAndHalfDown) {
  start_pointer();
  struct Case {
    int mx, my, dx, dy;
  } cases[] = {
      {0, 3, 0, 1}, {0, -3, 0, -2}, {0, 1, 0, 0}, {0, -1, 0, -1}, {5, 0, 5, 0}, {-7, 4, -7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mickeys " << c.mx << "," << c.my);
    soft_mouse.set_pos(320, 240);
    script("mickey " + std::to_string(c.mx) + " " + std::to_string(c.my));
    deliver_script();
    expect_pos(static_cast<std::int16_t>(320 + c.dx), static_cast<std::int16_t>(240 + c.dy));
    expect_picture(319 + c.dx, 239 + c.dy, cursor_table[CURSOR_ARROW].masks, 15);
  }
  // The driver's own position is ignored: a move to a pixel counts only by
  // the mickeys the driver reports for it (8 across and 16 down per 8 pixels).
  soft_mouse.set_pos(100, 100);
  const pc::MouseDriver& d = pc::machine().mouse;
  // 30 pixels across are reported as 30 mickeys and 20 pixels down as 40. The handler halves the
  // 40 to 20, so (100, 100) becomes (130, 120).
  script("move " + std::to_string(d.x() + 30) + " " + std::to_string(d.y() + 20));
  deliver_script();
  expect_pos(130, 120);
  mouse_hide();
  expect_screen_as_before();
}

TEST_F(SoftMouseTest, AStepThatWouldLeaveTheLimitsIsDroppedOnItsAxis) {
  start_pointer();
  soft_mouse.set_pos(2, 100);
  // Across, 2 - 5 = -3 lies off the screen, so x stays at 2 and is not clamped to 0. Down, 6 / 2 =
  // 3 is still carried out, which shows that the axes are judged separately.
  script("mickey -5 6");
  deliver_script();
  expect_pos(2, 103);

  soft_mouse.set_limits(100, 100, 200, 200);
  soft_mouse.set_pos(150, 150);
  // The lines must act as separate steps: together they would ask for 101 across, and x would stay
  // at 150. -101 down is halved to -51, which gives 99.
  script("mickey 51 0\nmickey 50 0\nmickey 0 -101");
  deliver_script();
  expect_pos(200, 150);  // 201 would leave, 200 is inside, 99 would leave
  // -100 halves to -50 and lands exactly on the limit of 100, which still counts as inside.
  script("mickey 0 -100");
  deliver_script();
  expect_pos(200, 100);

  // A position set directly is not held to the limits.
  soft_mouse.set_pos(10, 10);
  expect_pos(10, 10);
  mouse_hide();
  expect_screen_as_before();
}

// A pointer outside on one axis is moved on both: with x from 321, the y of 240 was allowed but
// still becomes 239, the centre. In the third case the pointer is inside, so y stays 240 although
// the centre would be 250.
TEST_F(SoftMouseTest, LimitsAreCutToTheScreenAndMoveAPointerLeftOutsideToTheirCentre) {
  start_pointer();
  struct Case {
    std::int16_t x1, y1, x2, y2;        // given
    std::int16_t lx1, ly1, lx2, ly2;    // kept
    std::int16_t px, py;                // position afterwards, from (320, 240)
  } cases[] = {
      {-10, -20, 5000, 5000, 0, 0, 639, 479, 320, 240},
      {0, 0, 100, 51, 0, 0, 100, 51, 50, 25},
      {300, 200, 341, 300, 300, 200, 341, 300, 320, 240},
      {321, 0, 639, 479, 321, 0, 639, 479, 480, 239},
  };
  for (const Case& c : cases) {
    // set_pos ignores the limits, so this gives the same start even under the narrow limits of the
    // case before.
    soft_mouse.set_pos(320, 240);
    soft_mouse.set_limits(c.x1, c.y1, c.x2, c.y2);
    std::int16_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    soft_mouse.get_limits(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}), (std::array<int, 4>{c.lx1, c.ly1, c.lx2, c.ly2}));
    expect_pos(c.px, c.py);
  }
  mouse_hide();
  expect_screen_as_before();
}

// At the top left the corner would be (-1, -1), and the whole picture is shifted to (0, 0)
// instead. At the other edges it keeps its place and loses columns or rows: from x 629 only 640 -
// 629 = 11 columns fit.
TEST_F(SoftMouseTest, AtTheEdgesThePictureIsMovedOnAtTheTopLeftAndCutAtTheBottomRight) {
  start_pointer();
  // Hot spot (1, 1) at (0, 0): drawn from (0, 0).
  soft_mouse.set_pos(0, 0);
  expect_picture(0, 0, cursor_table[CURSOR_ARROW].masks, 15);
  soft_mouse.set_pos(639, 479);
  expect_picture(638, 478, cursor_table[CURSOR_ARROW].masks, 15, 2, 2);
  soft_mouse.set_pos(630, 20);
  expect_picture(629, 19, cursor_table[CURSOR_ARROW].masks, 15, 11, 16);
  mouse_hide();
  expect_screen_as_before();
}

// The counter runs 1, 0, -1, 0, 1, 2, and the pointer is visible from 1 up. Hides therefore nest:
// two of them need two shows. Extra shows are counted too, so after this sequence two hides would
// be needed.
TEST_F(SoftMouseTest, TheShowCounterErasesAtTheFirstHideAndDrawsAtTheSecondShow) {
  start_pointer();
  const std::vector<std::pair<void (*)(), std::int16_t>> steps = {
      {mouse_hide, 0}, {mouse_hide, 0}, {mouse_show, 0}, {mouse_show, 1}, {mouse_show, 1}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].first();
    EXPECT_EQ(soft_mouse.is_visible(), steps[i].second) << "step " << i;
  }
  EXPECT_EQ(soft_mouse.counter, 2);
}

TEST_F(SoftMouseTest, ResetBringsBackTheArrowTheColourAndTheWholeScreen) {
  start_pointer();
  soft_mouse.set_limits(10, 10, 20, 20);
  soft_mouse.set_cursor(CURSOR_HAND);
  soft_mouse.set_colour(4);
  EXPECT_EQ(mouse_reset(), 1);
  std::int16_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  soft_mouse.get_limits(&x1, &y1, &x2, &y2);
  EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}), (std::array<int, 4>{0, 0, 639, 479}));
  // set_limits had moved the pointer to the centre of 10 to 20. Reset widens the limits again but
  // leaves the position there, and the arrow is drawn at its corner (14, 14).
  expect_pos(15, 15);
  expect_picture(14, 14, cursor_table[CURSOR_ARROW].masks, 15);
  mouse_hide();
  expect_screen_as_before();
}

TEST_F(SoftMouseTest, ShutdownTakesThePictureOffAndTheHandlerOutOfTheDriver) {
  start_pointer();
  mouse_shutdown();
  expect_screen_as_before();
  EXPECT_EQ(soft_mouse.is_visible(), 0);
  // enabled is not cleared by shutdown, so it does not tell whether the pointer is still running.
  EXPECT_EQ(soft_mouse.enabled, 1);
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_.back().ax, 0);  // the reset that unhooks the handler
  // Motion no longer reaches the pointer, and nothing draws.
  script("mickey 10 10");
  deliver_script();
  mouse_show();
  // The position must stay (320, 240): after shutdown neither the mickeys nor a direct set_pos may
  // change it.
  mouse_set_pos(5, 5);
  expect_pos(320, 240);
  expect_screen_as_before();
}

TEST_F(SoftMouseTest, StartingAgainLeavesOnePicture) {
  start_pointer();
  soft_mouse.set_pos(100, 100);
  // Starts again without a shutdown, while a picture stands at (100, 100). That picture must be
  // erased before the new one is drawn at the centre, or the final hide would leave it behind.
  ASSERT_EQ(mouse_init(), 1);
  EXPECT_EQ(mouse_soft_active, 1);
  expect_pos(319, 239);
  mouse_hide();
  expect_screen_as_before();
}

TEST_F(SoftMouseTest, ButtonsComeFromTheDriver) {
  start_pointer();
  script("press left\nrelease left\npress right");
  deliver_script();
  // Bit 1 is the right button; the left one has already been released.
  EXPECT_EQ(mouse_buttons(), 2);
  EXPECT_EQ(mouse_poll_event(), 2);
  EXPECT_EQ(mouse_released(0), 1);
  // Reading the release count clears it, so the second call finds none.
  EXPECT_EQ(mouse_released(0), 0);
  script("release right\nkey A");
  deliver_script();
  soft_mouse.flush_input();
  // bioskey(1) only peeks at the keyboard, so 0 means that flush_input has removed the waiting A.
  EXPECT_EQ(pc::bioskey(1), 0);
  EXPECT_EQ(mouse_buttons(), 0);
}

class BankRowTest : public ToolkitMachine {
 protected:
  void SetUp() override {
    ToolkitMachine::SetUp();
    start_256(pc::VideoCard::Trident1m, 3);  // 800x600
    ASSERT_EQ(pc::getmaxx(), 799);
    bank_copy_setup();
  }
  // The Trident mode register, index 0Eh, takes the bank with bit 1 inverted: bank 5 (101b) is
  // written as 7 (111b).
  static void select_bank(int b) {
    pc::outportb(0x3C4, 0x0E);
    pc::outportb(0x3C5, static_cast<std::uint8_t>(b ^ 2));
  }
};

TEST_F(BankRowTest, RowsAreSplitAtTheBankBoundaryAndCutAtTheLineEnd) {
  struct Case {
    std::int16_t x, y, count;
    std::uint32_t first;  // linear address of the first pixel
    int copied;
  } cases[] = {
      {700, 81, 100, 81 * 800 + 700, 100},  // 65500: 36 bytes in bank 0, 64 in bank 1
      {790, 0, 20, 790, 10},                // cut at the line's end
      {0, 599, 50, 599 * 800, 50},          // the last line, in bank 7
      {0, 600, 50, 0, 0},                   // below the screen
      {-1, 10, 5, 0, 0},
      {10, 10, 0, 0, 0},
  };
  std::uint8_t source[128], back[128];
  // The values run from 80h to FFh, so none equals the 0 of the cleared screen and a pixel that
  // was not copied shows up.
  for (int i = 0; i < 128; ++i) source[i] = static_cast<std::uint8_t>(0x80 + i);
  const pc::Vga& v = pc::machine().vga;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " x" << c.count);
    pc::setfillstyle(pc::SOLID_FILL, 0);
    pc::bar(0, 0, 799, 599);
    // No row in the table lies in bank 5, so finding it selected after the copy proves that the
    // caller's bank was restored. It is chosen after the fill, whatever bank that leaves.
    select_bank(5);
    bank_put_row(c.x, c.y, c.count, source);
    EXPECT_EQ(v.bank(), 5);
    for (int i = 0; i < c.copied; ++i) ASSERT_EQ(v.linear_byte(c.first + i), source[i]) << i;
    if (c.copied > 0) {
      // The byte after the row must be untouched. For the row at x 790 that is address 800, the
      // start of the next line, so a row that wrapped would fail here.
      EXPECT_EQ(v.linear_byte(c.first + c.copied), 0);
    } else {
      // A refused row must not write anywhere, so the whole 800x600 screen is searched.
      for (std::uint32_t a = 0; a < 800u * 600u; ++a) ASSERT_EQ(v.linear_byte(a), 0);
    }
    std::fill(std::begin(back), std::end(back), 0);
    bank_get_row(c.x, c.y, c.count, back);
    EXPECT_EQ(v.bank(), 5);
    for (int i = 0; i < c.copied; ++i) ASSERT_EQ(back[i], source[i]) << i;
  }
}

}  // namespace
}  // namespace tkm_test
