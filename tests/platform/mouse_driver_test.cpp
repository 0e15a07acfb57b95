/*
 * Checks the mouse driver as a DOS program meets it: through numbered driver calls, and through a
 * handler that the driver calls back. Scripts supply the movements and clicks, which take effect
 * only as the test polls, so the kind and number of polls are part of what is checked. The tests
 * start from a reset driver on a 640 by 480 screen with the pointer at 320, 240, and many expected
 * positions build on that. A second fixture adds a handler that records its calls.
 */
#include <vector>

#include "tests/platform/drivers_fixture.h"

namespace pc::drivers_test {
namespace {

// The mode is set before the reset, because the reset takes its limits and centre from the screen.
// A derived fixture must run this SetUp first, since its tests count on the pointer being at 320,
// 240.
class MouseDriverTest : public DriversTest {
 protected:
  void SetUp() override {
    DriversTest::SetUp();
    set_mode(0x12);
    machine().mouse_driver_loaded = true;
    ASSERT_EQ(mouse(0).x.ax, 0xFFFF);
  }

  // Runs the script through the program's polls of the mouse until it is
  // spent.
  static void poll_until_spent() {
    // Function 3 is polled because a button step waits until the buttons have been read; keyboard
    // polls alone would leave it waiting for kUnreadPolls. The cap turns a stuck script into a
    // failure instead of a hang. ASSERT_TRUE leaves only this helper, so the caller goes on.
    for (int i = 0; i < 2000 && !machine().input.spent(); ++i) mouse(3);
    ASSERT_TRUE(machine().input.spent());
  }
};

TEST_F(MouseDriverTest, WithoutADriverOrAMouseNothingAnswers) {
  struct Case {
    bool loaded, hardware;
    std::uint16_t reset_ax, reset_bx;
  } cases[] = {
      {true, true, 0xFFFF, 2},
      {false, true, 0, 0x1234},
      {true, false, 0, 0x1234},
      {false, false, 0, 0x1234},
  };
  for (const Case& c : cases) {
    machine().mouse_driver_loaded = c.loaded;
    machine().mouse.set_hardware_present(c.hardware);
    // Without an answer 0x1234 must come back in BX untouched, and AX 0 is just the function
    // number that went in.
    REGS r = mouse(0, 0x1234);
    EXPECT_EQ(r.x.ax, c.reset_ax) << c.loaded << c.hardware;
    EXPECT_EQ(r.x.bx, c.reset_bx) << c.loaded << c.hardware;
    if (c.reset_ax == 0) {
      // No other function answers either.
      r = mouse(3, 0x1111, 0x2222, 0x3333);
      EXPECT_EQ(r.x.bx, 0x1111);
      EXPECT_EQ(r.x.cx, 0x2222);
      EXPECT_EQ(r.x.dx, 0x3333);
    }
  }
}

// A DOS window of Windows has the mouse of Windows without mouse.com;
// real-mode DOS has one only once mouse.com has loaded its driver; --no-mouse
// leaves none in either.
TEST_F(MouseDriverTest, WhereADriverAnswers) {
  struct Case {
    RunMode mode;
    bool mouse_com, no_mouse;
    std::uint16_t reset_ax;
  } cases[] = {
      {RunMode::DosWindow, false, false, 0xFFFF}, {RunMode::DosWindow, true, false, 0xFFFF},
      {RunMode::DosWindow, false, true, 0},       {RunMode::DosWindow, true, true, 0},
      {RunMode::RealMode, false, false, 0},       {RunMode::RealMode, true, false, 0xFFFF},
      {RunMode::RealMode, true, true, 0},
  };
  for (const Case& c : cases) {
    const bool window = c.mode == RunMode::DosWindow;
    SCOPED_TRACE(std::string(window ? "DOS window" : "real mode") + (c.mouse_com ? ", mouse.com" : "") +
                 (c.no_mouse ? ", --no-mouse" : ""));
    std::vector<std::string> args;
    if (c.no_mouse) args.push_back("--no-mouse");
    std::string error;
    ASSERT_TRUE(set_up(args, error, c.mode)) << error;
    machine().mouse_driver_loaded = c.mouse_com;
    EXPECT_EQ(mouse(0).x.ax, c.reset_ax);
    // The next program of the run finds it so.
    StateFile st;
    // Plays the change from one program to the next: the state is saved before the reset, loaded
    // after it, and the drivers are wired last. The answer must come through that in every row.
    machine().save(st);
    machine().reset();
    machine().load(st);
    wire_drivers(machine());
    EXPECT_EQ(mouse(0).x.ax, c.reset_ax) << "after the hand-over";
  }
}

TEST_F(MouseDriverTest, ResetCentresAndHidesAndTakesTheWholeScreen) {
  // Position, limits and the hidden pointer are all changed first, so that the reset has something
  // to undo. The far point asked for at the end shows that the 100 to 200 limit is gone.
  mouse(4, 0, 10, 10);
  mouse(7, 0, 100, 200);
  mouse(1);
  REGS r = mouse(0);
  EXPECT_EQ(r.x.bx, 2);
  r = mouse(3);
  EXPECT_EQ(r.x.cx, 320);
  EXPECT_EQ(r.x.dx, 240);
  EXPECT_EQ(machine().mouse.hide_counter(), -1);
  mouse(4, 0, 5000, 5000);
  r = mouse(3);
  EXPECT_EQ(r.x.cx, 639);
  EXPECT_EQ(r.x.dx, 479);
}

TEST_F(MouseDriverTest, PositionsAreHeldToTheLimits) {
  mouse(7, 0, 600, 100);  // either order
  mouse(8, 0, 50, 60);
  // The pointer stands at 320, 240 from the reset: 320 lies within 100 to 600 and stays, while 240
  // is brought back to 60.
  REGS r = mouse(3);
  EXPECT_EQ(r.x.cx, 320);
  EXPECT_EQ(r.x.dx, 60) << "setting limits moves the pointer into them";
  struct Case {
    int x, y, want_x, want_y;
  } cases[] = {{-5, -5, 100, 50}, {700, 70, 600, 60}, {300, 55, 300, 55}, {100, 60, 100, 60}};
  for (const Case& c : cases) {
    // -5 travels as 65531, so the driver must read positions as signed: taken as unsigned, it
    // would be held to 600 instead of 100.
    mouse(4, 0, static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y));
    r = mouse(3);
    EXPECT_EQ(static_cast<std::int16_t>(r.x.cx), c.want_x) << c.x;
    EXPECT_EQ(static_cast<std::int16_t>(r.x.dx), c.want_y) << c.y;
  }
  script("move 0 0\nmove 1000 1000\n");
  r = mouse(3);
  EXPECT_EQ(r.x.cx, 100);
  EXPECT_EQ(r.x.dx, 50);
  r = mouse(3);
  EXPECT_EQ(r.x.cx, 600);
  EXPECT_EQ(r.x.dx, 60);
}

TEST_F(MouseDriverTest, PressAndReleaseCountsAndPlaces) {
  script(
      "move 10 20\npress\nmove 30 40\nrelease\npress\nrelease\n"
      "press right\nmove 50 60\n");
  poll_until_spent();
  // The rows depend on their order: a query clears its count but keeps the place, so the fifth row
  // finds 0 presses, still at 30, 40. The last move to 50, 60 changes no stored place, and a
  // button never released answers 0, 0.
  struct Case {
    std::uint16_t function, button, count, x, y;
  } cases[] = {
      {5, 0, 2, 30, 40},  // left pressed twice, last at 30, 40
      {6, 0, 2, 30, 40},
      {5, 1, 1, 30, 40},
      {6, 1, 0, 0, 0},
      {5, 0, 0, 30, 40},  // the count was cleared by the first call
  };
  for (const Case& c : cases) {
    REGS r = mouse(c.function, c.button);
    EXPECT_EQ(r.x.ax, 2) << "right still held";
    EXPECT_EQ(r.x.bx, c.count) << c.function << " " << c.button;
    EXPECT_EQ(r.x.cx, c.x) << c.function << " " << c.button;
    EXPECT_EQ(r.x.dx, c.y) << c.function << " " << c.button;
  }
  EXPECT_EQ(mouse(5, 7).x.bx, 0) << "a button the mouse does not have";
}

TEST_F(MouseDriverTest, AClickIsSeenDownThenUpByTheButtonsQuery) {
  script("click 50 60\nclick right\n");
  // The press counter does not end the press: a program that took the press
  // from function 5 still finds the button down.
  bioskey(1);
  EXPECT_EQ(mouse(5, 0).x.bx, 1);
  REGS r = mouse(3);
  EXPECT_EQ(r.x.bx, 1);
  EXPECT_EQ(r.x.cx, 50);
  EXPECT_EQ(r.x.dx, 60);
  // Down for its time at a poll a millisecond, then up for as long before
  // the right click comes, then that one alike.
  const int hold = static_cast<int>(MouseDriver::kHoldMs);
  // Left up, right down, right up: each change should take about kHoldMs reads to come, with two
  // either way for the polls at the edges.
  for (std::uint16_t next : {0, 2, 0}) {
    const int reads = reads_until(next);
    EXPECT_GE(reads, hold - 2) << next;
    EXPECT_LE(reads, hold + 2) << next;
  }
  EXPECT_TRUE(machine().input.spent()) << "the right click ended as it was read up";
  EXPECT_EQ(mouse(6, 0).x.bx, 1);
  EXPECT_EQ(mouse(6, 1).x.bx, 1);
}

TEST_F(MouseDriverTest, EachStepWaitsUntilTheProgramHasSeenTheOneBefore) {
  script("click\nkey a\n");
  // Keyboard polls alone do not end the press...
  for (int i = 0; i < 2 * static_cast<int>(MouseDriver::kHoldMs); ++i) bioskey(1);
  // Twice the hold time has passed, so time alone does not end a press. kUnreadPolls has to stay
  // above that number of polls, or the fallback for programs that never read the buttons would
  // release it here.
  EXPECT_EQ(machine().mouse.buttons(), 1);
  // ... one read does, once it has stood its time.
  EXPECT_EQ(mouse(3).x.bx, 1);
  bioskey(1);
  EXPECT_EQ(machine().mouse.buttons(), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(bioskey(1), 0) << "the key waits until the button is read up";
  EXPECT_EQ(mouse(3).x.bx, 0);
  EXPECT_EQ(bioskey(1), 0x1E61) << "the click ended at that read: the key comes at the next poll";
}

TEST_F(MouseDriverTest, AProgramThatDoesNotReadTheButtonsGetsTheRestOfTheScript) {
  script("click\nkey a\n");
  bioskey(1);
  // Looks at the mouse itself, since asking through function 3 would count as reading the buttons.
  ASSERT_EQ(machine().mouse.buttons(), 1);
  int polls = 0;
  while (polls < 2000 && machine().mouse.buttons() != 0) {
    bioskey(1);
    ++polls;
  }
  EXPECT_GE(polls, MouseDriver::kUnreadPolls - 2);
  EXPECT_LE(polls, MouseDriver::kUnreadPolls + 2);
  // The release waits unread just as long before the key is let through, so a click holds up such
  // a program twice.
  polls = 0;
  while (polls < 2000 && bioskey(1) == 0) ++polls;
  EXPECT_GE(polls, MouseDriver::kUnreadPolls - 2);
  EXPECT_LE(polls, MouseDriver::kUnreadPolls + 2);
}

TEST_F(MouseDriverTest, ADragPressesMovesAndReleasesEachSeen) {
  script("drag 10 10 200 100\n");
  struct Step {
    std::uint16_t buttons, x, y;
  };
  // What the program reads, each change once.
  std::vector<Step> seen;
  for (int i = 0; i < 1000 && !machine().input.spent(); ++i) {
    // The call takes the next script step before it answers, so the first entry is the press at
    // 10, 10 and not the idle pointer at 320, 240.
    const REGS r = mouse(3);
    const Step now{r.x.bx, r.x.cx, r.x.dx};
    if (seen.empty() || seen.back().buttons != now.buttons || seen.back().x != now.x || seen.back().y != now.y)
      seen.push_back(now);
  }
  const std::vector<Step> want = {{1, 10, 10}, {1, 200, 100}, {0, 200, 100}};
  ASSERT_EQ(seen.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(seen[i].buttons, want[i].buttons) << i;
    EXPECT_EQ(seen[i].x, want[i].x) << i;
    EXPECT_EQ(seen[i].y, want[i].y) << i;
  }
  EXPECT_EQ(mouse(6, 0).x.cx, 200);
}

struct Call {
  std::uint16_t ax, bx, cx, dx, si, di;
};

class MouseHandlerTest : public MouseDriverTest {
 protected:
  void SetUp() override {
    MouseDriverTest::SetUp();
    // The lambda holds this, so TearDown has to unregister it before the fixture goes away.
    handler_ = register_far_function([this](REGS& r, SREGS&) {
      calls_.push_back({r.x.ax, r.x.bx, r.x.cx, r.x.dx, r.x.si, r.x.di});
    });
    ASSERT_NE(handler_, 0u);
  }
  void TearDown() override {
    unregister_far_function(handler_);
    MouseDriverTest::TearDown();
  }
  // Function 0x0C takes the event mask in CX and the handler's address in ES:DX.
  void install(std::uint16_t mask) { mouse(0x0C, 0, mask, FP_OFF(handler_), FP_SEG(handler_)); }

  FarPtr handler_ = 0;
  std::vector<Call> calls_;
};

TEST_F(MouseHandlerTest, CalledWithEventsPositionAndMickeys) {
  install(0x7F);
  script("mickey 5 3\nmickey 0 1\nclick right\nmove 300 250\n");
  poll_until_spent();
  // SI and DI are running mickey totals, not steps. The last move takes SI from 5 to 5 - 25 = -20,
  // which is 65516 in 16 bits, and DI from 4 to 4 + 8 * 2 = 20.
  const std::vector<Call> want = {
      {1, 0, 325, 241, 5, 3},    // 3 mickeys down: one pixel, the rest kept
      {1, 0, 325, 242, 5, 4},    // ... and with one more, another pixel
      {8, 2, 325, 242, 5, 4},    // right down
      {16, 0, 325, 242, 5, 4},   // right up
      {1, 0, 300, 250, 65516, 20},  // 25 pixels left, 8 down at 1 and 2 mickeys a pixel
  };
  ASSERT_EQ(calls_.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(calls_[i].ax, want[i].ax) << i;
    EXPECT_EQ(calls_[i].bx, want[i].bx) << i;
    EXPECT_EQ(calls_[i].cx, want[i].cx) << i;
    EXPECT_EQ(calls_[i].dx, want[i].dx) << i;
    EXPECT_EQ(calls_[i].si, want[i].si) << i;
    EXPECT_EQ(calls_[i].di, want[i].di) << i;
  }
}

TEST_F(MouseHandlerTest, OnlyTheEventsOfTheMaskAndOnlyAtPolls) {
  install(0x02 | 0x04);  // left down and up
  // The move and the right click lie outside the mask, so only the left click makes calls.
  script("move 10 10\nclick\nclick right\n");
  EXPECT_TRUE(calls_.empty()) << "nothing before the program polls";
  mouse(4, 0, 100, 100);  // setting the position is no event
  EXPECT_TRUE(calls_.empty());
  poll_until_spent();
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].ax, 2);
  EXPECT_EQ(calls_[0].bx, 1);
  EXPECT_EQ(calls_[1].ax, 4);
  EXPECT_EQ(calls_[1].bx, 0);
  calls_.clear();
  mouse(0);  // a reset removes the handler
  script("click\n");
  poll_until_spent();
  EXPECT_TRUE(calls_.empty());
}

