#include "toolkit/windows/dialog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/far_call.h"
#include "platform/interrupts.h"
#include "toolkit/font/cclib_font.h"
#include "tests/toolkit/dialog_fixture.h"

namespace tkd_test {
namespace {

// The dialog of these tests: (170, 165)-(470, 315) on the screen, so its
// close box spans (176, 170)-(194, 188) and its title zone (197, 168)-(458,
// 189); OK added at (107, 110) spans (277, 275)-(363, 299) and Cancel at
// (200, 110) (370, 275)-(456, 299).
constexpr std::int16_t kX1 = 170, kY1 = 165, kX2 = 470, kY2 = 315;

class DialogTest : public UiMachine {
 protected:
  void SetUp() override {
    UiMachine::SetUp();
    paint_background();
    background_ = screen();
  }
  static void open(Dialog& d, std::int16_t help = 0) {
    d.set_colours(help, 1, 14);
    d.open("Title", kX1, kY1, kX2, kY2, 1);
    ASSERT_EQ(d.dialog_open, 1);
  }
  // After a run: closed, the screen as before, the script taken.
  void expect_closed_and_restored(const Dialog& d) {
    EXPECT_EQ(d.dialog_open, 0);
    EXPECT_EQ(d.control_count, 0);
    EXPECT_TRUE(screen() == background_) << "the screen under the dialog is back";
    EXPECT_TRUE(script_spent());
    EXPECT_TRUE(pc::machine().xms.blocks().empty()) << "the saved screen's block is given back";
  }
  std::vector<std::uint8_t> background_;
};

// A message box: only OK. OK starts focused.
TEST_F(DialogTest, MessageBoxEndsByOkOrByEscAndTheCloseBox) {
  struct Case {
    const char* name;
    const char* script;
    std::int16_t result;
  };
  const Case cases[] = {
      {"Enter", "key enter\n", 1},
      {"Alt+O", "key alt-o\n", 1},
      {"click on OK", "move 300 285\nclick\n", 1},
      {"Esc", "key esc\n", 0},
      {"click on the close box", "move 185 180\nclick\n", 0},
      {"Tab, then Enter on the close box", "key tab\nkey enter\n", 0},
      {"close box pressed and released outside", "move 185 180\npress\nwait 30\nmove 300 240\nwait 30\nrelease\nkey alt-o\n", 1},
      {"OK pressed and released outside", "move 300 285\npress\nwait 30\nmove 300 240\nwait 30\nrelease\nkey esc\n", 0},
      {"a key nobody takes", "key x\nkey f5\nkey alt-o\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    open(d);
    d.set_draggable(0);
    d.add_ok(107, 110);
    EXPECT_EQ(d.ok_button.x2, 193);
    script(c.script);
    d.run();
    EXPECT_EQ(d.result(), c.result);
    expect_closed_and_restored(d);
  }
}

// Cancel (370, 275)-(456, 299) ends the dialog with 0 when the press is
// released on it; released elsewhere it does nothing and OK still answers.
TEST_F(DialogTest, CancelEndsOnlyWhenReleasedOnIt) {
  const struct {
    const char* name;
    const char* script;
    std::int16_t result;
  } cases[] = {
      {"released on Cancel", "move 410 285\nclick\n", 0},
      {"released outside", "move 410 285\npress\nwait 30\nmove 300 240\nwait 30\nrelease\nkey alt-o\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    open(d);
    d.set_draggable(0);
    d.add_ok(107, 110);
    d.add_cancel(200, 110);
    script(c.script);
    d.run();
    EXPECT_EQ(d.result(), c.result);
    expect_closed_and_restored(d);
  }
}

// The title starts at ((w - 5 - 20) / 16 - (strlen + 1) / 2) * 8 + 20 from
// the dialog's left edge, 40 in place of 20 with the help button: 132 and 116
// for "Title" in the 300-pixel dialog.
TEST_F(DialogTest, TheTitleLeavesRoomForTheHelpButton) {
  auto leftmost = [](int x1, int y1, int x2, int y2) {
    const std::vector<std::uint8_t> a = area(x1, y1, x2, y2);
    const int w = x2 - x1 + 1;
    int best = -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const int x = x1 + static_cast<int>(i) % w;
      if (a[i] == 14 && (best < 0 || x < best)) best = x;
    }
    return best;
  };
  // Where the first lit column of "Title" lies within its cell.
  pc::setviewport(0, 0, 639, 479, 1);
  pc::setfillstyle(pc::SOLID_FILL, 0);
  pc::bar(0, 0, 100, 20);
  pc::setcolor(14);
  font_text(0, 0, "Title");
  const int glyph = leftmost(0, 0, 100, 15);
  ASSERT_GE(glyph, 0);
  paint_background();
  for (const auto& [help, t] : {std::pair{0, 132}, std::pair{1, 116}}) {
    SCOPED_TRACE(help);
    Dialog d;
    open(d, static_cast<std::int16_t>(help));
    EXPECT_EQ(leftmost(kX1, kY1 + 6, kX2, kY1 + 21), kX1 + t + glyph);
    d.close();
  }
}

// A drag whose client area cannot be saved (XMS allocates nothing more)
// leaves the dialog where it was, still working.
TEST_F(DialogTest, ADragWhoseClientAreaCannotBeSavedLeavesTheDialog) {
  Dialog d;
  open(d);
  d.add_ok(107, 110);
  pc::set_far_function(pc::XmsDriver::kEntry, [](pc::REGS& r, pc::SREGS& s) {
    if (r.h.ah == 0x09) {
      r.x.ax = 0;
      r.h.bl = 0xA0;
      return;
    }
    pc::machine().xms.call(r, s);
  });
  std::int16_t rect[4] = {};
  HotkeyButton look;
  look.create("Go", 0, 0, 30, 50);
  d.add_control(&look);
  on_action = [&] { d.get_rect(&rect[0], &rect[1], &rect[2], &rect[3]); };
  look.action = run_on_action;
  script("move 300 178\npress\nwait 30\nmove 320 208\nwait 30\nrelease\nwait 30\n"
         "move 215 225\nwait 30\nclick\nwait 30\nmove 300 285\nwait 30\nclick\n");
  d.run();
  EXPECT_EQ(rect[0], kX1);
  EXPECT_EQ(rect[1], kY1);
  EXPECT_EQ(rect[2], kX2);
  EXPECT_EQ(rect[3], kY2);
  EXPECT_EQ(d.result(), 1) << "OK answers where it was";
  expect_closed_and_restored(d);
}

TEST_F(DialogTest, WithoutButtonsTheCloseBoxStartsFocused) {
  struct Case {
    const char* script;
  };
  const Case cases[] = {{"key alt-o\nkey enter\n"}, {"key esc\n"}, {"move 185 180\nclick\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Dialog d;
    d.result_code = 1;
    open(d);
    d.add_ok(0, 0);
    d.close();  // the OK of an earlier showing goes with it
    open(d);
    script(c.script);
    d.run();
    EXPECT_EQ(d.close_box.focused, 1);
    EXPECT_EQ(d.result(), 0);
    expect_closed_and_restored(d);
  }
}

// Two buttons registered and the first given the focus: Tab goes controls,
// (help,) close box, OK, Cancel, first control; Enter acts on what has the
// focus. The buttons' actions close the dialog themselves.
TEST_F(DialogTest, TabCyclesThroughEveryElement) {
  enum Which { First, Second, Help, CloseBox, Ok, Cancel };
  struct Case {
    std::int16_t help;
    int tabs;
    Which ends_on;
  };
  const Case cases[] = {
      {0, 0, First}, {0, 1, Second}, {0, 2, CloseBox}, {0, 3, Ok}, {0, 4, Cancel}, {0, 5, First},
      {1, 1, Second}, {1, 2, Help}, {1, 3, CloseBox}, {1, 4, Ok}, {1, 5, Cancel}, {1, 6, First},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("help " + std::to_string(c.help) + ", tabs " + std::to_string(c.tabs));
    hits = {};
    Dialog d;
    closing_dialog = &d;
    open(d, c.help);
    d.set_help_action(close_dialog_action);
    HotkeyButton first, second;
    first.create("One", 0, 0, 20, 50);
    second.create("Two", 0, 0, 120, 50);
    first.action = [] {
      ++hits[1];
      closing_dialog->close();
    };
    second.action = [] {
      ++hits[2];
      closing_dialog->close();
    };
    d.add_control(&first);
    d.add_control(&second);
    first.set_focus(1);
    d.add_ok(107, 110);
    d.add_cancel(200, 110);
    std::string keys;
    for (int i = 0; i < c.tabs; ++i) keys += "key tab\n";
    script(keys + "key enter\n");
    d.run();
    EXPECT_EQ(hits[1], c.ends_on == First ? 1 : 0);
    EXPECT_EQ(hits[2], c.ends_on == Second ? 1 : 0);
    EXPECT_EQ(hits[7], c.ends_on == Help ? 1 : 0);
    EXPECT_EQ(d.result(), c.ends_on == Ok ? 1 : 0);
    // Positions with two controls: 1, 2, help 3, close box 4, OK 5, Cancel 6.
    const std::int16_t position[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(d.tab_position, position[c.ends_on]);
    expect_closed_and_restored(d);
  }
}

// A focused field that runs its action on Enter but leaves the key to the
// dialog: its action runs, then OK ends the dialog.
TEST_F(DialogTest, EnterInAFieldRunsItsActionAndThenOk) {
  Dialog d;
  open(d);
  KeyProbe field;
  field.create(nullptr, 0, 20, 40, 200, 60);
  field.action = hit<1>;
  d.add_control(&field);
  field.set_focus(1);
  d.add_ok(107, 110);
  d.add_cancel(200, 110);
  script("key enter\n");
  d.run();
  EXPECT_EQ(hits[1], 1);
  EXPECT_EQ(field.keys, std::vector<std::uint16_t>{KEY_ENTER});
  EXPECT_EQ(d.result(), 1);
  expect_closed_and_restored(d);
}

// A bare right-Shift tap reaches the focused control as Alt+F2; a letter
// typed with right Shift held arrives as itself, and letting Shift go after
// it is no tap.
TEST_F(DialogTest, RightShiftTapGivesAltF2AndShiftedLettersThemselves) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<std::uint16_t> keys;
  };
  const Case cases[] = {
      {"tap", "tap rshift\nkey esc\n", {KEY_ALT_F2}},
      {"held across a letter", "hold rshift\nkey A\nrelease rshift\nkey b\nkey esc\n", {0x1E41, 0x3062}},
      {"held a while across a letter", "hold rshift\nwait 1\nkey A\nrelease rshift\nkey b\nkey esc\n",
       {0x1E41, 0x3062}},
      {"held longer across a letter", "hold rshift\nwait 2\nkey A\nwait 2\nrelease rshift\nkey esc\n",
       {0x1E41}},
      {"held across two letters, then a tap",
       "hold rshift\nkey A\nkey B\nrelease rshift\nwait 20\ntap rshift\nkey esc\n",
       {0x1E41, 0x3042, KEY_ALT_F2}},
      {"the code itself", "key 0x6900\nkey esc\n", {KEY_ALT_F2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    open(d);
    KeyProbe field;
    field.create(nullptr, 0, 20, 40, 200, 60);
    d.add_control(&field);
    field.set_focus(1);
    script(c.script);
    d.run();
    EXPECT_EQ(field.keys, c.keys);
    expect_closed_and_restored(d);
  }
}

// The 41st control is not registered: its hotkey does nothing; the 40th
// still answers its hotkey.
TEST_F(DialogTest, AFortyFirstControlIsIgnored) {
  Dialog d;
  open(d);
  std::vector<std::unique_ptr<KeyProbe>> probes;
  for (int i = 0; i < 41; ++i) {
    probes.push_back(std::make_unique<KeyProbe>());
    const auto y = static_cast<std::int16_t>(30 + 2 * i);
    probes.back()->create(nullptr, 0, 20, y, 60, y);
    d.add_control(probes.back().get());
  }
  probes[39]->hotkey = 0x3F00;  // F5
  probes[40]->hotkey = 0x4000;  // F6
  EXPECT_EQ(d.control_count, 40);
  script("key f6\nkey f5\nkey esc\n");
  d.run();
  // The first control starts focused and sees every key ahead of a match.
  EXPECT_EQ(probes[0]->keys, (std::vector<std::uint16_t>{0x4000, 0x3F00}));
  EXPECT_EQ(probes[39]->keys, std::vector<std::uint16_t>{0x3F00});
  EXPECT_TRUE(probes[40]->keys.empty());
  expect_closed_and_restored(d);
}

// The help button: F1, '?' and a click run its action and the dialog stays;
// a later open without set_colours has none.
TEST_F(DialogTest, HelpButtonRunsItsActionAndStays) {
  struct Case {
    const char* name;
    const char* script;
  };
  // The help button of this dialog spans (441, 170)-(459, 188).
  const Case cases[] = {{"F1", "key f1\nkey alt-o\n"},
                        {"?", "key ?\nkey alt-o\n"},
                        {"click", "move 450 180\nclick\nkey alt-o\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hits = {};
    Dialog d;
    open(d, 1);
    d.set_help_action(hit<1>);
    d.add_ok(107, 110);
    script(c.script);
    d.run();
    EXPECT_EQ(hits[1], 1);
    EXPECT_EQ(d.result(), 1);
    expect_closed_and_restored(d);

    d.open("Again", kX1, kY1, kX2, kY2, 1);
    d.add_ok(107, 110);
    script("key f1\nkey ?\nkey alt-o\n");
    d.run();
    EXPECT_EQ(hits[1], 1) << "no help button after close";
    expect_closed_and_restored(d);
  }
}

// An old result does not outlive the next open: a dialog that then fails
// to open, or is closed by the program, reports 0.
TEST_F(DialogTest, OpenForgetsTheLastResult) {
  Dialog d;
  open(d);
  d.add_ok(107, 110);
  script("key alt-o\n");
  d.run();
  ASSERT_EQ(d.result(), 1);

  open(d);
  d.close();
  EXPECT_EQ(d.result(), 0);

  d.result_code = 1;
  pc::machine().xms.set_total_kb(1);  // too little to keep the screen under it
  d.set_colours(0, 1, 14);
  d.open("Title", kX1, kY1, kX2, kY2, 1);
  EXPECT_EQ(d.dialog_open, 0);
  HotkeyButton b;
  d.add_control(&b);
  d.add_ok(107, 110);
  EXPECT_EQ(d.control_count, 0);
  EXPECT_EQ(d.ok_added, 0);
  d.run();
  EXPECT_EQ(d.result(), 0);
  EXPECT_TRUE(screen() == background_);
}

// With the confirmation on, every ending asks first: Esc there keeps the
// dialog, Enter on its focused OK lets it close.
TEST_F(DialogTest, ConfirmationCanKeepTheDialogOpen) {
  Dialog d;
  open(d);
  d.set_confirm_on_close(1);
  d.add_ok(107, 110);
  script("key esc\nkey esc\nkey alt-o\nkey enter\n");
  d.run();
  EXPECT_EQ(d.result(), 1);
  expect_closed_and_restored(d);
}

// Dragging by the title bar: the dialog follows the pointer, stops 1 pixel
// from the screen's edges, brings its inside along and keeps working where it
// lands. A drag that ends where it began changes nothing.
TEST_F(DialogTest, DragMovesTheDialogWithinTheScreen) {
  struct Case {
    const char* name;
    const char* moves;  // from the press at (300, 178)
    std::int16_t x1, y1;
  };
  const Case cases[] = {
      {"by (20, 30)", "move 320 208\n", 190, 195},
      {"past the top left", "move 0 0\n", 1, 1},
      {"past the bottom right", "move 639 479\n", 338, 328},
      {"back where it began", "move 350 230\nwait 30\nmove 300 178\n", kX1, kY1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    open(d);
    HotkeyButton go;
    go.create("Go", 0, 0, 30, 50);
    d.add_control(&go);
    d.add_ok(107, 110);
    go.set_focus(1);  // as it will be when its action runs
    const auto inside = area(kX1, kY1 + 25, kX2 - 5, kY2 - 5);
    std::vector<std::uint8_t> after_drag;
    std::int16_t rect[4] = {};
    const int ok_x = c.x1 + 130, ok_y = c.y1 + 120;
    script(std::string("move 300 178\npress\nwait 30\n") + c.moves + "wait 30\nrelease\nwait 30\n");
    on_action = [&] {
      d.get_rect(&rect[0], &rect[1], &rect[2], &rect[3]);
      after_drag = area(rect[0], rect[1] + 25, rect[2] - 5, rect[3] - 5);
    };
    go.action = run_on_action;
    // Once the drag is over, a click on Go looks at the dialog, then one on OK
    // ends it.
    script("move " + std::to_string(c.x1 + 45) + " " + std::to_string(c.y1 + 60) + "\nwait 30\nclick\nwait 30\n" +
           "move " + std::to_string(ok_x) + " " + std::to_string(ok_y) + "\nwait 30\nclick\n");
    d.run();
    EXPECT_EQ(rect[0], c.x1);
    EXPECT_EQ(rect[1], c.y1);
    EXPECT_EQ(rect[2], c.x1 + 300);
    EXPECT_EQ(rect[3], c.y1 + 150);
    EXPECT_TRUE(after_drag == inside) << "the inside came along";
    EXPECT_EQ(d.result(), 1) << "OK answers at its new place";
    expect_closed_and_restored(d);
  }
}

// With dragging off, a press on the title bar does nothing and the pointer
// never turns into the hand.
TEST_F(DialogTest, TitleBarDragsAndShowsTheHandOnlyWhenDraggable) {
  for (std::int16_t draggable : {0, 1}) {
    SCOPED_TRACE(draggable);
    std::vector<std::uint16_t> hot_spots;  // int 33h function 9: BX
    pc::set_interrupt_handler(0x33, [&](pc::REGS& r, pc::SREGS& s) {
      if (r.x.ax == 9) hot_spots.push_back(static_cast<std::uint16_t>(r.x.bx << 8 | r.x.cx));
      pc::machine().mouse.int33(r, s);
    });
    Dialog d;
    open(d);
    d.set_draggable(draggable);
    d.add_ok(107, 110);
    script("move 300 178\nwait 30\npress\nwait 30\nmove 340 208\nwait 30\nrelease\nwait 30\nkey esc\n");
    std::int16_t moved_x = 0;
    d.run();
    moved_x = d.x1;
    const bool hand = std::find(hot_spots.begin(), hot_spots.end(), 0x0400) != hot_spots.end();
    EXPECT_EQ(hand, draggable == 1);
    EXPECT_EQ(moved_x, draggable == 1 ? kX1 + 40 : kX1);
    EXPECT_EQ(mouse_get_cursor(), CURSOR_ARROW) << "the arrow after close";
    expect_closed_and_restored(d);
  }
}

}  // namespace
}  // namespace tkd_test
