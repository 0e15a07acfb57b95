#include "toolkit/controls/list_box.h"

#include <array>
#include <string>
#include <vector>

#include "tests/toolkit/input_fixture.h"
#include "toolkit/windows/dialog.h"

namespace tki_test {
namespace {

std::vector<char> redraws;  // 'r' per redraw callback
void count_redraw() { redraws.push_back('r'); }
int list_actions = 0;
void count_list_action() { ++list_actions; }

class ListBoxTest : public InputMachine {
 protected:
  // n may be at most 40, the size of both arrays. The table test calls this once per case, so
  // create has to bring back the first row and selection.
  void make(std::int16_t n, std::int16_t visible) {
    for (std::int16_t i = 0; i < n; ++i) {
      texts[i] = "item" + std::to_string(i);
      ptrs[i] = texts[i].data();
    }
    ItemGroupDesc d{40, 50, 10, static_cast<std::uint16_t>(n), 0, 0, "List", ptrs.data()};
    list.create(&d, visible);
    list.set_focus(1);
    // Emptied after create and set_focus, so that draws made while setting up do not count. The
    // callback comes after create because create puts noop_action back.
    redraws.clear();
    list.redraw_callback = count_redraw;
  }
  std::array<std::string, 40> texts;
  std::array<char*, 40> ptrs{};
  ListBox list;
};

TEST_F(ListBoxTest, KeysMoveTopRowAndSelection) {
  // The selection counts from 1 and equals top + row + 1, so top 1 and row 2 give 4; an empty list
  // gives 0. A page down over 20 items takes the top from 0 to 8 although only 3 rows show. Close
  // to the end it stops on the last item: 5 items end at top 2, row 2.
  const struct {
    std::int16_t count, rows;
    std::vector<std::uint16_t> keys;
    std::int16_t top, row;
    std::uint16_t selection;
  } cases[] = {
      {5, 3, {KEY_DOWN, KEY_DOWN}, 0, 2, 3},
      {5, 3, {KEY_DOWN, KEY_DOWN, KEY_DOWN}, 1, 2, 4},
      {5, 3, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, 2, 2, 5},
      {5, 3, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_UP, KEY_UP}, 1, 0, 2},
      {5, 3, {KEY_PGDN}, 2, 2, 5},
      {5, 3, {KEY_PGDN, KEY_PGUP}, 0, 0, 1},
      {2, 3, {KEY_DOWN, KEY_DOWN}, 0, 1, 2},
      {2, 3, {KEY_PGDN}, 0, 1, 2},
      {20, 3, {KEY_PGDN}, 8, 0, 9},
      {20, 3, {KEY_PGDN, KEY_PGDN, KEY_PGDN}, 17, 2, 20},
      {0, 3, {KEY_DOWN, KEY_UP, KEY_PGDN, KEY_PGUP}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys) + " over " + std::to_string(c.count));
    make(c.count, c.rows);
    for (std::uint16_t k : c.keys) list.on_key(k);
    EXPECT_EQ(list.top, c.top);
    EXPECT_EQ(list.row, c.row);
    EXPECT_EQ(list.selection(), c.selection);
    EXPECT_EQ(list.active, 0);
  }
}

TEST_F(ListBoxTest, EveryDrawCallsTheRedrawCallbackOnce) {
  make(5, 3);
  list.on_key(KEY_DOWN);
  // The log is not emptied between these keys, so the numbers add up: 1 for the step, 3 after the
  // flash, 4 after the one UP that still moves.
  EXPECT_EQ(redraws.size(), 1u);
  list.on_key(KEY_SPACE);
  EXPECT_EQ(redraws.size(), 3u) << "the flash draws twice";
  list.on_key(KEY_UP);
  list.on_key(KEY_UP);  // at the start: no draw
  EXPECT_EQ(redraws.size(), 4u);
  redraws.clear();
  script("click 60 95\n");  // row 1
  list.on_mouse();
  EXPECT_EQ(redraws.size(), 3u) << "pressed, released, and the end of the click";
  EXPECT_EQ(list.selection(), 2);
}

std::vector<int> bar_pixels;  // row 0's bar pixel each time the callback runs
void record_bar() { bar_pixels.push_back(pc::machine().vga.pixel(40 + 20, 50 + 30)); }

// The not-focused look runs the callback after the rows, the focused looks
// before them: at the callback row 0's bar is the white well or still the
// colour from before.
TEST_F(ListBoxTest, CallbackOrderFollowsTheLook) {
  make(5, 3);
  list.redraw_callback = record_bar;
  bar_pixels.clear();
  pc::setfillstyle(pc::SOLID_FILL, 13);
  pc::bar(40 + 20, 50 + 30, 40 + 20, 50 + 30);
  list.set_focus(0);
  // The draw before left 15 in this pixel, so 13 is planted again for the second callback to find.
  pc::setfillstyle(pc::SOLID_FILL, 13);
  pc::bar(40 + 20, 50 + 30, 40 + 20, 50 + 30);
  list.set_focus(1);
  ASSERT_EQ(bar_pixels.size(), 2u);
  EXPECT_EQ(bar_pixels[0], 15) << "full look: the well is drawn first";
  EXPECT_EQ(bar_pixels[1], 13) << "focused look: the callback comes before the bar";
  EXPECT_EQ(pixel(40 + 20, 50 + 30), 3) << "then the selection bar";
}

