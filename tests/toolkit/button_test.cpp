/*
 * Checks the button controls, the function that strips a hotkey mark and the one that sizes an
 * item group, by exact coordinates, fields, pixels and action counts. Most tests walk a table of
 * cases, with SCOPED_TRACE naming the case that failed. The button tests draw on the fixture's
 * emulated machine, which is set up once per test and not per case, so loops reset the screen or
 * the counters they depend on. Where the moment of an action matters, the button calls
 * run_on_action, which forwards to a closure that counts the run and samples the button's face.
 */
#include "toolkit/controls/button.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "tests/toolkit/dialog_fixture.h"

namespace tkd_test {
namespace {

TEST(HotkeyMark, RemovesTheFirstMarkAndGivesTheLettersIndex) {
  struct Case {
    const char* in;
    const char* out;
    std::uint16_t index;
  };
  // Only the first mark goes, so "a&b&c" keeps its second one and gives 1, the place of the b. A
  // mark at the very end has no letter after it and gives 0, the same as no mark at all.
  const Case cases[] = {
      {"&abc", "abc", 0},     {"abcde&f", "abcdef", 5}, {"abc&", "abc", 0},
      {"abc", "abc", 0},      {"a&b&c", "ab&c", 1},     {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The mark is taken out in place, so the text needs a writable copy and not the literal
    // itself.
    char text[16];
    std::strcpy(text, c.in);
    EXPECT_EQ(take_hotkey_mark(text), c.index);
    EXPECT_STREQ(text, c.out);
  }
  EXPECT_EQ(take_hotkey_mark(nullptr), 0);
}

TEST(GroupGeometry, RightEdgeFromWidthOrTitleAndLongItemsCut) {
  struct Case {
    std::uint16_t width;
    int x2_offset;
    const char* first_after;  // an 11-byte item
    const char* second_after;  // a 10-byte item
  };
  // An item longer than a nonzero width is cut to one byte less than it: at width 10 the 11-byte
  // item keeps 9 bytes, while the 10-byte item just fits and stays whole. At width 20 the edge
  // comes from the width, 20 * 8 + 40 = 200.
  const Case cases[] = {
      {10, 122, "123456789", "1234567890"},  // 80 > 92 is false: from the title
      {20, 200, "12345678901", "1234567890"},
      {0, 122, "12345678901", "1234567890"},  // no width: nothing is cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Arrays and not literals, made anew for each case, because the call shortens the items in
    // place.
    char first[] = "12345678901";
    char second[] = "1234567890";
    char* items[] = {first, second, nullptr};
    const ItemGroupDesc desc{30, 40, c.width, 3, 0x1F00, 'S', " 系统属性", items};
    Control group;
    apply_group_geometry(group, desc, 3);
    EXPECT_EQ(group.x1, 30);
    EXPECT_EQ(group.y1, 40);
    EXPECT_EQ(group.x2, 30 + c.x2_offset);
    EXPECT_EQ(group.y2, 40 + 20 * 4 + 7);
    EXPECT_EQ(group.hotkey, 0x1F00);
    EXPECT_STREQ(group.caption, " 系统属性");
    EXPECT_STREQ(first, c.first_after);
    EXPECT_STREQ(second, c.second_after);
  }
}

class ButtonTest : public UiMachine {};

TEST_F(ButtonTest, CreateLaysTheButtonsOut) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Button>()> make;
    int x1, y1, x2, y2;
  };
  const std::string long_caption(50, 'w');
  // A caption takes 8 pixels a byte plus 30, and a button is 24 high before padding. "&Open" loses
  // its mark, so it is 4 * 8 + 30 = 62 wide and ends at 20 + 62 = 82. The hint widens a button by
  // 24, from 62 to 86.
  const Case cases[] = {
      {"hotkey button with padding, no hint",
       [] {
         auto b = std::make_unique<HotkeyButton>();
         b->set_padding(10, 4);
         b->create("应用", 0, 0, 215, 135);
         return std::unique_ptr<Button>(std::move(b));
       },
       215, 135, 287, 163},
      {"hotkey button with hint",
       [] {
         auto b = std::make_unique<HotkeyButton>();
         b->create("确认", static_cast<std::int16_t>(KEY_ALT_O), 'O', 100, 50);
         return std::unique_ptr<Button>(std::move(b));
       },
       100, 50, 186, 74},
      {"hint ignored for Esc",
       [] {
         auto b = std::make_unique<HotkeyButton>();
         b->create("确认", static_cast<std::int16_t>(KEY_ESC), 'O', 100, 50);
         return std::unique_ptr<Button>(std::move(b));
       },
       100, 50, 162, 74},
      {"button without its mark, negative padding as 0",
       [] {
         auto b = std::make_unique<Button>();
         // The two paddings are handled apart: -5 adds nothing to the width, while 6 still makes
         // the height 24 + 6 = 30.
         b->set_padding(-5, 6);
         b->create("&Open", static_cast<std::int16_t>(0x1800), 20, 30);
         return b;
       },
       20, 30, 82, 60},
      {"button caption cut to 39 bytes",
       [&] {
         auto b = std::make_unique<Button>();
         b->create(long_caption.c_str(), 0, 0, 0);
         return b;
       },
       0, 0, 8 * 39 + 30, 24},
      {"icon button",
       [] {
         auto b = std::make_unique<IconButton>();
         b->create(27, static_cast<std::int16_t>(KEY_ESC), 6, 5);
         return std::unique_ptr<Button>(std::move(b));
       },
       6, 5, 24, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = c.make();
    EXPECT_EQ(b->x1, c.x1);
    EXPECT_EQ(b->y1, c.y1);
    EXPECT_EQ(b->x2, c.x2);
    EXPECT_EQ(b->y2, c.y2);
    EXPECT_EQ(b->shown, 1);
    EXPECT_EQ(b->focused, 0);
  }
}

TEST_F(ButtonTest, ButtonLabelKeepsTheCaptionWithoutItsMark) {
  Button b;
  b.create("e&Xit", static_cast<std::int16_t>(0x2D00), 0, 0);
  EXPECT_STREQ(b.label, "eXit");
  EXPECT_EQ(b.hotkey_index, 1);
}

// The three looks: a raised grey face, a red focus marker when focused, and
// a sunken cyan face when focused and active.
TEST_F(ButtonTest, LooksFollowFocusedAndActive) {
  struct Case {
    std::uint16_t focused, active;
    std::uint8_t face;
    bool marker;
  };
  // Active alone changes nothing: the second case looks like the first, and the sunken face needs
  // both flags.
  const Case cases[] = {{0, 0, 7, false}, {0, 1, 7, false}, {1, 0, 7, true}, {1, 1, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.focused) + std::to_string(c.active));
    // Without this, marker pixels left by an earlier case could be counted for this one.
    pc::clearviewport();
    HotkeyButton b;
    b.create("OK", 0, 0, 200, 200);  // (200, 200)-(246, 224)
    b.focused = c.focused;
    b.active = c.active;
    b.draw();
    // A point near the lower left corner, 4 pixels in from both edges, shows the face colour.
    EXPECT_EQ(pixel(204, 220), c.face);
    EXPECT_EQ(count_colour(225, 205, 245, 223, 12) > 0, c.marker);
  }
}

// Underscores and hints are for hotkeys other than 0 and Esc; the icon
// button underlines its glyph for Esc too.
TEST_F(ButtonTest, EscDrawsNoHintExceptOnIconButtons) {
  struct Case {
    const char* name;
    std::function<void(std::int16_t)> draw;
    std::int16_t a, b;
    bool same;
  };
  const auto esc = static_cast<std::int16_t>(KEY_ESC), alt_o = static_cast<std::int16_t>(KEY_ALT_O);
  const Case cases[] = {
      {"button, Esc", [](std::int16_t k) { Button().create("&Open", k, 100, 100); }, 0, esc, true},
      {"button, Alt+O", [](std::int16_t k) { Button().create("&Open", k, 100, 100); }, 0, alt_o, false},
      {"hotkey button, Esc", [](std::int16_t k) { HotkeyButton().create("Open", k, 'O', 100, 100); }, 0,
       esc, true},
      {"hotkey button, Alt+O", [](std::int16_t k) { HotkeyButton().create("Open", k, 'O', 100, 100); }, 0,
       alt_o, false},
      {"icon button, Esc", [](std::int16_t k) { IconButton().create(27, k, 100, 100); }, 0, esc, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::clearviewport();
    // The lambda's button is a temporary, gone before the area is read, so what is compared is the
    // picture left on the screen. The first picture uses key 0, which draws no hint, and serves as
    // the reference for the second.
    c.draw(c.a);
    const auto first = area(100, 100, 250, 130);
    pc::clearviewport();
    c.draw(c.b);
    EXPECT_EQ(area(100, 100, 250, 130) == first, c.same);
  }
}

// Enter works only on a focused button, the hotkey always; a key code 0
// activates nothing. An activation flashes for 100 ms and runs the action
// once, with the button left focused and active.
TEST_F(ButtonTest, KeysActivateByEnterWhenFocusedAndByHotkeyAlways) {
  struct Case {
    const char* name;
    bool focused;
    std::int16_t hotkey;
    std::uint16_t key;
    int runs;
  };
  const Case cases[] = {
      {"Enter, not focused", false, static_cast<std::int16_t>(KEY_ALT_O), KEY_ENTER, 0},
      {"Enter, focused", true, static_cast<std::int16_t>(KEY_ALT_O), KEY_ENTER, 1},
      {"hotkey, not focused", false, static_cast<std::int16_t>(KEY_ALT_O), KEY_ALT_O, 1},
      {"Esc as hotkey", false, static_cast<std::int16_t>(KEY_ESC), KEY_ESC, 1},
      {"key 0, no hotkey", false, 0, 0, 0},
      {"key 0, focused", true, 0, 0, 0},
      {"other key, focused", true, static_cast<std::int16_t>(KEY_ALT_O), 0x2D78, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp clears the counters only once per test, so each case has to start them from zero.
    hits = {};
    HotkeyButton b;
    b.create("OK", c.hotkey, 'O', 200, 200);
    b.action = run_on_action;
    // No pixel has this value in 16 colours, so it stays recognisable if the action never runs.
    std::uint8_t face_in_action = 0xFF;
    on_action = [&] {
      ++hits[0];
      face_in_action = pixel(204, 220);
    };
    if (c.focused) b.set_focus(1);
    // A key that activates nothing must also clear this stale flag, since the check below expects
    // active to be 0 when runs is 0.
    b.active = 1;  // left from an earlier activation
    const auto before = pc::machine().clock.now_ms();
    b.on_key(c.key);
    EXPECT_EQ(hits[0], c.runs);
    EXPECT_EQ(b.active, c.runs);
    // The hotkey also brings the focus: a button that was not focused ends focused once it has
    // run.
    EXPECT_EQ(b.focused, c.focused || c.runs ? 1 : 0);
    if (c.runs) {
      EXPECT_GE(pc::machine().clock.now_ms() - before, 100u) << "the flash";
      EXPECT_EQ(face_in_action, 7) << "the focused look is back when the action runs";
    }
  }
}

// The dialog calls on_mouse when the left button went down; the button then
// follows the pointer until the release.
TEST_F(ButtonTest, APressRunsTheActionOnlyWhenReleasedInside) {
  struct Case {
    const char* name;
    const char* script;
    int runs;
    std::uint16_t focused;
  };
  const Case cases[] = {
      {"released inside", "move 210 210\npress\nwait 30\nrelease\n", 1, 1},
      {"moved out before the release", "move 210 210\npress\nwait 30\nmove 300 300\nwait 30\nrelease\n", 0, 1},
      {"pressed outside", "move 300 300\npress\nwait 30\nrelease\n", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hits = {};
    HotkeyButton b;
    b.create("OK", 0, 0, 200, 200);  // (200, 200)-(246, 224)
    b.action = run_on_action;
    std::uint8_t face_in_action = 0xFF;
    on_action = [&] {
      ++hits[0];
      face_in_action = pixel(204, 220);
    };
    script(c.script);
    // Polling moves the script on, and on_mouse expects the left button to be down already. The
    // loop ends only when a press is seen, so every script here needs one.
    while (!(mouse_buttons() & 1)) {
    }
    b.on_mouse();
    // A press outside leaves the release still to come; taking the rest of the script here keeps
    // it out of the next case.
    deliver_script();
    EXPECT_EQ(hits[0], c.runs);
    EXPECT_EQ(b.focused, c.focused);
    // Moving out before the release leaves the button focused but not active. After a run active
    // stays 1 although the face on the screen is 7 again, so the flag and the picture are checked
    // separately.
    EXPECT_EQ(b.active, c.runs);
    EXPECT_EQ(pixel(204, 220), 7) << "not left pressed";
    if (c.runs) {
      EXPECT_EQ(face_in_action, 7) << "the focused look is back when the action runs";
    }
  }
}

TEST_F(ButtonTest, NothingHappensBeforeCreate) {
  HotkeyButton b;
  b.action = hit<0>;
  // Set by hand because create, which normally takes the hotkey, is not called. The key then
  // matches, and only the missing create can keep the action from running.
  b.hotkey = static_cast<std::int16_t>(KEY_ALT_O);
  const auto before = screen();
  b.set_focus(1);
  b.on_key(KEY_ALT_O);
  b.draw();
  EXPECT_EQ(hits[0], 0);
  EXPECT_EQ(b.focused, 0);
  EXPECT_EQ(screen(), before);
}

}  // namespace
}  // namespace tkd_test