TEST_F(MouseDriverTest, PollsFromInsideTheHandlerDeliverNothing) {
  std::vector<std::uint16_t> seen;
  FarPtr h = register_far_function([&](REGS& r, SREGS&) {
    seen.push_back(r.x.ax);
    bioskey(1);  // a handler that polls the keyboard and the mouse
    mouse(3);
  });
  mouse(0x0C, 0, 0x7F, FP_OFF(h), FP_SEG(h));
  script("press\nmove 5 5\nrelease\n");
  poll_until_spent();
  // Each event arrives once and in order: the polls inside the handler neither call it again nor
  // lose the next step.
  EXPECT_EQ(seen, (std::vector<std::uint16_t>{2, 1, 4}));
  unregister_far_function(h);
}

TEST_F(MouseDriverTest, UnknownFunctionsChangeNothing) {
  mouse(4, 0, 33, 44);
  for (std::uint16_t f : {0x0D, 0x15FF, 0x50, 0xFFFF}) {
    REGS r = mouse(f, 0x1111, 0x2222, 0x3333);
    EXPECT_EQ(r.x.ax, f);
    EXPECT_EQ(r.x.bx, 0x1111);
    EXPECT_EQ(r.x.cx, 0x2222);
    EXPECT_EQ(r.x.dx, 0x3333);
  }
  REGS r = mouse(3);
  EXPECT_EQ(r.x.cx, 33);
  EXPECT_EQ(r.x.dx, 44);
  EXPECT_EQ(machine().mouse.hide_counter(), -1);
}

TEST_F(MouseDriverTest, TheDriverStateOutlivesTheProgram) {
  mouse(7, 0, 10, 400);
  mouse(4, 0, 123, 45);
  script("press\nmickey 8 16\n");
  poll_until_spent();
  StateFile s;
  machine().save(s);
  machine().reset();
  machine().load(s);
  wire_drivers(machine());
  REGS r = mouse(3);
  EXPECT_EQ(r.x.bx, 1);
  // Before the save, 8 mickeys took x from 123 to 131, and 16, at two a pixel, took y from 45 to
  // 53. The press had not been asked for, so its count is still 1 after the load.
  EXPECT_EQ(r.x.cx, 131);
  EXPECT_EQ(r.x.dx, 53);
  EXPECT_EQ(mouse(5, 0).x.bx, 1);
  mouse(4, 0, 500, 0);
  EXPECT_EQ(mouse(3).x.cx, 400) << "the limits came along";
}

}  // namespace
}  // namespace pc::drivers_test