TEST_F(ListBoxTest, CreateResetsTheCallbackAndSetItemsKeepsIt) {
  make(5, 3);
  list.on_key(KEY_DOWN);
  std::array<char*, 2> two{texts[3].data(), texts[4].data()};
  list.set_items(two.data(), 2);
  // DOWN had selected 2; new items start again at the first.
  EXPECT_EQ(list.selection(), 1);
  EXPECT_EQ(list.focused, 1);
  EXPECT_EQ(list.redraw_callback, &count_redraw);
  ItemGroupDesc d{40, 50, 10, 2, 0, 0, "List", two.data()};
  list.create(&d, 3);
  EXPECT_EQ(list.redraw_callback, &noop_action);
}

TEST_F(ListBoxTest, ThumbOffsetsByBothFormulas) {
  // The exact column agrees with (length - 48) * position / max cut to a whole number: 15 * 2 / 4
  // is 7.5 and gives 7. A max of 0 gives 0. The formulas part only in the first row, 10 against 9.
  const struct {
    std::int16_t length, position, max;
    std::int16_t exact, stepped;
  } cases[] = {
      {58, 37, 37, 10, 9},
      {58, 0, 37, 0, 0},
      {58, 5, 0, 0, 0},
      {63, 2, 4, 7, 7},
      {100, 3, 7, 22, 22},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(thumb_offset(c.length, c.position, c.max), c.exact);
    EXPECT_EQ(thumb_offset_stepped(c.length, c.position, c.max), c.stepped);
  }
  // The list's bar follows its keys by the exact formula.
  make(5, 3);
  for (int i = 0; i < 4; ++i) list.on_key(KEY_DOWN);
  EXPECT_EQ(list.scroll_bar.position, 4);
  EXPECT_EQ(list.scroll_bar.thumb, thumb_offset(63, 4, 4));
}

// The bar of a list of 40 items in 3 rows at (40, 50): the second arrow held
// steps about one line per 100 ms; the page-forward area held steps one page
// only; the first arrow at the start moves nothing.
TEST_F(ListBoxTest, AHeldArrowRepeatsAndAPageStepsOncePerPress) {
  const struct {
    const char* what;
    int along;  // pixels down the bar from its top, y1 + 21
    std::int16_t start_top;
    int hold_ms;
    std::int16_t low, high;  // the selection after the release, from 1
  } cases[] = {
      {"second arrow, 1 s", 55, 0, 1000, 9, 12},
      {"second arrow, 300 ms", 55, 0, 300, 3, 5},
      {"page forward, 1 s", 40, 0, 1000, 9, 9},
      {"first arrow at the start", 8, 0, 500, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    make(40, 3);
    const int x = list.x2 - 20 + 8, y = 50 + 21 + c.along;
    script("move " + std::to_string(x) + " " + std::to_string(y) + "\npress\nwait " + std::to_string(c.hold_ms) +
           "\nrelease\n");
    while (mouse_buttons() == 0) {
    }
    list.on_mouse();
    EXPECT_GE(list.selection(), c.low);
    EXPECT_LE(list.selection(), c.high);
    EXPECT_EQ(list.scroll_bar.position + 1, list.selection());
    // The list came back on the release: the button is up, and the release
    // is taken once it has stood its time.
    EXPECT_EQ(mouse_buttons(), 0);
    for (int i = 0; i < 100000 && !script_spent(); ++i) mouse_buttons();
    EXPECT_TRUE(script_spent());
  }
}

// Enter in a focused list runs its action and is not used up: the dialog's
// OK takes it.
TEST_F(ListBoxTest, EnterInADialogRunsTheActionAndPressesOk) {
  Dialog dlg;
  dlg.open("T", 20, 20, 400, 300, 1);
  ASSERT_EQ(dlg.dialog_open, 1);
  dlg.add_ok(200, 200);
  make(5, 3);
  list.action = count_list_action;
  list_actions = 0;
  dlg.add_control(&list);
  script("key down enter\n");
  dlg.run();
  EXPECT_EQ(dlg.result(), 1);
  EXPECT_EQ(list_actions, 1);
  EXPECT_EQ(list.selection(), 2);
  dlg.close();
}

TEST_F(ListBoxTest, TheLatchHoldsOneStep) {
  // The argument 4 takes the held step out, or gives 4 back when none is held. 2 is stored, and 9
  // leaves it in place.
  EXPECT_EQ(scroll_event(4), 4) << "empty";
  EXPECT_EQ(scroll_event(2), 0);
  EXPECT_EQ(scroll_event(9), 0);
  EXPECT_EQ(scroll_event(4), 2);
  EXPECT_EQ(scroll_event(4), 4);
}

}  // namespace
}  // namespace tki_test
