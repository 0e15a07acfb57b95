/*
 * Drives a radio group and a check group with keys, clicks and direct calls, and judges them by
 * their state and by the pixels they leave. A test fills a descriptor, creates the group from it,
 * gives it focus where keys must count, then sends input. Check states are handed over before
 * create, so that the first drawing already shows them. Expected coordinates rest on one layout:
 * top left at (40, 50) by default, rows 20 pixels apart.
 */
#include <array>
#include <string>

#include "tests/toolkit/input_fixture.h"
#include "toolkit/controls/check_group.h"
#include "toolkit/controls/radio_group.h"
#include "toolkit/windows/dialog.h"

namespace tki_test {
namespace {

class GroupsTest : public InputMachine {
 protected:
  // n items "item0".. at (40, 50), width 10.
  ItemGroupDesc desc(std::uint16_t n, std::int16_t y = 50) {
    // The second bound keeps the fill inside the two arrays; n itself still goes into the
    // descriptor unchanged.
    for (std::uint16_t i = 0; i < n && i < texts.size(); ++i) {
      texts[i] = "item" + std::to_string(i);
      ptrs[i] = texts[i].data();
    }
    return ItemGroupDesc{40, y, 10, n, 0, 0, "Title", ptrs.data()};
  }
  // Pixels of the check mark's colour inside row i's box.
  static int mark_pixels(int i) { return count_colour(40 + 7, 50 + 27 + 20 * i, 40 + 15, 50 + 35 + 20 * i, 12); }

