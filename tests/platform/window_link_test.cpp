// The machine's side of a window run, in this process: a shared memory region
// made here plays the window, and the machine's poll points take from it and
// give to it. No display is needed.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/window/link.h"
#include "platform/window/region.h"
#include "tests/platform/drivers_fixture.h"

namespace pc::drivers_test {
namespace {

using window::Event;

constexpr std::int64_t kMs = 1000000;

class WindowLink : public DriversTest {
 protected:
  void SetUp() override {
    DriversTest::SetUp();
    char templ[] = "/tmp/kpc-window-test-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    std::string path, error;
    window_ = window::Mapping::create(dir_, path, error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(machine().attach_window(path, error)) << error;
  }
  void TearDown() override {
    DriversTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  window::Region& region() { return window_->region(); }

  void send(Event::Kind kind, std::uint32_t value, int x = 0, int y = 0) {
    Event e;
    e.kind = kind;
    e.value = value;
    e.x = x;
    e.y = y;
    ASSERT_TRUE(window::push_event(region(), e));
  }

  static std::uint8_t shift_flags() { return machine().bda.byte(BiosDataArea::kShiftFlags); }

  std::string dir_;
  std::unique_ptr<window::Mapping> window_;
};

TEST_F(WindowLink, KeysAndShiftFlagsReachTheBiosInTheOrderTyped) {
  Machine& m = machine();
  // Right Shift tapped while the program was busy, then Q typed with it held.
  send(Event::Flags, 0x01);
  send(Event::Flags, 0x00);
  send(Event::Flags, 0x01);
  send(Event::Key, 0x1051);
  send(Event::Flags, 0x00);
  send(Event::Key, 0x1071);

  EXPECT_TRUE(m.poll());
  EXPECT_EQ(shift_flags(), 0x01);
  EXPECT_EQ(m.bda.ring_count(), 0);
  const std::uint64_t set_at = m.clock.now_ms();

  // Each change of the flags stays for a while of the machine's clock, and
  // what was typed after it waits behind it.
  std::vector<std::uint8_t> seen;
  std::vector<std::uint16_t> keys;
  for (int i = 0; i < 500 && keys.size() < 2; ++i) {
    m.poll();
    if (seen.empty() || seen.back() != shift_flags()) {
      seen.push_back(shift_flags());
      if (shift_flags() == 0 && seen.size() == 2) {
        EXPECT_GE(m.clock.now_ms() - set_at, window::Link::kFlagHoldMs);
      }
    }
    if (std::optional<std::uint16_t> k = m.bda.ring_pop()) {
      keys.push_back(*k);
      // Q came with Shift held, q after it was let go.
      EXPECT_EQ(shift_flags(), keys.size() == 1 ? 0x01 : 0x00);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x01, 0x00, 0x01, 0x00}));
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x1051, 0x1071}));
  EXPECT_EQ(window::events_waiting(region()), 0u);
}

TEST_F(WindowLink, KeysWaitWhileTheKeyboardRingIsFull) {
  Machine& m = machine();
  for (std::uint16_t k = 1; k <= 20; ++k) send(Event::Key, 0x1E00 | k);
  m.poll();
  EXPECT_EQ(m.bda.ring_count(), 15);
  std::vector<std::uint16_t> got;
  for (int i = 0; i < 100 && got.size() < 20; ++i) {
    if (std::optional<std::uint16_t> k = m.bda.ring_pop()) got.push_back(*k);
    m.poll();
  }
  ASSERT_EQ(got.size(), 20u);
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], 0x1E01 + i);
}

TEST_F(WindowLink, TheMouseDriverFollowsThePointerAndButtons) {
  set_mode(0x12);
  machine().mouse_driver_loaded = true;
  ASSERT_EQ(mouse(0).x.ax, 0xFFFF);
  send(Event::MouseMove, 0, 10, 10);
  send(Event::MouseMove, 0, 100, 50);
  send(Event::MouseMove, 0, 200, 120);
  send(Event::MouseButton, 0x100);  // left down
  REGS r = mouse(3);
  EXPECT_EQ(r.x.cx, 200);
  EXPECT_EQ(r.x.dx, 120);
  EXPECT_EQ(r.x.bx, 1);
  EXPECT_EQ(window::events_waiting(region()), 0u);
  // The motion from the centre, at the driver's 8 and 16 mickeys per 8 pixels.
  r = mouse(0x0B);
  EXPECT_EQ(static_cast<std::int16_t>(r.x.cx), -120);
  EXPECT_EQ(static_cast<std::int16_t>(r.x.dx), -240);

  send(Event::MouseButton, 0x000);  // left up
  send(Event::MouseButton, 0x107);  // no such button: passed by
  send(Event::MouseButton, 0x102);  // middle down
  EXPECT_GT(reads_until(0), 1) << "down for its time";
  EXPECT_GT(reads_until(4), 1) << "up for its time";
}

