/*
 * Opens, draws in and closes Window objects on the test machine's 640 by 480 screen, and judges
 * the results by whole pictures, the BGI viewport and the XMS blocks in use. The fixture paints a
 * busy pattern first, so that a background put back in the wrong place or colour shows as a
 * difference. Most checks pair a picture taken before an open with the screen after the close.
 * Drawing coordinates count from the current viewport, which open and close both change, so the
 * order of viewport, open and paint calls matters.
 */
#include "toolkit/windows/window.h"

#include <string>
#include <vector>

#include "platform/far_call.h"
#include "tests/toolkit/font_fixture.h"

namespace tkf_test {
namespace {

struct View {
  int left, top, right, bottom, clip;
  bool operator==(const View&) const = default;
};

// GoogleTest prints a View through this operator when a comparison fails; without it the message
// would show only raw bytes.
std::ostream& operator<<(std::ostream& os, const View& v) {
  return os << "(" << v.left << ", " << v.top << ")-(" << v.right << ", " << v.bottom << ") clip " << v.clip;
}

View viewport() {
  pc::viewporttype vp{};
  pc::getviewsettings(&vp);
  return {vp.left, vp.top, vp.right, vp.bottom, vp.clip};
}

class WindowTest : public FontDriveMachine {
 protected:
  void SetUp() override {
    // The base set-up runs first, then the graphics mode, since painting needs a mode to draw in.
    FontDriveMachine::SetUp();
    start_vga16();
    paint_pattern();
  }
  // Stripes of every colour crossed by diagonals.
  static void paint_pattern() {
    // bar and line count from the current viewport, and a test may have left a small one, so the
    // whole screen is selected before painting. Clipping is on because the last stripe (637 to
    // 649) and some diagonals run past x = 639.
    pc::setviewport(0, 0, 639, 479, 1);
    for (int i = 0; i * 13 < 640; ++i) {
      pc::setfillstyle(pc::SOLID_FILL, static_cast<std::int16_t>(i % 16));
      pc::bar(static_cast<std::int16_t>(i * 13), 0, static_cast<std::int16_t>(i * 13 + 12), 479);
    }
    for (int i = 0; i < 60; ++i) {
      pc::setcolor(static_cast<std::int16_t>((i * 7 + 3) % 16));
      pc::line(static_cast<std::int16_t>(i * 11), 0, static_cast<std::int16_t>(i * 11 + 300), 479);
    }
  }
  static void expect_rect(const Window& w, int x1, int y1, int x2, int y2) {
    // Outputs that get_rect does not write stay at -1, which is what the test of a failed open
    // expects for a window without a rectangle.
    std::int16_t a = -1, b = -1, c = -1, d = -1;
    w.get_rect(&a, &b, &c, &d);
    EXPECT_EQ(a, x1);
    EXPECT_EQ(b, y1);
    EXPECT_EQ(c, x2);
    EXPECT_EQ(d, y2);
  }
};

TEST_F(WindowTest, OpenAndCloseGiveTheScreenBackByEitherMethod) {
  for (std::int16_t mode : {0, 1}) {
    SCOPED_TRACE("save mode " + std::to_string(mode));
    const Picture before = screen();
    // An unusual viewport with clipping off, so that one put back by close can be told from the
    // full screen and from the window's own.
    pc::setviewport(20, 30, 500, 400, 0);
    Window w;
    w.open(100, 80, 400, 300, mode);
    ASSERT_EQ(w.is_open, 1);
    EXPECT_EQ(w.saved, 1);
    EXPECT_EQ(viewport(), (View{100, 80, 400, 300, 1}));
    EXPECT_FALSE(same_picture(before, screen())) << "the panel is drawn";
    EXPECT_EQ(pc::machine().vga.pixel(100, 80), 15) << "the double bevel's light outer edge";
    EXPECT_EQ(pc::machine().vga.pixel(250, 200), 7) << "the fill";
    w.close();
    EXPECT_EQ(w.is_open, 0);
    EXPECT_EQ(w.saved, 0);
    EXPECT_TRUE(same_picture(before, screen()));
    // The viewport from before, with clipping on although it was off.
    EXPECT_EQ(viewport(), (View{20, 30, 500, 400, 1}));
    EXPECT_TRUE(pc::machine().xms.blocks().empty());
  }
}

TEST_F(WindowTest, StackedWindowsCloseBackToTheFirstPicture) {
  for (std::int16_t mode : {0, 1}) {
    SCOPED_TRACE("save mode " + std::to_string(mode));
    const Picture before = screen();
    Window dialog, message;
    dialog.open(50, 50, 500, 400, mode);
    const Picture with_dialog = screen();
    // The message reaches past the dialog's right edge (600 against 500), so its background is
    // part dialog and part pattern. The windows close in reverse order, as each saved picture
    // includes what was open below it.
    message.open(200, 150, 600, 250, mode);
    ASSERT_EQ(message.is_open, 1);
    // One block for each open window, in both save modes.
    EXPECT_EQ(pc::machine().xms.blocks().size(), 2u);
    message.close();
    EXPECT_TRUE(same_picture(with_dialog, screen()));
    EXPECT_EQ(viewport(), (View{50, 50, 500, 400, 1})) << "the dialog is the viewport again";
    dialog.close();
    EXPECT_TRUE(same_picture(before, screen()));
  }
}

TEST_F(WindowTest, AWindowThatCannotSaveLeavesScreenAndViewportAlone) {
  // Without any extended memory the save inside open has nowhere to go, and open must then give up
  // before it draws or moves the viewport.
  pc::machine().xms.set_total_kb(0);
  const Picture before = screen();
  pc::setviewport(5, 6, 300, 200, 0);
  Window w;
  w.open(10, 10, 200, 100, 1);
  EXPECT_EQ(w.is_open, 0);
  EXPECT_EQ(w.saved, 0);
  EXPECT_TRUE(same_picture(before, screen()));
  EXPECT_EQ(viewport(), (View{5, 6, 300, 200, 0}));
  expect_rect(w, -1, -1, -1, -1);
  // On a window that is not open these three calls must do nothing. The clip flag still being 0
  // below also shows that close did not touch the viewport, since a real close turns clipping on.
  w.set_viewport();
  w.close();
  w.printf(0, 0, 15, "%s", "text");
  EXPECT_EQ(viewport(), (View{5, 6, 300, 200, 0}));
  EXPECT_TRUE(same_picture(before, screen()));
}

// A close whose restore fails (every XMS move refused) keeps the window open
// and saved, its viewport current; the next close, with moves working again,
// gives the screen back.
TEST_F(WindowTest, ACloseWhoseRestoreFailsKeepsTheWindowOpen) {
  for (std::int16_t mode : {0, 1}) {
    SCOPED_TRACE("save mode " + std::to_string(mode));
    const Picture before = screen();
    Window w;
    w.open(100, 80, 400, 300, mode);
    ASSERT_EQ(w.is_open, 1);
    const Picture open = screen();
    // Installed only after open, whose own save needs working moves. Function 0Bh is the XMS block
    // move, and AX = 0 reports its failure with an error code in BL; other functions still reach
    // the driver.
    pc::set_far_function(pc::XmsDriver::kEntry, [](pc::REGS& r, pc::SREGS& s) {
      if (r.h.ah == 0x0B) {
        r.x.ax = 0;
        r.h.bl = 0xA7;
        return;
      }
      pc::machine().xms.call(r, s);
    });
    w.close();
    EXPECT_EQ(w.is_open, 1);
    EXPECT_EQ(w.saved, 1);
    EXPECT_EQ(viewport(), (View{100, 80, 400, 300, 1}));
    EXPECT_TRUE(same_picture(open, screen()));
    // The normal entry must be back before the second close, and before the next save mode opens
    // its window.
    pc::set_far_function(pc::XmsDriver::kEntry,
                         [](pc::REGS& r, pc::SREGS& s) { pc::machine().xms.call(r, s); });
    w.close();
    EXPECT_EQ(w.is_open, 0);
    EXPECT_TRUE(same_picture(before, screen()));
  }
}

TEST_F(WindowTest, RectanglesAreNormalised) {
  struct Case {
    const char* what;
    int ax, ay, bx, by;
    int x1, y1, x2, y2;
  };
  // Corners may come in any order and are cut to the screen: (700, 500) becomes (639, 479). Each
  // window is closed by its destructor at the end of its pass, so the next case opens on the plain
  // pattern.
  const Case cases[] = {
      {"ordered", 100, 50, 300, 200, 100, 50, 300, 200},
      {"right to left, bottom to top", 300, 200, 100, 50, 100, 50, 300, 200},
      {"past the screen", 600, 400, 700, 500, 600, 400, 639, 479},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    w.open(static_cast<std::int16_t>(c.ax), static_cast<std::int16_t>(c.ay), static_cast<std::int16_t>(c.bx),
           static_cast<std::int16_t>(c.by), 0);
    ASSERT_EQ(w.is_open, 1);
    expect_rect(w, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(viewport(), (View{c.x1, c.y1, c.x2, c.y2, 1}));
  }
}

TEST_F(WindowTest, OpeningAnOpenWindowOnlyStoresTheSaveMode) {
  Window w;
  w.open(100, 100, 200, 200, 0);
  const Picture shown = screen();
  // The second call must neither move the window nor save again: the rectangle stays at 100 to 200
  // and the block count stays at one.
  w.open(300, 300, 400, 400, 1);
  EXPECT_EQ(w.save_mode, 1);
  expect_rect(w, 100, 100, 200, 200);
  EXPECT_TRUE(same_picture(shown, screen()));
  EXPECT_EQ(pc::machine().xms.blocks().size(), 1u);
}

TEST_F(WindowTest, WithoutSavingTheBackgroundClosingLeavesThePanel) {
  pc::setviewport(0, 0, 320, 240, 0);
  Window w;
  // Both settings have to be made before open, which is where the background is saved and the
  // panel drawn.
  w.save_background = 0;
  w.set_style(1, 14, 1, 0);
  w.open(100, 100, 200, 150, 1);
  ASSERT_EQ(w.is_open, 1);
  EXPECT_EQ(w.saved, 0);
  EXPECT_TRUE(pc::machine().xms.blocks().empty());
  const Picture shown = screen();
  EXPECT_EQ(shown.at(100, 100), 1) << "the flat panel's frame";
  EXPECT_EQ(shown.at(150, 125), 14) << "its fill";
  w.close();
  EXPECT_EQ(w.is_open, 0);
  EXPECT_TRUE(same_picture(shown, screen()));
  EXPECT_EQ(viewport(), (View{0, 0, 320, 240, 1}));
}

TEST_F(WindowTest, DestructionClosesAnOpenWindow) {
  const Picture before = screen();
  {
    // The inner scope ends the window's life before the screen is compared, with no call to close.
    Window w;
    w.open(10, 10, 630, 470, 1);
    ASSERT_EQ(w.is_open, 1);
  }
  EXPECT_TRUE(same_picture(before, screen()));
  EXPECT_TRUE(pc::machine().xms.blocks().empty());
}

TEST_F(WindowTest, PrintfDrawsInsideTheWindowAndIsCut) {
  Window w;
  w.open(100, 100, 500, 300, 0);
  const Picture shown = screen();
  pc::setcolor(3);
  w.printf(10, 10, 12, "%s", "");
  EXPECT_EQ(pc::getcolor(), 3) << "an empty text sets no colour";
  EXPECT_TRUE(same_picture(shown, screen()));

  // Three hundred characters, placed so that only the 199th and the ones
  // after it could reach the window: the 199th is the last one drawn.
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('A' + i % 26);
  // At 8 pixels a character the text starts at 20 - 1584 = -1564, which puts the 199th character
  // at x = 20 in the window and the 200th at 28.
  const auto x = static_cast<std::int16_t>(20 - 198 * 8);
  auto drawn = [&](const std::string& s) {
    // Closing and repainting first gives each reference picture the same background. The text is
    // then drawn by BGI directly, inside the viewport that open leaves current.
    w.close();
    paint_pattern();
    w.open(100, 100, 500, 300, 0);
    pc::setcolor(12);
    pc::outtextxy(x, 40, s.c_str());
    return screen();
  };
  const Picture cut = drawn(text.substr(0, 199));
  const Picture uncut = drawn(text.substr(0, 200));
  // If 199 and 200 characters looked alike, the match below could not tell where printf cuts its
  // text.
  ASSERT_FALSE(same_picture(cut, uncut));
  w.close();
  paint_pattern();
  w.open(100, 100, 500, 300, 0);
  pc::setviewport(0, 0, 10, 10, 0);  // printf makes the window the viewport itself
  w.printf(x, 40, 12, "%s", text.c_str());
  EXPECT_TRUE(same_picture(cut, screen()));
  EXPECT_EQ(pc::getcolor(), 12);
}

}  // namespace
}  // namespace tkf_test
