/*
 * Feeds scripted keys and mouse actions to the Pinyin input bar and checks what run() returns, the
 * bar's public fields, the screen and the keys left waiting. The script has to be queued before
 * run(), which takes input until a character is chosen or the bar is left, giving a two-byte code
 * or -1. A choice leaves the window open for the next run() on the same object, while Esc closes
 * it. Most expected characters are looked up through syllable() and char_of() in the syllable and
 * character tables, so those tests check the paging and choosing, not the tables' contents.
 */
#include "toolkit/font/pinyin_ime.h"

#include <cstring>
#include <string>

#include "tests/toolkit/input_fixture.h"
#include "toolkit/font/pinyin_tables.h"

namespace tki_test {
namespace {

// An unknown name records a failure without stopping the test, and the first entry is returned so
// that the caller still has a valid reference.
const PinyinSyllable& syllable(const char* s) {
  for (const PinyinSyllable& e : PinyinSyllableTable)
    if (std::strcmp(e.syllable, s) == 0) return e;
  ADD_FAILURE() << "no syllable " << s;
  return PinyinSyllableTable[0];
}
// A syllable's characters lie together from its start, so k counts from 0 within them. It is not
// checked against count: too large a k reads another syllable's characters.
std::uint16_t char_of(const char* s, int k) { return PinyinCharTable[syllable(s).start + k]; }

using PinyinImeTest = InputMachine;

TEST_F(PinyinImeTest, OpensAtTheBottomOfTheScreenAndStaysOpenAfterAChoice) {
  PinyinIme ime;
  EXPECT_EQ(ime.x, 64);
  EXPECT_EQ(ime.y, 449);
  script("text ni\nkey space 0\n");
  // run() returns a signed 16-bit value, in which 0xC4E3 is negative, so the code is compared
  // unsigned. Only -1 means that nothing was chosen.
  EXPECT_EQ(static_cast<std::uint16_t>(ime.run()), 0xC4E3);
  EXPECT_EQ(char_of("ni", 0), 0xC4E3);
  ASSERT_EQ(ime.window.is_open, 1);
  std::int16_t a = 0, b = 0, c = 0, d = 0;
  ime.window.get_rect(&a, &b, &c, &d);
  EXPECT_EQ(a, 64);
  EXPECT_EQ(b, 449);
  EXPECT_EQ(c, 574);
  EXPECT_EQ(d, 474);
  EXPECT_STREQ(ime.letters, "");
  EXPECT_EQ(ime.showing, 0);
  EXPECT_EQ(ime.page_start, -1);
  script("key esc\n");
  EXPECT_EQ(ime.run(), -1);
  EXPECT_EQ(ime.window.is_open, 0);
}

// Letters and pages: what the bar holds when Esc leaves it.
struct TypingCase {
  const char* keys;  // script lines before the Esc
  const char* letters;
  int beeps;
  std::int16_t showing;
  // Index within the syllable of the first character shown, in steps of 10. It is -1 until a
  // lookup succeeds; Enter or Left clears showing but leaves the index as it was.
  std::int16_t page_start;
};

TEST_F(PinyinImeTest, LettersAndPagesFollowTheKeys) {
  const TypingCase cases[] = {
      {"text v", "", 1, 0, -1},
      {"text zhx", "zh", 1, 0, -1},
      {"text zhuang", "zhuang", 0, 0, -1},
      {"text zhuangg", "zhuang", 0, 0, -1},  // a seventh letter is dropped silently
      {"key space", "", 1, 0, -1},            // nothing to look up
      {"text zh\nkey space", "zh", 1, 0, -1}, // not a whole syllable
      {"key backspace", "", 0, 0, -1},
      {"text ni\nkey backspace", "n", 0, 0, -1},
      {"text ni\nkey space", "ni", 0, 1, 0},
      {"text ni\nkey space =", "ni", 0, 1, 10},
      {"text ni\nkey space = -", "ni", 0, 1, 0},
      {"text ni\nkey space -", "ni", 0, 1, 0},
      {"text ni\nkey space enter", "", 0, 0, 0},
      {"text ni\nkey space left", "n", 0, 0, 0},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.keys);
    // Each case ends with an Esc still unread, which the next run() would meet before its own
    // script. Google Test calls SetUp once per test, so the loop calls it for every case.
    SetUp();
    PinyinIme ime;
    script(std::string(c.keys) + "\nkey esc\n");
    EXPECT_EQ(ime.run(), -1);
    EXPECT_STREQ(ime.letters, c.letters);
    EXPECT_EQ(beeps(), c.beeps);
    EXPECT_EQ(ime.showing, c.showing);
    EXPECT_EQ(ime.page_start, c.page_start);
    EXPECT_EQ(waiting_key(), 0x011B) << "Esc stays for the caller";
  }
}

// " =" n times.
std::string pages(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " =";
  return s;
}

// ni's 21 characters fill two pages and one slot of a third; yi, the largest
// syllable, has eleven pages, the last holding three. '=' goes up to the last
// page and no further, '-' back; the blank slots of the last page hold no
// character and a digit on one chooses nothing.
TEST_F(PinyinImeTest, TheLastPageStopsThePaging) {
  const struct {
    const char* syllable;
    int count;
    int pages;
    int on_last;
  } rows[] = {{"ni", 21, 3, 1}, {"yi", 103, 11, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.syllable);
    ASSERT_EQ(syllable(r.syllable).count, r.count);
    // Pages hold ten characters: ni's third page starts at (3 - 1) * 10 = 20 and yi's eleventh at
    // 100.
    const int last = (r.pages - 1) * 10;
    const struct {
      std::string keys;
      std::int16_t page_start;
    } cases[] = {
        {"key space" + pages(r.pages - 1), static_cast<std::int16_t>(last)},
        {"key space" + pages(r.pages), static_cast<std::int16_t>(last)},
        {"key space" + pages(r.pages) + " -", static_cast<std::int16_t>(last - 10)},
        {"key space" + pages(r.pages - 1) + " 5", static_cast<std::int16_t>(last)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.keys);
      SetUp();
      PinyinIme ime;
      script("text " + std::string(r.syllable) + "\n" + c.keys + "\nkey esc\n");
      EXPECT_EQ(ime.run(), -1) << "no digit chose a character";
      EXPECT_EQ(ime.page_start, c.page_start);
      // The case ending in '-' stops one page earlier, where all ten slots are filled, so the slot
      // checks below do not apply to it.
      if (c.page_start != last) continue;
      for (int i = 0; i < 10; ++i) {
        if (i < r.on_last) {
          const std::uint16_t code = char_of(r.syllable, last + i);
          // A slot holds the code's high byte first. The casts keep bytes above 0x7F from
          // comparing as negative where char is signed.
          EXPECT_EQ(static_cast<std::uint8_t>(ime.slots[i][0]), code >> 8) << "slot " << i;
          EXPECT_EQ(static_cast<std::uint8_t>(ime.slots[i][1]), code & 0xFF) << "slot " << i;
        } else {
          EXPECT_STREQ(ime.slots[i], "  ") << "slot " << i;
        }
      }
    }
  }
}

struct ChoiceCase {
  std::string keys;
  const char* syllable;
  int index;  // of the character chosen within the syllable
};

TEST_F(PinyinImeTest, ADigitOrASecondSpaceChoosesACharacter) {
  const int yi_last = 100;  // the first of yi's eleventh page
  // A digit chooses page_start plus itself: one '=' and 3 give 13. For yi, ten '=' reach 100, so 1
  // gives 101, while '-' and then 9 give 90 + 9 = 99.
  const ChoiceCase cases[] = {
      {"text ni\nkey space 0", "ni", 0},
      {"text ni\nkey space space", "ni", 0},
      {"text ni\nkey space = space", "ni", 0},  // the second Space looks up again: first page
      {"text ni\nkey space = 3", "ni", 13},
      {"text ni\nkey space = = 0", "ni", 20},
      {"text ni\nkey space 9", "ni", 9},
      {"text de\nkey space 3", "de", 3},
      {"text yi\nkey space" + pages(yi_last / 10) + " 1", "yi", yi_last + 1},
      {"text yi\nkey space" + pages(yi_last / 10) + " - 9", "yi", yi_last - 1},
      {"text ni\nkey space\ntext x\nkey 1", "ni", 1},  // a refused letter leaves the page choosable
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    PinyinIme ime;
    script(c.keys + "\n");
    EXPECT_EQ(static_cast<std::uint16_t>(ime.run()), char_of(c.syllable, c.index));
    EXPECT_TRUE(script_spent());
    // The choice left the bar open, so a second run() with Esc closes it before the object goes
    // away.
    script("key esc\n");
    EXPECT_EQ(ime.run(), -1);
  }
}

TEST_F(PinyinImeTest, RightShiftTapLeavesNothingBehindButAHeldShiftIsNoTap) {
  {
    PinyinIme ime;
    script("text n\ntap rshift\n");
    EXPECT_EQ(ime.run(), -1);
    EXPECT_EQ(waiting_key(), 0);
  }
  {
    // The machine is not set up again here, so this block relies on the tap above having left no
    // key waiting.
    PinyinIme ime;
    script("hold rshift\ntext a\nrelease rshift\nkey alt-f2\n");
    EXPECT_EQ(ime.run(), -1);
    EXPECT_STREQ(ime.letters, "a");
    EXPECT_EQ(waiting_key(), 0x6900) << "Alt+F2 stays for the caller";
  }
}

TEST_F(PinyinImeTest, ClosingGivesTheScreenAndTheViewportBack) {
  paint_background();
  // An offset viewport without clipping differs from the full-screen one, so a bar that failed to
  // put it back would show.
  pc::setviewport(10, 20, 300, 400, 0);
  const auto before = screen();
  PinyinIme ime;
  script("text ni\nkey space 0\n");
  EXPECT_NE(ime.run(), -1);
  // The viewport is put back at every return, even with the bar still open; the screen beneath
  // comes back only when the bar closes.
  EXPECT_EQ(viewport().left, 10);
  EXPECT_EQ(viewport().bottom, 400);
  EXPECT_EQ(viewport().clip, 0);
  EXPECT_NE(screen(), before) << "the bar is still shown";
  // x 69 lies in background stripe 6, painted in colour 6, so a 7 here comes from the bar.
  EXPECT_EQ(pixel(64 + 5, 449 + 15), 7) << "the bar's fill";
  script("text ni\nkey space\nkey esc\n");
  EXPECT_EQ(ime.run(), -1);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(viewport().left, 10);
  EXPECT_EQ(viewport().top, 20);
  EXPECT_EQ(viewport().clip, 0);
}

TEST_F(PinyinImeTest, DragMovesTheBarUnlessItWouldCoverTheAvoidRectangle) {
  struct Case {
    std::int16_t avoid[4];
    std::int16_t x, y;
  } cases[] = {
      {{0, 0, 0, 0}, 64, 289},
      {{50, 280, 200, 320}, 64, 449},    // the new top-left corner lies inside
      {{300, 250, 310, 400}, 64, 449},   // the bar would span the rectangle's column
      {{300, 250, 310, 260}, 64, 289},   // above the new place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.avoid[1]);
    SetUp();
    PinyinIme ime;
    ime.set_avoid_rect(c.avoid[0], c.avoid[1], c.avoid[2], c.avoid[3]);
    // The pointer goes up 160 rows, which would take the bar from y 449 to 289, covering (64,
    // 289)-(574, 314). A refused move leaves it at 449 without a beep.
    script("move 100 460\npress\nwait 20\nmove 100 300\nwait 20\nrelease\nkey esc\n");
    EXPECT_EQ(ime.run(), -1);
    EXPECT_EQ(ime.x, c.x);
    EXPECT_EQ(ime.y, c.y);
    EXPECT_EQ(beeps(), 0);
  }
}

TEST_F(PinyinImeTest, AClickOutsideTheBarBeepsAndKeepsItOpen) {
  PinyinIme ime;
  script("click 10 10\ntext de\nkey space 1\n");
  EXPECT_EQ(static_cast<std::uint16_t>(ime.run()), char_of("de", 1));
  EXPECT_EQ(beeps(), 1);
}

TEST_F(PinyinImeTest, ThePointerIsShownAgainOnlyWhereItWasHidden) {
  mouse_show();
  mouse_set_pos(100, 460);  // over the bar
  ASSERT_EQ(pc::machine().mouse.hide_counter(), 0);
  // The pointer starts over the bar and is outside it when the help ends. If showing depended on
  // the position at that moment, the earlier hide would stay unmatched and the counter would not
  // return to 0.
  PinyinIme ime;
  // The help line waits for a key; the pointer leaves the bar meanwhile.
  script("key ?\nmove 5 5\nkey a\nkey esc\n");
  EXPECT_EQ(ime.run(), -1);
  EXPECT_EQ(pc::machine().mouse.hide_counter(), 0);
  EXPECT_STREQ(ime.letters, "") << "the key that ends the help is dropped";
  mouse_hide();
}

}  // namespace
}  // namespace tki_test
