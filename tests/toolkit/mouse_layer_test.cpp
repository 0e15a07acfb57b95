// The mouse layer on the driver path, in the 16-colour mode of the programs.
#include <array>
#include <functional>

#include "tests/toolkit/mouse_bmp_fixture.h"

namespace tkm_test {
namespace {

// Runs in the 16-colour mode, where the own pointer is refused, so a successful mouse_init ends on
// the driver path.
class MouseLayerTest : public ToolkitMachine {
 protected:
  void SetUp() override {
    ToolkitMachine::SetUp();
    start_vga16();
  }
  // The driver has to be loaded before mouse_init looks for it. The calls of the start itself are
  // dropped from the log, so a test sees only its own, and the pointer is left showing.
  void start_with_driver() {
    load_mouse_driver();
    ASSERT_EQ(mouse_init(), 1);
    ASSERT_EQ(mouse_driver_active, 1);
    calls_.clear();
  }
};

// The fixture's handler logs each int 33h call before serving it, so an empty log shows that a
// function returned without reaching the driver.
TEST_F(MouseLayerTest, WithoutADriverEveryOperationDoesNothingAndReturnsZero) {
  EXPECT_EQ(mouse_init(), 0);
  EXPECT_EQ(mouse_driver_active, 0);
  EXPECT_EQ(mouse_soft_active, 0);
  EXPECT_EQ(mouse_driver_present, 0);
  // The start tried the driver reset once; nothing after it reaches int 33h.
  EXPECT_EQ(calls_, (std::vector<MouseCall>{{0, 0, 0, 0}}));
  calls_.clear();
  // This key is there to be ignored: without a mouse the poll gives 0 even so, and the wait
  // returns 0 at once and does not block.
  script("key A");
  // Values no call here would produce, to show that mouse_get_pos leaves its outputs alone.
  std::int16_t x = 111, y = 222;
  mouse_show();
  mouse_hide();
  mouse_set_pos(5, 6);
  mouse_get_pos(&x, &y);
  mouse_set_cursor(2);
  mouse_shutdown();
  EXPECT_EQ(x, 111);
  EXPECT_EQ(y, 222);
  EXPECT_EQ(mouse_reset(), 0);
  EXPECT_EQ(mouse_buttons(), 0);
  EXPECT_EQ(mouse_pressed(0), 0);
  EXPECT_EQ(mouse_released(1), 0);
  // The rectangle holds every point of the screen, so the 0 comes from the missing driver and not
  // from the position.
  EXPECT_EQ(mouse_in_rect(-1000, -1000, 1000, 1000), 0);
  EXPECT_EQ(mouse_get_cursor(), 0);
  EXPECT_EQ(mouse_poll_event(), 0);
  EXPECT_EQ(mouse_wait_event(), 0);
  EXPECT_TRUE(calls_.empty());
  // The driver path itself, with no driver found, calls nothing either.
  EXPECT_EQ(drv_mouse_in_rect(-1000, -1000, 1000, 1000), 0);
  EXPECT_EQ(drv_mouse_buttons(), 0);
  drv_mouse_show();
  EXPECT_TRUE(calls_.empty());
}

TEST_F(MouseLayerTest, InitResetsAndShowsTheDriversPointer) {
  load_mouse_driver();
  mouse_cursor_kind = 5;
  ASSERT_EQ(mouse_init(), 1);
  EXPECT_EQ(mouse_driver_active, 1);
  EXPECT_EQ(mouse_soft_active, 0);
  EXPECT_EQ(mouse_driver_present, 1);
  EXPECT_EQ(soft_mouse.enabled, 0);  // refused in 16 colours
  // Function 0 resets the driver, function 1 shows its pointer.
  EXPECT_EQ(calls_, (std::vector<MouseCall>{{0, 0, 0, 0}, {1, 0, 0, 0}}));
  EXPECT_TRUE(pc::machine().mouse.pointer_on_screen());
  EXPECT_EQ(mouse_get_cursor(), 5);  // the kind outlives a start
  // On the driver path the shutdown does nothing.
  calls_.clear();
  mouse_shutdown();
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(pc::machine().mouse.pointer_on_screen());
}

TEST_F(MouseLayerTest, EachOperationIsOneDriverCall) {
  start_with_driver();
  std::int16_t x = 0, y = 0;
  // The expected registers are those on entry, in the order ax, bx, cx, dx. Coordinates go through
  // as 16-bit patterns, so -3 arrives as 0xFFFD. The reset's -1 is the driver's 0xFFFF read as a
  // signed number.
  struct Case {
    const char* what;
    std::function<void()> call;
    MouseCall expected;
  } cases[] = {
      {"show", [] { mouse_show(); }, {1, 0, 0, 0}},
      {"hide", [] { mouse_hide(); }, {2, 0, 0, 0}},
      {"set_pos", [] { mouse_set_pos(10, 20); }, {4, 0, 10, 20}},
      {"set_pos negative", [] { mouse_set_pos(-3, 7); }, {4, 0, 0xFFFD, 7}},
      {"get_pos", [&] { mouse_get_pos(&x, &y); }, {3, 0, 0, 0}},
      {"buttons", [] { mouse_buttons(); }, {3, 0, 0, 0}},
      {"pressed", [] { mouse_pressed(1); }, {5, 1, 0, 0}},
      {"released", [] { mouse_released(0); }, {6, 0, 0, 0}},
      {"reset", [] { EXPECT_EQ(mouse_reset(), -1); }, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    calls_.clear();
    c.call();
    EXPECT_EQ(calls_, std::vector<MouseCall>{c.expected}) << c.what;
  }
  // set_cursor hands the kind's hot spot to function 9; a kind beyond the
  // table is only stored.
  calls_.clear();
  mouse_set_cursor(5);
  // Function 9 takes the hot spot in bx and cx, here (4, 0). dx is not compared, as it carries the
  // offset of the masks.
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].ax, 9);
  EXPECT_EQ(calls_[0].bx, 4);
  EXPECT_EQ(calls_[0].cx, 0);
  calls_.clear();
  // The table covers the kinds 0 to 8, so 9 and -1 are the nearest values outside it on either
  // side.
  mouse_set_cursor(9);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(mouse_get_cursor(), 9);
  mouse_set_cursor(-1);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(mouse_get_cursor(), -1);
}

TEST_F(MouseLayerTest, PositionAndButtonsComeFromTheDriver) {
  start_with_driver();
  script("move 300 200\npress right");
  deliver_script();
  std::int16_t x = 0, y = 0;
  mouse_get_pos(&x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  // The button state is a bit mask, where right is bit 1 and so 2, while mouse_pressed and
  // mouse_released take a button number, where right is 1.
  EXPECT_EQ(mouse_buttons(), 2);
  EXPECT_EQ(mouse_pressed(1), 1);
  EXPECT_EQ(mouse_pressed(1), 0);  // the driver cleared the count
  EXPECT_EQ(mouse_pressed(0), 0);
  script("release right");
  deliver_script();
  EXPECT_EQ(mouse_released(1), 1);
  EXPECT_EQ(mouse_buttons(), 0);
}

// The screen mask and cursor mask of the arrow, the hourglass and the hand,
// row by row.
constexpr std::uint16_t kArrowScreen[16] = {0x9FFF, 0x8FFF, 0x87FF, 0x83FF, 0x81FF, 0x80FF, 0x807F, 0x803F,
                                            0x801F, 0x801F, 0x81FF, 0x80FF, 0x98FF, 0xF87F, 0xFC7F, 0xFC7F};
constexpr std::uint16_t kArrowCursor[16] = {0x0000, 0x2000, 0x3000, 0x3800, 0x3C00, 0x3E00, 0x3F00, 0x3F80,
                                            0x3FC0, 0x3C00, 0x3400, 0x2600, 0x0200, 0x0300, 0x0100, 0x0000};
constexpr std::uint16_t kHourglassScreen[16] = {0xFFFF, 0x8001, 0x8001, 0x8001, 0xC003, 0xE007, 0xF00F, 0xF81F,
                                                0xF81F, 0xF00F, 0xE007, 0xC003, 0x8001, 0x8001, 0x8001, 0xFFFF};
constexpr std::uint16_t kHourglassCursor[16] = {0x0000, 0x0000, 0x3FFC, 0x1818, 0x0DB0, 0x0660, 0x03C0, 0x0180,
                                                0x03C0, 0x0660, 0x0DB0, 0x1A58, 0x300C, 0x3FFC, 0x0000, 0x0000};
constexpr std::uint16_t kHandScreen[16] = {0xF3FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE049, 0xE000, 0x8000,
                                           0x0000, 0x0000, 0x07FC, 0x07F8, 0x9FF9, 0x8FF1, 0xC003, 0xE007};
constexpr std::uint16_t kHandCursor[16] = {0x0C00, 0x1200, 0x1200, 0x1200, 0x1200, 0x13B6, 0x1249, 0x7249,
                                           0x9249, 0x9001, 0x9001, 0x8001, 0x4002, 0x4002, 0x2004, 0x1FF8};

TEST_F(MouseLayerTest, CursorMasksAndHotSpotsAsTheDriverDrawsThem) {
  // Three kinds are held against the masks written out above. For the others the picture is
  // compared with the toolkit's own table, which checks the drawing and the hot spot but not the
  // shape itself.
  struct Kind {
    std::int16_t kind, hot_x, hot_y;
    const std::uint16_t* screen;  // null: the toolkit's own table
    const std::uint16_t* cursor;
  } kinds[] = {
      {0, 1, 1, kArrowScreen, kArrowCursor},         {1, 5, 0, nullptr, nullptr},
      {2, 0, 0, kHourglassScreen, kHourglassCursor}, {3, 5, 10, nullptr, nullptr},
      {4, 7, 7, nullptr, nullptr},                   {5, 4, 0, kHandScreen, kHandCursor},
      {6, 7, 8, nullptr, nullptr},                   {7, 8, 8, nullptr, nullptr},
      {8, 0, 0, nullptr, nullptr},
  };
  start_with_driver();
  // With 3 as background the four possible results all differ: 0 for black, 15 for white, 3 for
  // kept and 12 for inverted.
  constexpr std::uint8_t kBackground = 3;
  pc::setfillstyle(pc::SOLID_FILL, kBackground);
  // The pointer is off during the fill, so that none of its pixels, nor the old background under
  // it, gets mixed into the new one.
  mouse_hide();
  pc::bar(0, 0, 639, 479);
  mouse_set_pos(100, 100);
  mouse_show();
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.kind);
    // The kind changes while the pointer shows, so each round also checks that the picture before
    // it was taken off completely.
    mouse_set_cursor(k.kind);
    const CursorShape& own = cursor_table[k.kind];
    EXPECT_EQ(own.hot_x, k.hot_x);
    EXPECT_EQ(own.hot_y, k.hot_y);
    const std::uint16_t* screen = k.screen ? k.screen : own.masks;
    // One shape is 32 words in a row: 16 of screen mask, then 16 of cursor mask.
    const std::uint16_t* cursor = k.cursor ? k.cursor : own.masks + 16;
    // Around the picture, one pixel more on each side, only the background.
    const int px = 100 - k.hot_x, py = 100 - k.hot_y;
    // The hot spot lies on (100, 100), so the picture starts that much further up and left: kind 3
    // with (5, 10) starts at (95, 90).
    for (int i = -1; i <= 16; ++i) {
      for (int j = -1; j <= 16; ++j) {
        std::uint8_t want = kBackground;
        if (i >= 0 && i < 16 && j >= 0 && j < 16) {
          // Bit 15 is the leftmost column. The screen mask is applied first and keeps the
          // background where its bit is 1, then the cursor mask flips all four colour bits, so
          // both bits set turn 3 into 12.
          const bool s = (screen[i] >> (15 - j)) & 1, c = (cursor[i] >> (15 - j)) & 1;
          want = static_cast<std::uint8_t>((s ? kBackground : 0) ^ (c ? 15 : 0));
        }
        ASSERT_EQ(pixel(px + j, py + i), want) << "row " << i << " column " << j;
      }
    }
  }
  // Taking the pointer off leaves the background alone.
  mouse_hide();
  // Wide enough for all kinds: the largest hot spot offset is 10 and a picture is 16 across, so
  // none reaches outside 90 to 115.
  for (int y = 80; y < 120; ++y)
    for (int x = 80; x < 120; ++x) ASSERT_EQ(pixel(x, y), kBackground);
}

