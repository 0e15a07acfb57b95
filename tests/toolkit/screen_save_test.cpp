/*
 * Saves rectangles of the graphics screen to XMS memory, brings them back, and compares the whole
 * screen pixel by pixel with a picture built in the test. The usual path is to paint a pattern,
 * keep a copy of the screen, save, cover the screen with one colour, restore, and expect that
 * colour outside the rectangle and the pattern inside it. Method 0 stores row images, which can be
 * put back elsewhere; method 1 stores planar bands across the full width of the screen. The
 * failure tests shrink the XMS memory or put a failing driver entry in place, then check the
 * return value, the handle and the blocks still allocated.
 */
#include "toolkit/memory/screen_save.h"

#include <string>
#include <vector>

#include "platform/far_call.h"
#include "tests/toolkit/font_fixture.h"

namespace tkf_test {
namespace {

struct Rect {
  int x1, y1, x2, y2;
};

class ScreenSaveTest : public FontDriveMachine {
 protected:
  // A picture that differs from pixel to pixel in both directions: stripes of
  // every colour crossed by diagonals.
  static void paint_pattern(int colours = 16) {
    pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
    // Stripes are 13 pixels wide, so their edges fall on different bits of the 8-pixel bytes in
    // planar memory. On a 640-pixel screen the last one starts at 49 * 13 = 637 and is clipped.
    for (int i = 0; i * 13 <= pc::getmaxx(); ++i) {
      pc::setfillstyle(pc::SOLID_FILL, static_cast<std::int16_t>(i % colours));
      pc::bar(static_cast<std::int16_t>(i * 13), 0, static_cast<std::int16_t>(i * 13 + 12), pc::getmaxy());
    }
    for (int i = 0; i < 60; ++i) {
      // 7 shares no factor with 16, so the lines run through all 16 colours before one repeats: 3,
      // 10, 1, 8 and so on.
      pc::setcolor(static_cast<std::int16_t>((i * 7 + 3) % colours));
      pc::line(static_cast<std::int16_t>(i * 11), 0, static_cast<std::int16_t>(i * 11 + 300), pc::getmaxy());
    }
  }
  static void overdraw(int colour) {
    pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
    pc::setfillstyle(pc::SOLID_FILL, static_cast<std::int16_t>(colour));
    pc::bar(0, 0, pc::getmaxx(), pc::getmaxy());
  }
  // `base` with the rectangle r copied from `from`, moved by (dx, dy).
  static Picture with(const Picture& base, const Picture& from, Rect r, int dx = 0, int dy = 0) {
    // Works on a copy, so neither input changes. Both corners of r are inclusive and are given in
    // the coordinates of `from`; only the writes are shifted.
    Picture p = base;
    for (int y = r.y1; y <= r.y2; ++y)
      for (int x = r.x1; x <= r.x2; ++x) p.set(x + dx, y + dy, from.at(x, y));
    return p;
  }
  static Picture filled(int colour) {
    Picture p;
    std::fill(p.px.begin(), p.px.end(), static_cast<std::uint8_t>(colour));
    return p;
  }

  // The XMS entry, failing the n-th move from now on (counted from 1).
  void fail_move(int n) {
    // Starts the count afresh, so moves made earlier in the test, such as those of a successful
    // save, do not count towards n.
    moves_ = 0;
    pc::set_far_function(pc::XmsDriver::kEntry, [this, n](pc::REGS& r, pc::SREGS& s) {
      // AH 0Bh is the XMS move function. The count goes up for that function alone, so allocating
      // and freeing still reach the driver, and so do the moves before and after the n-th.
      if (r.h.ah == 0x0B && ++moves_ == n) {
        r.x.ax = 0;
        r.h.bl = 0xA7;
        return;
      }
      pc::machine().xms.call(r, s);
    });
  }