  // Owns the characters that ptrs points into, so both arrays must outlive the groups built from
  // them. Another desc call rewrites the same strings and refreshes the pointers.
  std::array<std::string, 40> texts;
  std::array<char*, 40> ptrs{};
};

TEST_F(GroupsTest, RadioSelectionWrapsRoundTheColumn) {
  RadioGroup g;
  ItemGroupDesc d = desc(2);
  g.create(&d);
  // Two rows: 27 + 2 * 20 = 67 pixels from top to bottom edge.
  EXPECT_EQ(g.y2, 50 + 67);
  EXPECT_EQ(g.selection(), 1);
  const struct {
    std::uint16_t key;
    std::uint16_t selection;
  } steps[] = {{KEY_DOWN, 1}, {KEY_UP, 2}, {KEY_UP, 1}, {KEY_DOWN, 2}, {KEY_DOWN, 1}};
  g.on_key(KEY_UP);
  EXPECT_EQ(g.selection(), 1) << "not focused: nothing moves";
  g.set_focus(1);
  g.on_key(KEY_DOWN);
  EXPECT_EQ(g.selection(), 2);
  // Starts from selection 2, the last item, so the first Down wraps to 1 and the following Up
  // wraps back to 2.
  for (const auto& s : steps) {
    g.on_key(s.key);
    EXPECT_EQ(g.selection(), s.selection);
    EXPECT_EQ(g.active, 0);
  }
}

TEST_F(GroupsTest, RadioSelectIgnoresIndicesOutsideTheItems) {
  RadioGroup g;
  ItemGroupDesc d = desc(2);
  g.create(&d);
  // select counts from 0 while selection() counts from 1, so select(1) reads back as 2.
  g.select(1);
  EXPECT_EQ(g.selection(), 2);
  // 2 is the first index past two items, 30 lies far beyond, and -1 covers the negative side.
  for (std::int16_t bad : {2, 30, -1}) {
    g.select(bad);
    EXPECT_EQ(g.selection(), 2) << bad;
  }
}

TEST_F(GroupsTest, RadioClickSelectsARow) {
  RadioGroup g;
  ItemGroupDesc d = desc(3);
  g.create(&d);
  script("click 60 95\n");  // row 1's band
  while (!script_spent()) mouse_buttons();
  g.on_mouse();
  EXPECT_EQ(g.focused, 1);
  EXPECT_EQ(g.selection(), 2);
}

// A click on the title or the frame only focuses a group; one on a row's band
// selects it (radio) or toggles it (check). The group spans (40, 50)-(x2, 137).
TEST_F(GroupsTest, AClickOnARowChangesItAndOnTheFrameOnlyFocuses) {
  const struct {
    const char* where;
    const char* click;
    bool row;
  } places[] = {
      {"the title", "click 60 56\n", false},
      {"the left frame", "click 41 95\n", false},
      {"the bottom frame", "click 60 136\n", false},
      {"row 1's band", "click 60 95\n", true},
  };
  for (const auto& p : places) {
    for (int radio = 0; radio < 2; ++radio) {
      SCOPED_TRACE(std::string(p.where) + (radio ? ", radio" : ", check"));
      // Starts each combination on a fresh screen; marks left by the previous round would
      // otherwise be counted by mark_pixels.
      SetUp();
      RadioGroup r;
      CheckGroup c;
      ItemGroupDesc d = desc(3);
      const std::int16_t none[3] = {0, 0, 0};
      c.set_states(3, none);
      if (radio)
        r.create(&d);
      else
        c.create(&d);
      script(p.click);
      while (!script_spent()) mouse_buttons();
      if (radio)
        r.on_mouse();
      else
        c.on_mouse();
      EXPECT_EQ(radio ? r.focused : c.focused, 1);
      EXPECT_EQ(radio ? r.active : c.active, 0);
      std::int16_t states[3] = {};
      // In the radio rounds c was never created, so nothing is copied and the zeros are not looked
      // at.
      c.get_states(states);
      if (radio) {
        EXPECT_EQ(r.selection(), p.row ? 2 : 1);
      } else {
        EXPECT_EQ(states[1], p.row ? 1 : 0);
        EXPECT_EQ(mark_pixels(1) > 0, p.row);
        EXPECT_EQ(c.current, p.row ? 1 : 0);
      }
    }
  }
}

// select on a focused group moves the highlight and the dot to the new row
// and leaves the frame and the title as they were.
TEST_F(GroupsTest, RadioSelectOnAFocusedGroupMovesTheHighlight) {
  RadioGroup g;
  ItemGroupDesc d = desc(3);
  g.create(&d);
  g.set_focus(1);
  auto bar = [&](int i) { return pixel(g.x2 - 8, 50 + 23 + 20 * i); };
  auto dot = [&](int i) { return count_colour(40 + 9, 50 + 29 + 20 * i, 40 + 13, 50 + 33 + 20 * i, 12); };
  // Sampled while row 0 is selected and focused. The two colours must differ, or the later
  // comparisons could not tell whether the highlight moved.
  const std::uint8_t lit = bar(0), plain = bar(1);
  ASSERT_NE(lit, plain);
  const auto frame = area(40, 50, g.x2, 50 + 20);
  g.select(1);
  EXPECT_EQ(bar(0), plain);
  EXPECT_EQ(bar(1), lit);
  EXPECT_EQ(dot(0), 0);
  EXPECT_GT(dot(1), 0);
  EXPECT_EQ(area(40, 50, g.x2, 50 + 20), frame);
}

// Space on a focused check group holds the pressed look for 100 ms, then
// shows the toggled mark.
TEST_F(GroupsTest, CheckSpaceShowsThePressedLookFor100Ms) {
  CheckGroup g;
  const std::int16_t none[2] = {0, 0};
  g.set_states(2, none);
  ItemGroupDesc d = desc(2);
  g.create(&d);
  g.set_focus(1);
  const std::uint8_t focused_bar = pixel(g.x2 - 8, 50 + 23);
  pc::Machine& m = pc::machine();
  // Time is read from the machine's clock, which lets the hold be checked as exactly 100 ms.
  const std::uint64_t start = m.clock.now_ms();
  g.on_key(KEY_SPACE);
  EXPECT_EQ(m.clock.now_ms() - start, 100u);
  EXPECT_GT(mark_pixels(0), 0);
  EXPECT_EQ(pixel(g.x2 - 8, 50 + 23), focused_bar) << "the focused look again";
  EXPECT_EQ(g.active, 0);
}

TEST_F(GroupsTest, CheckSpaceTogglesAndOnlyAOneIsChecked) {
  CheckGroup g;
  // Drawing and toggling treat 2 differently: only 1 is drawn as checked, but Space turns any of
  // these nonzero words into 0. Item 1 therefore goes from 2 to 0 and looks unchecked both times.
  const std::int16_t start[3] = {1, 2, 0};
  g.set_states(3, start);
  ItemGroupDesc d = desc(3);
  g.create(&d);
  EXPECT_GT(mark_pixels(0), 0);
  EXPECT_EQ(mark_pixels(1), 0) << "a state word of 2 shows unchecked";
  EXPECT_EQ(mark_pixels(2), 0);
  g.set_focus(1);
  g.on_key(KEY_SPACE);  // item 0: 1 -> 0
  g.on_key(KEY_DOWN);
  g.on_key(KEY_SPACE);  // item 1: 2 -> 0
  g.on_key(KEY_DOWN);
  g.on_key(KEY_SPACE);  // item 2: 0 -> 1
  g.on_key(KEY_DOWN);
  EXPECT_EQ(g.current, 0) << "Down from the last wraps to the first";
  // Filled with 9 so that an entry get_states failed to write would show.
  std::int16_t out[3] = {9, 9, 9};
  g.get_states(out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(mark_pixels(0), 0);
  EXPECT_GT(mark_pixels(2), 0);
}

TEST_F(GroupsTest, CheckGroupIgnoresCountsBeyondItsArray) {
  CheckGroup g;
  std::int16_t many[40];
  for (auto& s : many) s = 1;
  g.set_states(40, many);
  // An oversized count still fills the slots that exist; the call is not rejected as a whole.
  for (std::int16_t s : g.states) EXPECT_EQ(s, 1);
  std::int16_t out[40] = {};
  g.get_states(out);
  EXPECT_EQ(out[0], 0) << "not created: nothing copied";
  // Thirty rows need 27 + 30 * 20 = 627 pixels, so starting at -170 puts the bottom edge at 457,
  // still on the 480-line screen.
  ItemGroupDesc d = desc(40, -170);  // thirty rows reach the bottom of the screen
  g.create(&d);
  EXPECT_EQ(g.count, 30);
  g.set_focus(1);
  // Up from item 0 must wrap to 29, the last item kept, and not to 39, the last one asked for.
  g.on_key(KEY_UP);
  EXPECT_EQ(g.current, 29);
}

// Enter in a focused group is not used up: the dialog's OK takes it.
TEST_F(GroupsTest, EnterIsLeftToTheDialog) {
  for (int radio = 0; radio < 2; ++radio) {
    SCOPED_TRACE(radio);
    Dialog dlg;
    dlg.open("T", 100, 100, 500, 400, 1);
    ASSERT_EQ(dlg.dialog_open, 1);
    dlg.add_ok(200, 250);
    RadioGroup r;
    CheckGroup c;
    // The shared base lets one set of dialog steps serve both kinds of group.
    Control& g = radio ? static_cast<Control&>(r) : static_cast<Control&>(c);
    ItemGroupDesc d = desc(2);
    if (radio)
      r.create(&d);
    else
      c.create(&d);
    g.set_focus(1);
    dlg.add_control(&g);
    // Down shows that the group receives the dialog's keys; Enter must then pass through it to
    // reach OK.
    script("key down enter\n");
    dlg.run();
    EXPECT_EQ(dlg.result(), 1);
    // The radio selection counts from 1 and current from 0, hence the subtraction: both must stand
    // on the second item.
    EXPECT_EQ(radio ? r.selection() - 1 : c.current, 1);
    dlg.close();
  }
}

}  // namespace
}  // namespace tki_test