TEST_F(WindowLink, AQuickClickIsSeenDownAndUpAndWhatCameAfterItWaits) {
  set_mode(0x12);
  machine().mouse_driver_loaded = true;
  ASSERT_EQ(mouse(0).x.ax, 0xFFFF);
  // Down and up and a key, all in the shared memory before the next poll.
  send(Event::MouseButton, 0x100);
  send(Event::MouseButton, 0x000);
  send(Event::Key, 0x1E61);
  const std::int64_t before = window::wall_ns();
  EXPECT_EQ(mouse(5, 0).x.bx, 1);
  EXPECT_EQ(bioskey(1), 0) << "the key waits behind the click";
  EXPECT_EQ(mouse(3).x.bx, 1);
  EXPECT_GT(reads_until(0), 1);
  EXPECT_GE(window::wall_ns() - before, static_cast<std::int64_t>(MouseDriver::kHoldMs - 5) * kMs)
      << "down for the time of a click at the wall clock";
  EXPECT_EQ(bioskey(1), 0x1E61);
}

TEST_F(WindowLink, TheScreenIsComposedIntoTheSharedMemoryAtMostEveryFrame) {
  Machine& m = machine();
  set_mode(0x12);
  m.vga.write_window(0, 0xFF);  // the first 8 pixels white
  // The frame time runs from the poll that sends the first frame.
  const std::int64_t first = window::wall_ns();
  m.poll();
  std::uint32_t seen = 0;
  std::vector<std::uint32_t> shown, composed;
  int w = 0, h = 0, cw = 0, ch = 0;
  ASSERT_TRUE(window::read_frame(region(), seen, shown, w, h));
  m.vga.compose(composed, cw, ch);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(shown, composed);
  EXPECT_EQ(shown[7], 0xFFFFFFu);

  // A change within the same frame time waits for the next frame.
  m.vga.write_window(80, 0xFF);
  m.poll();
  if (window::wall_ns() - first < window::Link::kFrameMs * kMs / 2) {
    EXPECT_FALSE(window::read_frame(region(), seen, shown, w, h));
  }
  window::sleep_ns(window::Link::kFrameMs * kMs);
  m.poll();
  ASSERT_TRUE(window::read_frame(region(), seen, shown, w, h));
  EXPECT_EQ(shown[640 + 7], 0xFFFFFFu);

  // Nothing changed: no new frame.
  window::sleep_ns(window::Link::kFrameMs * kMs);
  m.poll();
  EXPECT_FALSE(window::read_frame(region(), seen, shown, w, h));
}

TEST_F(WindowLink, TheClockFollowsTheWallClock) {
  Machine& m = machine();
  m.poll();
  // A delay takes its time in wall time.
  std::int64_t before = window::wall_ns();
  delay(60);
  EXPECT_GE(window::wall_ns() - before, 59 * kMs);

  // Time that passed without a poll is on the clock at the next one.
  std::uint64_t clock = m.clock.now_ms();
  window::sleep_ns(80 * kMs);
  m.poll();
  EXPECT_GE(m.clock.now_ms() - clock, 80u);

  // Empty polls wait for the wall clock and never count as idling.
  // The clock is read after a poll has brought it up to the wall clock, so
  // that time spent before `before` is not counted against the loop.
  before = window::wall_ns();
  m.poll();
  clock = m.clock.now_ms();
  for (int i = 0; i < 30; ++i) m.poll();
  EXPECT_GE(window::wall_ns() - before, static_cast<std::int64_t>(m.clock.now_ms() - clock - 1) * kMs);
  EXPECT_GE(m.clock.now_ms() - clock, 30u);
  EXPECT_EQ(m.clock.idle_ms(), 0u);
}

TEST_F(WindowLink, TheToneSoundingGoesToTheWindow) {
  outportb(0x43, 0xB6);
  outportb(0x42, 0xA9);  // 1193 = 04A9h: 1000 Hz
  outportb(0x42, 0x04);
  outportb(0x61, inportb(0x61) | 3);
  machine().poll();
  EXPECT_EQ(region().tone_hz.load(), 1000u);
  outportb(0x61, inportb(0x61) & 0xFC);
  machine().poll();
  EXPECT_EQ(region().tone_hz.load(), 0u);
}

TEST_F(WindowLink, AWindowThatWentAwaySwitchesTheMachineOff) {
  region().quit.store(static_cast<std::uint32_t>(window::Quit::Lost));
  EXPECT_EXIT(machine().poll(), ::testing::ExitedWithCode(0), "the window went away");
}

TEST_F(WindowLink, TheStateNamesTheWindowForTheNextProgram) {
  StateFile s;
  machine().save(s);
  const std::string link = machine().settings.window_link;
  EXPECT_EQ(s.get("settings.window"), link);
  machine().reset();
  EXPECT_EQ(machine().window, nullptr);
  machine().load(s);
  ASSERT_NE(machine().window, nullptr);
  send(Event::Key, 0x011B);
  machine().poll();
  EXPECT_EQ(machine().bda.ring_pop(), std::optional<std::uint16_t>(0x011B));

  // A region that is gone leaves the machine headless, saying so.
  std::filesystem::remove(link);
  StateFile bad;
  bad.put("settings.window", dir_ + "/missing");
  machine().load(bad);
  EXPECT_EQ(machine().window, nullptr);
  EXPECT_EQ(machine().settings.window_link, "");
  ASSERT_FALSE(machine().transcript.captured().empty());
  EXPECT_NE(machine().transcript.captured().back().find("error cannot open the window's shared memory"),
            std::string::npos);
}

}  // namespace
}  // namespace pc::drivers_test
