// The scroll bar on its own: its mouse zones in both orientations, the
// pressed state each shows for 100 ms (6 for the first arrow at the start),
// what it reports to its step callback, and the keys it takes only in state 1.
#include "toolkit/controls/scroll_bar.h"

#include <string>
#include <vector>

#include "platform/interrupts.h"
#include "tests/toolkit/input_fixture.h"

namespace tki_test {
namespace {

std::vector<std::uint16_t> steps;  // codes the bar reported
void record_step(std::uint16_t code) { steps.push_back(code); }

class ScrollBarTest : public InputMachine {
 protected:
  // A bar at (100, 100), 100 pixels long, for 41 items (positions 0 to 40).
  void make(std::int16_t vertical, std::int16_t position) {
    steps.clear();
    bar.create(100, 100, 41, 100, vertical, record_step);
    bar.scroll_by(position);
  }
  ScrollBar bar;
};

// With the bar at position 16 the thumb is 52 x 16 / 40 = 20 pixels in:
// along the bar the first arrow spans 0-16, the page-back area 16-35, the
// thumb 36-52, the page-forward area 53-83, the second arrow 84-99.
TEST_F(ScrollBarTest, EachMouseZoneStepsAndShowsItsState) {
  const struct {
    const char* zone;
    int along;  // pixels from the bar's first end
    std::int16_t position;
    std::int16_t state;  // drawn for the press, then 1 after 100 ms; 0: no drawing
    std::int16_t after;
    int code;  // -1: nothing reported
  } zones[] = {
      {"first arrow", 8, 16, 2, 15, 0},    {"page back", 26, 16, 4, 8, 2},
      {"thumb", 44, 16, 0, 16, -1},        {"page forward", 70, 16, 5, 24, 3},
      {"second arrow", 92, 16, 3, 17, 1},  {"first arrow at the start", 8, 0, 6, 0, -1},
      {"page back near the start", 17, 3, 4, 0, 2}, {"second arrow at the end", 92, 40, 3, 40, -1},
      {"page forward near the end", 80, 35, 5, 40, 3},
  };
  for (std::int16_t vertical : {1, 0}) {
    for (const auto& z : zones) {
      SCOPED_TRACE(std::string(z.zone) + (vertical ? ", vertical" : ", horizontal"));
      SetUp();
      make(vertical, z.position);
      bar.set_focus(1);
      const int x = vertical ? 108 : 100 + z.along, y = vertical ? 100 + z.along : 108;
      script("move " + std::to_string(x) + " " + std::to_string(y) + "\n");
      while (!script_spent()) mouse_buttons();
      // Every draw hides the pointer first (int 33h function 2): the state
      // each draw shows.
      std::vector<std::int16_t> drawn;
      pc::set_interrupt_handler(0x33, [&](pc::REGS& r, pc::SREGS& s) {
        if (r.x.ax == 2) drawn.push_back(bar.focused);
        pc::machine().mouse.int33(r, s);
      });
      const std::uint64_t start = pc::machine().clock.now_ms();
      bar.on_mouse();
      const std::vector<std::int16_t> draws =
          z.state == 0 ? std::vector<std::int16_t>{} : std::vector<std::int16_t>{z.state, 1};
      EXPECT_EQ(drawn, draws);
      EXPECT_GE(pc::machine().clock.now_ms() - start, 100u);
      EXPECT_EQ(bar.position, z.after);
      EXPECT_EQ(bar.thumb, 52 * z.after / 40);
      EXPECT_EQ(bar.focused, 1);
      EXPECT_EQ(steps, z.code < 0 ? std::vector<std::uint16_t>{}
                                  : std::vector<std::uint16_t>{static_cast<std::uint16_t>(z.code)});
    }
  }
}

// The arrow keys of the bar's direction move it only in state 1; Enter takes
// any pressed state back to 1.
TEST_F(ScrollBarTest, KeysStepOnlyInStateOne) {
  const struct {
    std::int16_t vertical;
    std::int16_t state;
    std::uint16_t key;
    std::int16_t after;
    std::int16_t state_after;
  } cases[] = {
      {1, 1, KEY_DOWN, 17, 1},  {1, 1, KEY_PGUP, 8, 1},  {1, 0, KEY_DOWN, 16, 0},
      {1, 2, KEY_DOWN, 16, 2},  {1, 1, KEY_RIGHT, 16, 1}, {0, 1, KEY_RIGHT, 17, 1},
      {0, 1, KEY_END, 24, 1},   {0, 1, KEY_DOWN, 16, 1},  {1, 4, KEY_ENTER, 16, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.vertical) + " state " + std::to_string(c.state) + " key " +
                 std::to_string(c.key));
    make(c.vertical, 16);
    bar.focused = c.state;
    bar.on_key(c.key);
    EXPECT_EQ(bar.position, c.after);
    EXPECT_EQ(bar.focused, c.state_after);
    EXPECT_EQ(steps.size(), c.after == 16 ? 0u : 1u);
  }
}

}  // namespace
}  // namespace tki_test