TEST_F(MouseLayerTest, HidesAreCountedAndExtraShowsChangeNothing) {
  start_with_driver();
  const pc::MouseDriver& d = pc::machine().mouse;
  // The counter stops at 0 and an extra show saves up nothing, so the two hides below need two
  // shows.
  mouse_show();  // on a visible pointer
  EXPECT_EQ(d.hide_counter(), 0);
  mouse_hide();
  mouse_hide();
  mouse_show();
  EXPECT_FALSE(d.pointer_on_screen());
  mouse_show();
  EXPECT_TRUE(d.pointer_on_screen());
}

TEST_F(MouseLayerTest, InRectTakesBothCornersInsideWithoutNormalising) {
  start_with_driver();
  struct Case {
    // Both corners belong to the rectangle, so one of a single point still holds that point. The
    // reversed rectangles would hold (50, 50) if the corners were exchanged. A -5 read as unsigned
    // would be 65531 and shut out (0, 0).
    std::int16_t px, py, x1, y1, x2, y2, inside;
  } cases[] = {
      {10, 10, 10, 10, 10, 10, 1}, {11, 10, 10, 10, 10, 10, 0}, {10, 11, 10, 10, 10, 10, 0},
      {50, 50, 60, 40, 40, 60, 0},  // x1 > x2
      {50, 50, 40, 60, 60, 40, 0},  // y1 > y2
      {0, 0, -5, -5, 0, 0, 1},      // signed corners
      {639, 479, 600, 400, 639, 479, 1},
  };
  for (const Case& c : cases) {
    mouse_set_pos(c.px, c.py);
    EXPECT_EQ(mouse_in_rect(c.x1, c.y1, c.x2, c.y2), c.inside)
        << c.px << "," << c.py << " in " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST_F(MouseLayerTest, PollEventTakesAKeyFirstAndARightPressOverALeftOne) {
  start_with_driver();
  // Both presses are in before the first poll. The right one is reported as 2, and the left one is
  // lost with it.
  script("press left\nrelease left\npress right\nrelease right");
  deliver_script();
  EXPECT_EQ(mouse_poll_event(), 2);
  EXPECT_EQ(mouse_poll_event(), 0);  // both counters were read and cleared
  script("press left\nrelease left");
  deliver_script();
  EXPECT_EQ(mouse_poll_event(), 1);
  // A waiting key wins, is read, and leaves the presses for the next poll.
  script("press right\nkey A");
  deliver_script();
  // Scan code 0x1E in the high byte, 'A' in the low one.
  EXPECT_EQ(mouse_poll_event(), 0x1E41);
  EXPECT_EQ(pc::bioskey(1), 0);
  EXPECT_EQ(mouse_poll_event(), 2);
}

TEST_F(MouseLayerTest, WaitEventGivesAKeyOrAPressCount) {
  start_with_driver();
  script("wait 50\nkey esc");
  EXPECT_EQ(mouse_wait_event(), 0x011B);
  script("wait 50\nclick right 20 30");
  // Unlike the poll, the wait gives a number of presses and not a button: one right click is 1
  // here, where the poll would say 2.
  EXPECT_EQ(mouse_wait_event(), 1);
  script("press left\nrelease left\npress left");
  deliver_script();
  EXPECT_EQ(mouse_wait_event(), 2);  // the left count, tested before the right
}

}  // namespace
}  // namespace tkm_test
