#include "toolkit/windows/popup_menu.h"

#include <cstring>
#include <string>
#include <vector>

#include "tests/toolkit/dialog_fixture.h"

namespace tkd_test {
namespace {

// The menu of these tests: at (100, 50), 11 characters wide, four items, so
// (100, 50)-(226, 172); row i spans y 79 + 22i to 100 + 22i (centre 90 +
// 22i) from x 102 to 218; the close box (105, 55)-(120, 70).
constexpr std::int16_t kX = 100, kY = 50;
int row_y(int i) { return 90 + 22 * i; }

// The default texts begin with a blank and carry no '&', so all four share the blank as hotkey;
// tests that press hotkeys pass their own texts.
MenuDef four_items(const char* a = " Alpha", const char* b = " Beta", const char* c = " Gamma",
                   const char* d = " Delta") {
  return MenuDef{"Menu", 4, 11, nullptr,
                 {{a, hit<0>, nullptr}, {b, hit<1>, nullptr}, {c, hit<2>, nullptr}, {d, hit<3>, nullptr}}};
}

class PopupMenuTest : public UiMachine {
 protected:
  void SetUp() override {
    UiMachine::SetUp();
    paint_background();
    background_ = screen();
  }
  static void open(PopupMenu& m, MenuDef& def, std::int16_t close_first = 1) {
    m.set_draggable(0);
    m.set_position(kX, kY);
    m.set_close_first(close_first);
    ASSERT_EQ(m.open(&def), 1);
  }
  // Which item ran (counted by hit<i>): -1 for none; more than one fails.
  static int chosen_item() {
    int which = -1;
    for (int i = 0; i < 7; ++i) {
      if (hits[i] == 0) continue;
      EXPECT_EQ(hits[i], 1) << "item " << i;
      EXPECT_EQ(which, -1) << "a second item ran";
      which = i;
    }
    return which;
  }
  void expect_closed_and_restored(const PopupMenu& m) {
    EXPECT_EQ(m.opened, 0);
    EXPECT_EQ(m.window.is_open, 0);
    EXPECT_TRUE(screen() == background_) << "the screen under the menu is back";
    EXPECT_TRUE(script_spent());
    EXPECT_TRUE(pc::machine().xms.blocks().empty()) << "the saved screen's block is given back";
  }
  static void on_shot(std::function<void(const std::string&)> f) {
    pc::machine().input.set_shot_sink(std::move(f));
  }
  std::vector<std::uint8_t> background_;
};

TEST_F(PopupMenuTest, OpenLaysTheMenuOutOnTheScreen) {
  struct Case {
    const char* name;
    std::int16_t x, y;
    std::uint16_t width;
    std::int16_t count;
    int x1, y1, x2, y2;
    std::int16_t count_after;
  };
  // The width is 8 times the characters plus 38, the height 22 times the items plus 34: 11
  // characters and 8 items give 126 by 210. A menu past an edge is pushed back until it fits, so
  // its left edge becomes 639 - 126 = 513 and its top 479 - 210 = 269.
  const Case cases[] = {
      {"at the corner", 0, 0, 11, 8, 0, 0, 126, 210, 8},
      {"past the right edge", 600, 10, 11, 3, 513, 10, 639, 110, 3},
      {"past the bottom", 10, 400, 11, 8, 10, 269, 136, 479, 8},
      {"off the top left", -20, -5, 5, 1, 0, 0, 78, 56, 1},
      {"more than 16 items", 10, 10, 11, 20, 10, 10, 136, 396, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuDef def{"Menu", c.count, c.width, nullptr, {}};
    // Every slot is filled, so the case that asks for 20 items has a real item in each row it
    // shows.
    for (auto& item : def.items) item = {" item", hit<0>, nullptr};
    PopupMenu m;
    m.set_position(c.x, c.y);
    ASSERT_EQ(m.open(&def), 1);
    EXPECT_EQ(m.rect_x1, c.x1);
    EXPECT_EQ(m.rect_y1, c.y1);
    EXPECT_EQ(m.rect_x2, c.x2);
    EXPECT_EQ(m.rect_y2, c.y2);
    // open() writes the reduced count into the caller's definition: 20 becomes 16.
    EXPECT_EQ(def.count, c.count_after);
    EXPECT_EQ(m.window.is_open, 1);
    script("key esc\n");
    m.run();
    EXPECT_EQ(hits[0], 0);
    expect_closed_and_restored(m);
  }
}

TEST_F(PopupMenuTest, AMenuWithoutItemsIsRefused) {
  for (std::int16_t count : {0, -3}) {
    SCOPED_TRACE(count);
    // The item itself is valid, so only the count can be the reason for the refusal.
    MenuDef def{"Menu", count, 11, nullptr, {{" item", hit<0>, nullptr}}};
    PopupMenu m;
    EXPECT_EQ(m.open(&def), 0);
    EXPECT_EQ(m.opened, 0);
    // Running a menu that never opened returns at once; no script is queued to end it.
    m.run();
    EXPECT_EQ(hits[0], 0);
    EXPECT_TRUE(screen() == background_);
  }
  PopupMenu m;
  EXPECT_EQ(m.open(nullptr), 0);
}

TEST_F(PopupMenuTest, ItemTextsAreCopiedWithinTheirField) {
  const std::string long_text(40, 'q');
  // The field keeps 29 characters. In the second text the letters and "01" take 28, so '&' is the
  // 29th and Z falls outside. A mark with nothing after it is dropped, and the hotkey falls back
  // to the first byte, 'a'.
  MenuDef def = four_items(long_text.c_str(), "abcdefghijklmnopqrstuvwxyz01&Z");
  PopupMenu m;
  open(m, def);
  EXPECT_EQ(std::string(m.item_texts[0]), long_text.substr(0, 29));
  EXPECT_STREQ(m.item_texts[1], "abcdefghijklmnopqrstuvwxyz01") << "the mark beyond the field is cut off";
  EXPECT_EQ(m.hotkey_chars[1], 'a');
  script("key esc\n");
  m.run();
  expect_closed_and_restored(m);
}

// Keys and the mouse that move the highlight and choose; an ending without a
// choice runs nothing.
TEST_F(PopupMenuTest, KeysAndClicksChooseOrCloseWithoutAChoice) {
  struct Case {
    const char* name;
    const char* script;
    int chosen;
  };
  // These strings need names because the table keeps only their c_str() pointers, which must stay
  // valid through the loop.
  const std::string on_row0 = "move 160 " + std::to_string(row_y(0)) + "\nwait 30\n";
  const std::string click_row2 = "move 160 " + std::to_string(row_y(2)) + "\nwait 30\nclick\n";
  const std::string drag_0_to_3 = on_row0 + "press\nwait 30\nmove 160 " + std::to_string(row_y(3)) +
                                  "\nwait 30\nrelease\n";
  // The pointer rests on row 0 while Down moves the highlight to row 1. Enter must take row 1:
  // only a pointer that moves may set the highlight.
  const std::string keys_then_rest = on_row0 + "key down\nwait 30\nkey enter\n";
  const Case cases[] = {
      {"Enter", "key enter\n", 0},
      {"Down, Down, Enter", "key down\nkey down\nkey enter\n", 2},
      {"Up from the first goes to the last", "key up\nkey enter\n", 3},
      {"Down from the last goes to the first", "key up\nkey down\nkey enter\n", 0},
      {"Esc", "key esc\n", -1},
      {"Alt+X", "key alt-x\n", -1},
      {"Ctrl+C", "key ctrl-c\n", -1},
      {"the close box", "move 112 62\nwait 30\npress\nwait 30\nrelease\n", -1},
      {"a click", click_row2.c_str(), 2},
      {"a press dragged to another item", drag_0_to_3.c_str(), 3},
      {"a key move outlasts a resting pointer", keys_then_rest.c_str(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp is not repeated here, so the counters of the previous case are cleared by hand.
    hits = {};
    MenuDef def = four_items();
    PopupMenu m;
    open(m, def);
    script(c.script);
    m.run();
    EXPECT_EQ(chosen_item(), c.chosen);
    expect_closed_and_restored(m);
  }
}

// The '&' marks the hotkey; without one the first byte is. Letters match in
// either case; the first item with the character decides, even when it is
// disabled; a key without a character matches nothing.
TEST_F(PopupMenuTest, HotkeysFollowTheMarkOrTheFirstByte) {
  struct Case {
    const char* name;
    const char* script;
    // Numbered from 1 like the argument of set_item_enabled, whereas chosen counts from 0: 3
    // disables items[2], " one".
    std::int16_t disabled;  // item from 1, 0 for none
    int chosen;
  };
  const Case cases[] = {
      {"marked letter", "key o\n", 0, 0},
      {"marked letter, upper case", "key O\n", 0, 0},
      {"mark inside the text", "key X\n", 0, 1},
      {"the first of two blanks", "key space\n", 0, 2},
      {"the first disabled: no later one", "key space\nkey esc\n", 3, -1},
      {"a mark at the end leaves the first byte", "key e\n", 0, 4},
      {"no character", "key alt-o\nkey esc\n", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hits = {};
    MenuDef def = four_items("&Open", "e&Xit", " one", " two");
    // four_items fills four entries; the count has to be raised for the two added below to be part
    // of the menu.
    def.count = 6;
    def.items[4] = {"End&", hit<4>, nullptr};
    // Alt+O also arrives without a character, so comparing the two zeros would wrongly choose this
    // item.
    def.items[5] = {"", hit<5>, nullptr};  // hotkey character 0
    PopupMenu m;
    open(m, def);
    if (c.disabled) m.set_item_enabled(c.disabled, 0);
    script(c.script);
    m.run();
    EXPECT_EQ(chosen_item(), c.chosen);
    expect_closed_and_restored(m);
  }
}

// The second item, disabled, can be highlighted but not chosen.
TEST_F(PopupMenuTest, ADisabledItemIsChosenByNothing) {
  struct Case {
    const char* name;
    std::string script;
  };
  const std::string on_row0 = "move 160 " + std::to_string(row_y(0)) + "\nwait 30\n";
  const std::string to_row1 = "move 160 " + std::to_string(row_y(1)) + "\nwait 30\n";
  // A refused choice leaves the menu running, so each script needs an Esc to end it.
  const Case cases[] = {
      {"Enter", "key down\nkey enter\nkey esc\n"},
      {"hotkey", "key b\nkey esc\n"},
      {"click", to_row1 + "click\nwait 30\nkey esc\n"},
      {"drag onto it", on_row0 + "press\nwait 30\n" + to_row1 + "release\nwait 30\nkey esc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hits = {};
    MenuDef def = four_items("&Alpha", "&Beta", "&Gamma", "&Delta");
    PopupMenu m;
    open(m, def);
    // Item 2 counted from 1 is enabled[1] counted from 0.
    m.set_item_enabled(2, 0);
    EXPECT_EQ(m.enabled[1], 0);
    m.set_item_enabled(9, 0);  // outside the menu: ignored
    script(c.script);
    m.run();
    EXPECT_EQ(chosen_item(), -1);
    expect_closed_and_restored(m);
  }
}

// With close_first the screen is back before the action starts and the menu
// ends; without it the action runs over the shown menu, which goes on.
TEST_F(PopupMenuTest, CloseFirstHidesTheMenuBeforeTheAction) {
  for (std::int16_t close_first : {1, 0}) {
    SCOPED_TRACE(close_first);
    hits = {};
    MenuDef def = four_items();
    def.items[0].action = run_on_action;
    std::vector<bool> restored;
    // Notes at the moment the action runs whether the menu is already gone from the screen.
    on_action = [&] { restored.push_back(screen() == background_); };
    PopupMenu m;
    open(m, def, close_first);
    // Without close_first the menu outlives its actions: the first item runs twice, Down and Enter
    // run the second, and Esc ends it.
    script(close_first ? "key enter\n" : "key enter\nkey enter\nkey down\nkey enter\nkey esc\n");
    m.run();
    // This constructor takes a length and a value: one true when the menu closes first, two falses
    // when it stays on view.
    EXPECT_EQ(restored, std::vector<bool>(close_first ? 1 : 2, close_first == 1));
    EXPECT_EQ(hits[1], close_first ? 0 : 1);
    expect_closed_and_restored(m);
  }
}

// Clicks made while an action ran do not reach what follows the menu.
TEST_F(PopupMenuTest, ClicksDuringTheActionAreDrained) {
  MenuDef def = four_items();
  def.items[0].action = run_on_action;
  on_action = [] {
    script("click 500 400\nwait 30\nclick right 500 400\nwait 30\npress\n");
    // Plays the clicks while the action is still running, so the last press is down when it
    // returns. The release queued next is left for run() to wait for.
    deliver_script();
    script("wait 30\nrelease\n");  // still held when the action returns
  };
  PopupMenu m;
  open(m, def);
  script("key enter\n");
  m.run();
  for (std::int16_t button : {0, 1}) {
    // Any press or release still counted here would look like a fresh click to the code that runs
    // after the menu.
    EXPECT_EQ(mouse_pressed(button), 0);
    EXPECT_EQ(mouse_released(button), 0);
  }
  EXPECT_EQ(mouse_buttons(), 0) << "run waited for the release";
  expect_closed_and_restored(m);
}

// A draggable menu follows a press on its title bar and stays inside its
// limits (the screen by default).
TEST_F(PopupMenuTest, TitleDragMovesTheMenuWithinItsLimits) {
  struct Case {
    const char* to;
    bool limits;
    int x1, y1;
  };
  // The press at (170, 62) is 70 right of and 12 below the corner, and the drag keeps that
  // distance: moving to (200, 100) puts the corner at (130, 88). Moving to (639, 479) would give
  // (569, 467), which is held back to 639 - 126 = 513 and 479 - 122 = 357.
  const Case cases[] = {
      {"move 200 100\n", false, 130, 88},
      {"move 0 0\n", false, 0, 0},
      {"move 639 479\n", false, 513, 357},
      {"move 0 0\n", true, 20, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    hits = {};
    MenuDef def = four_items();
    PopupMenu m;
    // The fixture's open() is not used because it turns dragging off.
    m.set_position(kX, kY);
    m.set_close_first(1);
    if (c.limits) m.set_limits(20, 30, 600, 400);
    ASSERT_EQ(m.open(&def), 1);
    script(std::string("move 170 62\nwait 30\npress\nwait 30\n") + c.to + "wait 30\nrelease\nwait 30\nkey enter\n");
    m.run();
    EXPECT_EQ(m.rect_x1, c.x1);
    EXPECT_EQ(m.rect_y1, c.y1);
    // A drag held back at a limit must shift the menu, not shrink it.
    EXPECT_EQ(m.rect_x2 - m.rect_x1, 126);
    EXPECT_EQ(m.rect_y2 - m.rect_y1, 122);
    EXPECT_EQ(chosen_item(), 0) << "still a working menu";
    expect_closed_and_restored(m);
  }
}

// How item i looks on the screen: its bar's fill, the bullet raised or
// sunken, the colour of its text.
struct ItemLook {
  std::uint8_t bar;
  std::uint8_t bar_top;  // the bar's top line, inside its frame: dark when it is sunken
  bool sunken_bullet;
  std::uint8_t text;
  bool operator==(const ItemLook&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ItemLook& l) {
  return os << "bar " << int(l.bar) << " top " << int(l.bar_top) << (l.sunken_bullet ? ", sunken bullet" : ", raised bullet") << ", text "
            << int(l.text);
}

// The looks of the items and of the close box at four moments of a run, the
// second item disabled: opened (the first highlighted), Down (the disabled one
// highlighted), the close box pressed, the third item pressed.
TEST_F(PopupMenuTest, ItemsAndTheCloseBoxShowEachLook) {
  auto look = [](int i, int x, int y) {
    const int cx = x + 13, cy = y + 22 * i + 39;
    std::uint8_t text = 0xFF;
    for (std::uint8_t c : {0, 15, 8})
      if (count_colour(x + 28, y + 22 * i + 31, x + 80, y + 22 * i + 49, c) > 0) text = c;
    return ItemLook{pixel(x + 118, y + 22 * i + 45), pixel(x + 118, y + 22 * i + 29),
                    pixel(cx - 3, cy - 3) == 8 && pixel(cx, cy + 2) == 0, text};
  };
  const ItemLook normal{7, 7, false, 0}, lit{1, 1, true, 15}, pressed{1, 8, true, 15}, grey{7, 7, false, 8},
      grey_lit{1, 1, true, 8};
  MenuDef def = four_items();
  PopupMenu m;
  open(m, def);
  m.set_item_enabled(2, 0);
  std::vector<std::vector<ItemLook>> items;
  std::vector<std::uint8_t> close_box;
  on_shot([&](const std::string&) {
    items.push_back({look(0, kX, kY), look(1, kX, kY), look(2, kX, kY)});
    close_box.push_back(pixel(kX + 5 + 3, kY + 5 + 13));  // the box's face, off its X and the pointer
  });
  script("shot a.png\nkey down\nwait 30\nshot b.png\n"
         "move 112 62\nwait 30\npress\nwait 30\nshot c.png\nmove 500 400\nwait 30\nrelease\nwait 30\n"
         "move 150 " + std::to_string(row_y(2)) + "\nwait 30\npress\nwait 30\nshot d.png\n"
         "move 500 400\nwait 30\nrelease\nwait 30\nkey esc\n");
  m.run();
  pc::machine().input.set_shot_sink(nullptr);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], (std::vector<ItemLook>{lit, grey, normal}));
  EXPECT_EQ(items[1], (std::vector<ItemLook>{normal, grey_lit, normal}));
  EXPECT_EQ(items[3], (std::vector<ItemLook>{normal, grey, pressed}));
  EXPECT_EQ(close_box, (std::vector<std::uint8_t>{7, 7, 3, 7}));
  EXPECT_EQ(chosen_item(), -1) << "both presses were released elsewhere";
  expect_closed_and_restored(m);
}

std::vector<std::string> hints_seen;
void record_hint(const char* hint) { hints_seen.emplace_back(hint ? hint : "(none)"); }

// The highlight callback hears the first item's hint at open and each new
// item's hint as the highlight moves; a right click outside moves the menu
// there when it is draggable.
TEST_F(PopupMenuTest, TheHighlightCallbackAndTheRightClickMove) {
  hints_seen.clear();
  MenuDef def{"Menu", 3, 11, "title", {{" A", hit<0>, "a"}, {" B", hit<1>, "b"}, {" C", hit<2>, "c"}}};
  PopupMenu m;
  m.set_position(kX, kY);
  m.set_close_first(1);
  m.set_highlight_callback(record_hint);
  ASSERT_EQ(m.open(&def), 1);
  EXPECT_EQ(hints_seen, std::vector<std::string>{"a"});
  std::vector<std::int16_t> corners;
  on_shot([&](const std::string&) {
    corners.push_back(m.rect_x1);
    corners.push_back(m.rect_y1);
  });
  script("key down\nkey down\nwait 30\nclick right 300 200\nwait 30\nshot moved.png\n"
         "move 350 " + std::to_string(200 + 40 + 22) + "\nwait 30\nkey esc\n");
  m.run();
  pc::machine().input.set_shot_sink(nullptr);
  EXPECT_EQ(corners, (std::vector<std::int16_t>{300, 200}));
  EXPECT_EQ(hints_seen, (std::vector<std::string>{"a", "b", "c", "b"}));
  EXPECT_EQ(chosen_item(), -1);
  expect_closed_and_restored(m);
}

// Does nothing; it only supplies a pointer that is not null, so that the reset can be seen.
void remember_hint(const char*) {}

TEST_F(PopupMenuTest, EveryRunPutsTheSettingsBackToTheirDefaults) {
  MenuDef def = four_items();
  PopupMenu m;
  m.set_limits(5, 5, 600, 400);
  m.set_highlight_callback(remember_hint);
  open(m, def);
  EXPECT_EQ(m.close_first, 1);
  EXPECT_EQ(m.draggable, 0);
  script("key esc\n");
  m.run();
  // Settings last for one showing, so code that opens the same menu again has to make them anew.
  EXPECT_EQ(m.close_first, 0);
  EXPECT_EQ(m.position_x, 10);
  EXPECT_EQ(m.position_y, 10);
  EXPECT_EQ(m.draggable, 1);
  EXPECT_EQ(m.limits_set, 0);
  EXPECT_EQ(m.limit_x1, 0);
  EXPECT_EQ(m.limit_y1, 0);
  // The default limits reach beyond the 640 by 480 screen, which leaves the screen edges to hold
  // the menu.
  EXPECT_EQ(m.limit_x2, 1000);
  EXPECT_EQ(m.limit_y2, 1000);
  EXPECT_EQ(m.highlight_callback, nullptr);
  EXPECT_EQ(m.running, 0);
  expect_closed_and_restored(m);

  // The next showing starts from the defaults: at (10, 10).
  ASSERT_EQ(m.open(&def), 1);
  EXPECT_EQ(m.rect_x1, 10);
  EXPECT_EQ(m.rect_y1, 10);
  script("key esc\n");
  m.run();
}

// A menu whose screen cannot be kept still shows and chooses.
TEST_F(PopupMenuTest, RunsWithoutMemoryToKeepTheScreen) {
  // Must come before open(), which is where the background is saved; 1 KB is too little for it.
  pc::machine().xms.set_total_kb(1);
  MenuDef def = four_items();
  PopupMenu m;
  open(m, def);
  EXPECT_EQ(m.window.is_open, 0);
  EXPECT_FALSE(screen() == background_) << "drawn all the same";
  script("key down\nkey enter\n");
  m.run();
  EXPECT_EQ(chosen_item(), 1);
  // The screen is not compared at the end, since there was no saved copy to put back.
  EXPECT_EQ(m.opened, 0);
}

}  // namespace
}  // namespace tkd_test