  // Moves requested since the last fail_move; the installed handler reaches it through this.
  int moves_ = 0;
};

TEST_F(ScreenSaveTest, SaveOverdrawRestoreGivesTheSamePixels) {
  struct Case {
    const char* what;
    Rect asked;
    std::int16_t method;
    Rect restored;  // what comes back
  };
  // Planar saves ignore the x range and come back from 0 to 639. An odd number of rows grows by
  // one at the bottom, so 10 to 14 becomes 10 to 15. Reversed corners are put in order, and a row
  // rectangle is cut to the screen: x -20 to 50 becomes 0 to 50, y 470 to 500 becomes 470 to 479.
  const Case cases[] = {
      {"planar band", {100, 50, 200, 149}, 1, {0, 50, 639, 149}},
      {"planar band, corners reversed", {200, 149, 100, 50}, 1, {0, 50, 639, 149}},
      {"planar, five rows become six", {300, 10, 310, 14}, 1, {0, 10, 639, 15}},
      {"rows, five rows become six", {10, 10, 20, 14}, 0, {10, 10, 20, 15}},
      {"rows, corners reversed", {320, 300, 17, 101}, 0, {17, 101, 320, 300}},
      {"rows, cut to the screen", {-20, 470, 50, 500}, 0, {0, 470, 50, 479}},
      {"planar, whole screen", {0, 0, 639, 479}, 1, {0, 0, 639, 479}},
      {"rows, whole screen", {0, 0, 639, 479}, 0, {0, 0, 639, 479}},
  };
  start_vga16();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case left colour 9 outside its rectangle, so the pattern is painted again.
    paint_pattern();
    const Picture before = screen();
    // The caller's viewport: absolute coordinates all the same.
    pc::setviewport(40, 30, 400, 300, 0);
    ScreenSave s;
    ASSERT_EQ(s.save(static_cast<std::int16_t>(c.asked.x1), static_cast<std::int16_t>(c.asked.y1),
                     static_cast<std::int16_t>(c.asked.x2), static_cast<std::int16_t>(c.asked.y2), c.method),
              1);
    EXPECT_EQ(s.y1, c.restored.y1);
    EXPECT_EQ(s.y2, c.restored.y2);
    EXPECT_TRUE(same_picture(before, screen())) << "saving changes nothing";
    overdraw(9);
    // overdraw set a full-screen viewport with clipping on. Setting the caller's again, with
    // clipping off, lets the checks below show what restore itself does to it.
    pc::setviewport(40, 30, 400, 300, 0);
    ASSERT_EQ(s.restore(), 1);
    // Comparing the whole screen catches pixels written outside the rectangle as well as missing
    // ones.
    EXPECT_TRUE(same_picture(with(filled(9), before, c.restored), screen()));
    EXPECT_EQ(s.handle, 0);
    EXPECT_EQ(s.manager.block_count, 0);
    EXPECT_TRUE(pc::machine().xms.blocks().empty());
    pc::viewporttype vp{};
    pc::getviewsettings(&vp);
    EXPECT_EQ(vp.left, 40);
    EXPECT_EQ(vp.top, 30);
    EXPECT_EQ(vp.right, 400);
    EXPECT_EQ(vp.bottom, 300);
    // Row images turn clipping on; the planar steps leave the viewport alone.
    EXPECT_EQ(vp.clip, c.method == 0 ? 1 : 0);
  }
}

TEST_F(ScreenSaveTest, PlanarRestoreSetsTheRegistersItNeeds) {
  start_vga16();
  paint_pattern();
  const Picture before = screen();
  ScreenSave s;
  ASSERT_EQ(s.save(0, 100, 639, 199, 1), 1);
  overdraw(4);
  // Registers as a program might leave them: XOR with rotation, set/reset on
  // every plane, write mode 1, only one bit of each byte.
  auto gc = [](std::uint8_t i, std::uint8_t v) {
    pc::outportb(0x3CE, i);
    pc::outportb(0x3CF, v);
  };
  // Set after overdraw, so no drawing comes between these values and restore. In 0x1B, binary
  // 11011, the upper two bits select XOR and the lower three rotate by 3.
  gc(0, 0x0F);
  gc(1, 0x0F);
  gc(3, 0x1B);
  gc(5, 0x01);
  gc(8, 0x10);
  ASSERT_EQ(s.restore(), 1);
  EXPECT_TRUE(same_picture(with(filled(4), before, {0, 100, 639, 199}), screen()));
  // The map mask must enable all four planes again; otherwise later writes would miss some of
  // them.
  EXPECT_EQ(pc::machine().vga.seq_reg(2), 0x0F);
}

TEST_F(ScreenSaveTest, RowImagesCanBePutBackElsewhere) {
  start_vga16();
  paint_pattern();
  const Picture before = screen();
  ScreenSave rows;
  ASSERT_EQ(rows.save(10, 10, 49, 29, 0), 1);
  overdraw(0);
  // The image moves from x 10 to 301, which sits at a different bit within its byte (2 against 5).
  // The offsets expected below are 301 - 10 = 291 and 200 - 10 = 190.
  ASSERT_EQ(rows.restore_at(301, 200), 1);
  EXPECT_TRUE(same_picture(with(filled(0), before, {10, 10, 49, 29}, 291, 190), screen()));
  EXPECT_TRUE(pc::machine().xms.blocks().empty());

  // A planar save does not move and stays saved.
  ScreenSave planar;
  ASSERT_EQ(planar.save(10, 10, 49, 29, 1), 1);
  const std::uint16_t h = planar.handle;
  EXPECT_EQ(planar.restore_at(300, 200), 0);
  EXPECT_EQ(planar.handle, h);
  // 20 rows of 80 bytes in 4 planes make 6400 bytes, for which the block is 6 + 1 = 7 KB.
  EXPECT_EQ(planar.manager.block_kb(h), 6400 / 1024 + 1);
  EXPECT_EQ(planar.restore(), 1);
}

// An odd number of rows ending on the last line: the added row is the one
// below the screen, so the caller's rows keep their places and a row above
// the rectangle is not touched.
TEST_F(ScreenSaveTest, AnOddBandOnTheLastLineGrowsBelowTheScreen) {
  start_vga16();
  paint_pattern();
  const Picture before = screen();
  ScreenSave rows;
  // Rows 11 to 479 are 469, an odd number, so y2 becomes 480 while y1 stays.
  ASSERT_EQ(rows.save(10, 11, 49, 479, 0), 1);
  EXPECT_EQ(rows.y1, 11);
  EXPECT_EQ(rows.y2, 480);
  overdraw(9);
  ASSERT_EQ(rows.restore_at(300, 100), 1);
  // Row 469 gets the row below the screen: whatever video memory holds there.
  const Picture after = screen();
  Picture moved = with(filled(9), before, {10, 11, 49, 479}, 290, 89);
  for (int x = 300; x <= 339; ++x) moved.set(x, 469, after.at(x, 469));
  EXPECT_TRUE(same_picture(moved, after));

  paint_pattern();
  const Picture again = screen();
  ScreenSave planar;
  ASSERT_EQ(planar.save(100, 11, 200, 479, 1), 1);
  EXPECT_EQ(planar.y1, 11);
  overdraw(9);
  ASSERT_EQ(planar.restore(), 1);
  EXPECT_TRUE(same_picture(with(filled(9), again, {0, 11, 639, 479}), screen()));
}

TEST_F(ScreenSaveTest, In256ColoursPlanarRequestsSaveRowImages) {
  pc::machine().vga.set_card(pc::VideoCard::Svga);
  std::int16_t driver = pc::installuserdriver("SVGA256", nullptr);
  pc::registerbgidriver(pc::SVGA256_driver);
  std::int16_t mode = 3;  // 640x480
  pc::initgraph(&driver, &mode, "");
  ASSERT_EQ(pc::graphresult(), pc::grOk);
  ASSERT_EQ(pc::getmaxcolor(), 255);
  paint_pattern(256);
  const Picture before = screen();
  ScreenSave s;
  // Eleven pixels a row: an odd image size, moved whole.
  ASSERT_EQ(s.save(100, 100, 110, 121, 1), 1);
  // The planar request was turned into row images, which is why restore_at can move this save.
  EXPECT_EQ(s.method, 0);
  overdraw(200);
  ASSERT_EQ(s.restore_at(0, 0), 1);
  EXPECT_TRUE(same_picture(with(filled(200), before, {100, 100, 110, 121}, -100, -100), screen()));
}

TEST_F(ScreenSaveTest, SavesThatCannotBeMadeReportZeroAndKeepNoBlock) {
  start_vga16();
  struct Case {
    const char* what;
    std::uint16_t xms_kb;
    Rect r;
    std::int16_t method;
  };
  // A full planar screen is 480 * 80 * 4 = 153600 bytes, exactly 150 KB, and the block size rule
  // seen above asks for 151. The last two cases have ample memory, so the refusal comes from the
  // rectangle or the method.
  const Case cases[] = {
      {"no XMS driver", 0, {0, 0, 639, 479}, 1},
      {"too little XMS for a full screen", 150, {0, 0, 639, 479}, 1},
      {"off the screen", 1024, {650, 10, 700, 20}, 0},
      {"no such method", 1024, {0, 0, 10, 10}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::machine().xms.set_total_kb(c.xms_kb);
    ScreenSave s;
    EXPECT_EQ(s.save(static_cast<std::int16_t>(c.r.x1), static_cast<std::int16_t>(c.r.y1),
                     static_cast<std::int16_t>(c.r.x2), static_cast<std::int16_t>(c.r.y2), c.method),
              0);
    EXPECT_EQ(s.restore(), 0);
    EXPECT_TRUE(pc::machine().xms.blocks().empty());
  }
}

TEST_F(ScreenSaveTest, AFailedMoveFailsTheSaveAndGivesTheBlockBack) {
  start_vga16();
  paint_pattern();
  for (std::int16_t method : {0, 1}) {
    // Move 1 fails before anything is stored; move 3 fails with two moves already done, so a
    // half-made save must be undone too.
    for (int n : {1, 3}) {
      SCOPED_TRACE("method " + std::to_string(method) + ", move " + std::to_string(n));
      fail_move(n);
      pc::setviewport(10, 20, 300, 200, 0);
      ScreenSave s;
      EXPECT_EQ(s.save(0, 0, 99, 99, method), 0);
      EXPECT_EQ(s.handle, 0);
      EXPECT_TRUE(pc::machine().xms.blocks().empty());
      EXPECT_EQ(pc::machine().vga.seq_reg(2), 0x0F);
      pc::viewporttype vp{};
      pc::getviewsettings(&vp);
      EXPECT_EQ(vp.left, 10);
      EXPECT_EQ(vp.top, 20);
      EXPECT_EQ(vp.right, 300);
      EXPECT_EQ(vp.bottom, 200);
      EXPECT_EQ(vp.clip, 0) << "a failed save leaves the viewport as it was";
    }
  }
}

TEST_F(ScreenSaveTest, AFailedRestorePaintsNothingItDidNotReadAndKeepsTheBlock) {
  start_vga16();
  for (std::int16_t method : {0, 1}) {
    SCOPED_TRACE("method " + std::to_string(method));
    paint_pattern();
    const Picture before = screen();
    ScreenSave s;
    ASSERT_EQ(s.save(0, 0, 99, 99, method), 1);
    overdraw(9);
    // Installed after the save, so the first move of the restore is the one that fails.
    fail_move(1);
    EXPECT_EQ(s.restore(), 0);
    EXPECT_TRUE(same_picture(filled(9), screen()));
    EXPECT_NE(s.handle, 0);
    EXPECT_EQ(pc::machine().xms.blocks().size(), 1u);
    // With the driver answering again the save comes back whole.
    pc::wire_drivers(pc::machine());
    ASSERT_EQ(s.restore(), 1);
    // The planar save covers the full width although x 0 to 99 was asked for.
    const Rect back = method == 1 ? Rect{0, 0, 639, 99} : Rect{0, 0, 99, 99};
    EXPECT_TRUE(same_picture(with(filled(9), before, back), screen()));
  }
}

TEST_F(ScreenSaveTest, DestructionGivesAnUnrestoredSaveBack) {
  start_vga16();
  {
    // The inner scope destroys s before the final check, with neither save restored; both blocks
    // must go, not just the latest.
    ScreenSave s;
    ASSERT_EQ(s.save(0, 0, 99, 99, 0), 1);
    ASSERT_EQ(s.save(0, 0, 99, 99, 1), 1);  // a second save starts a second block
    EXPECT_EQ(pc::machine().xms.blocks().size(), 2u);
  }
  EXPECT_TRUE(pc::machine().xms.blocks().empty());
}

}  // namespace
}  // namespace tkf_test
