/*
 * Drives the radio and check groups directly, through on_key, on_mouse and the state calls, and
 * finally inside a running dialog. The fixture's desc builds the items, and scripted input is
 * queued before anything reads it. Results are taken from the groups' own state and, for check
 * marks, from pixels counted on the screen.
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
    // The texts and pointers live in the fixture, so the descriptor stays valid after desc
    // returns; a second call rewrites the same strings.
    for (std::uint16_t i = 0; i < n && i < texts.size(); ++i) {
      texts[i] = "item" + std::to_string(i);
      ptrs[i] = texts[i].data();
    }
    return ItemGroupDesc{40, y, 10, n, 0, 0, "Title", ptrs.data()};
  }
  // Pixels of the check mark's colour inside row i's box.
  static int mark_pixels(int i) { return count_colour(40 + 7, 50 + 27 + 20 * i, 40 + 15, 50 + 35 + 20 * i, 12); }

  std::array<std::string, 40> texts;
  std::array<char*, 40> ptrs{};
};

TEST_F(GroupsTest, RadioSelectionWrapsRoundTheColumn) {
  RadioGroup g;
  ItemGroupDesc d = desc(2);
  g.create(&d);
  EXPECT_EQ(g.y2, 50 + 67);
  EXPECT_EQ(g.selection(), 1);
  // The steps begin at selection 2, the last of two items, so Down wraps to 1 and Up wraps back to
  // 2. selection() counts from 1, whereas select() takes an index from 0.
  const struct {
    std::uint16_t key;
    std::uint16_t selection;
  } steps[] = {{KEY_DOWN, 1}, {KEY_UP, 2}, {KEY_UP, 1}, {KEY_DOWN, 2}, {KEY_DOWN, 1}};
  g.on_key(KEY_UP);
  EXPECT_EQ(g.selection(), 1) << "not focused: nothing moves";
  g.set_focus(1);
  g.on_key(KEY_DOWN);
  EXPECT_EQ(g.selection(), 2);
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
  g.select(1);
  EXPECT_EQ(g.selection(), 2);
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

TEST_F(GroupsTest, CheckSpaceTogglesAndOnlyAOneIsChecked) {
  CheckGroup g;
  const std::int16_t start[3] = {1, 2, 0};
  // The states are set before create, which has to keep them: the marks are counted right after
  // it.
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
  for (std::int16_t s : g.states) EXPECT_EQ(s, 1);
  std::int16_t out[40] = {};
  g.get_states(out);
  EXPECT_EQ(out[0], 0) << "not created: nothing copied";
  ItemGroupDesc d = desc(40, -170);  // thirty rows reach the bottom of the screen
  // The 40 items are cut to 30. The last row's box starts 27 + 20 * 29 = 607 below the top, which
  // is 437 with y at -170.
  g.create(&d);
  EXPECT_EQ(g.count, 30);
  g.set_focus(1);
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
    Control& g = radio ? static_cast<Control&>(r) : static_cast<Control&>(c);
    ItemGroupDesc d = desc(2);
    if (radio)
      r.create(&d);
    else
      c.create(&d);
    g.set_focus(1);
    dlg.add_control(&g);
    script("key down enter\n");
    dlg.run();
    EXPECT_EQ(dlg.result(), 1);
    // Down moved either group to its second item; the radio selection counts from 1, so 1 is taken
    // off to match current.
    EXPECT_EQ(radio ? r.selection() - 1 : c.current, 1);
    // r and c are declared after dlg and destroyed before it, so the dialog is closed while the
    // group added to it still exists.
    dlg.close();
  }
}

}  // namespace
}  // namespace tki_test
