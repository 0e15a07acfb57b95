#include "toolkit/controls/text_field.h"

#include <cstring>
#include <string>
#include <vector>

#include "tests/toolkit/input_fixture.h"
#include "toolkit/windows/dialog.h"

namespace tki_test {
namespace {

constexpr const char* kNi = "\xC4\xE3";  // GB2312 of the first character of ni

class TextFieldTest : public InputMachine {
 protected:
  // A label of 4 bytes left of the box at (20, 30).
  void make(std::uint16_t width, const char* initial, std::uint16_t layout = 0) {
    // The two zeros stand where the hotkey test gives its key codes, so this field has no hotkey.
    // The same field is created anew at each call.
    TextFieldDesc d{20, 30, width, layout, "Name", 0, 0, initial};
    field.create(&d);
  }
  void keys(std::initializer_list<std::uint16_t> ks) {
    for (std::uint16_t k : ks) field.on_key(k);
  }
  // Pixels of the text colour in the 8x8 cell of password star i.
  int star_pixels(int i) const {
    // 32 is the label, 4 bytes of 8 pixels, and 42 the distance from there to the first character.
    // Star 2 therefore starts at x = 94 + 16 = 110.
    const int x = 20 + 32 + 42 + 8 * i, y = 30 + 15;
    return count_colour(x, y, x + 7, y + 7, 1);
  }
  TextField field;
};

TEST_F(TextFieldTest, CreateLaysTheFieldOutAndPutsTheCursorAtTheEnd) {
  make(10, "abc");
  // The label counts towards the width only in layout 0: 20 + 8 * 14 + 56 = 188. In layout 1 the
  // right edge is 124 whatever the label's length.
  EXPECT_EQ(field.x2, 20 + 8 * (4 + 10) + 56);
  EXPECT_EQ(field.y2, 30 + 27);
  EXPECT_EQ(field.cursor, 3);
  EXPECT_EQ(field.echo, 1);
  EXPECT_EQ(field.ime_allowed, 1);
  EXPECT_EQ(pixel(20 + 32 + 42 + 40, 30 + 10), 15) << "the white box";
  make(10, "", 1);
  EXPECT_EQ(field.x2, 20 + 8 * 10 + 24);
  EXPECT_EQ(field.y2, 30 + 48);
}

// The focused text's highlight (colour 3) over the box interior (15), seen in
// its last column, just past the text, where no glyph is drawn.
TEST_F(TextFieldTest, TheFocusedHighlightSpansItsRowsInBothLayouts) {
  const struct {
    std::uint16_t layout;
    int text_x, top, bottom;
  } cases[] = {{0, 20 + 32 + 42, 30 + 5, 30 + 22}, {1, 20 + 10, 30 + 25, 30 + 43}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    SetUp();
    make(10, "abc", c.layout);
    field.focused = 1;
    field.cursor = 0;  // its "_" away from the column looked at
    field.draw();
    const int x = c.text_x + 8 * 3;
    EXPECT_EQ(pixel(x, c.top - 1), 15);
    EXPECT_EQ(pixel(x, c.top), 3);
    EXPECT_EQ(pixel(x, c.bottom), 3);
    EXPECT_EQ(pixel(x, c.bottom + 1), 15);
    EXPECT_EQ(pixel(x + 1, c.top), 15);
  }
}

TEST_F(TextFieldTest, AsciiFillsWidthLessOneBytesThenBeeps) {
  make(10, "");
  field.set_focus(1);
  // The high byte is the same for all ten letters, so the field must take the character from the
  // low byte.
  for (char c : std::string("abcdefghij")) field.on_key(static_cast<std::uint16_t>(0x1E00 | c));
  EXPECT_STREQ(field.text, "abcdefghi");
  EXPECT_EQ(beeps(), 1);
}

// Chinese characters need two free bytes: four fit width 10, the fifth is
// refused, one ASCII byte still fits. Each comes from the pinyin bar, whose
// Esc the field drains.
TEST_F(TextFieldTest, ChineseFromThePinyinBarNeedsTwoFreeBytes) {
  make(10, "");
  field.set_focus(1);
  std::string s;
  for (int i = 0; i < 5; ++i) s += "text ni\nkey space 0\n";
  script(s + "key esc\n");
  // This one call opens the bar and returns only after the scripted Esc has closed it.
  field.on_key(KEY_ALT_F2);
  EXPECT_TRUE(script_spent());
  EXPECT_EQ(std::string(field.text), std::string(kNi) + kNi + kNi + kNi);
  EXPECT_EQ(field.cursor, 8);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(waiting_key(), 0) << "the Esc that left the bar is taken";
  // Four characters use 8 of the 9 bytes. The a fills the last one, and the b is refused with the
  // second beep.
  keys({0x1E61, 0x3062});
  EXPECT_EQ(std::string(field.text), std::string(kNi) + kNi + kNi + kNi + "a");
  EXPECT_EQ(beeps(), 2);
}

// An empty text means that the keys leave the starting text unchanged.
struct EditCase {
  std::vector<std::uint16_t> keys;
  const char* text;
  std::uint16_t cursor;
};

TEST_F(TextFieldTest, EditingKeysStepOverTwoByteCharacters) {
  // Four bytes, with valid cursor positions 0, 1, 3 and 4. Left from 4 goes to 3, and Backspace
  // there removes both bytes of ni and leaves the cursor at 1.
  const std::string start = std::string("a") + kNi + "b";  // a, ni, b
  const EditCase cases[] = {
      {{KEY_LEFT, KEY_BACKSPACE}, "ab", 1},
      {{KEY_LEFT, KEY_LEFT}, "", 1},
      {{KEY_HOME, KEY_RIGHT, KEY_DEL}, "ab", 1},
      {{KEY_HOME, KEY_RIGHT, KEY_RIGHT}, "", 3},
      {{KEY_RIGHT}, "", 4},                  // nothing after the end
      {{KEY_HOME, KEY_LEFT}, "", 0},         // nothing before the start
      {{KEY_HOME, KEY_BACKSPACE}, "", 0},
      {{KEY_DEL}, "", 4},
      {{KEY_BACKSPACE}, "a\xC4\xE3", 3},
      {{KEY_HOME, 0x1E61}, "aa\xC4\xE3" "b", 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    make(10, start.c_str());
    field.set_focus(1);
    for (std::uint16_t k : c.keys) field.on_key(k);
    EXPECT_STREQ(field.text, *c.text ? c.text : start.c_str());
    EXPECT_EQ(field.cursor, c.cursor);
  }
}

TEST_F(TextFieldTest, KeysAreIgnoredWhileNotFocusedButTheHotkeyFocuses) {
  TextFieldDesc d{20, 30, 10, 0, "Name", 0x1700, 'I', "ab"};
  field.create(&d);
  keys({KEY_HOME, 0x1E61, KEY_BACKSPACE});
  EXPECT_STREQ(field.text, "ab");
  EXPECT_EQ(field.cursor, 2);
  // Home comes before the hotkey and is still ignored, so the cursor stays at 2.
  keys({KEY_HOME, 0x1700});
  EXPECT_EQ(field.focused, 1);
  EXPECT_EQ(field.cursor, 2);
}

// A text of width bytes or more keeps width - 1 bytes, never half a
// character; the width is at most what the text buffer holds.
TEST_F(TextFieldTest, LongTextsAreCutAtACharacterBoundary) {
  const struct {
    std::uint16_t width;
    std::string text;
    std::string kept;
  } cases[] = {
      {10, "abcdefghij", "abcdefghi"},
      {10, "abcdefghi", "abcdefghi"},
      {10, std::string("abcdefgh") + kNi, "abcdefgh"},
      {10, std::string(kNi) + kNi + kNi + kNi + kNi, std::string(kNi) + kNi + kNi + kNi},
      {3, std::string("a") + kNi, "a"},
      {150, std::string(120, 'x'), std::string(99, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The text arrives once through create and once through set_text, and both must cut it alike.
    // In width 3, a and ni need three bytes but only two fit, so ni is dropped whole.
    for (int via_set = 0; via_set < 2; ++via_set) {
      make(c.width, via_set ? "" : c.text.c_str());
      if (via_set) field.set_text(c.text.c_str());
      EXPECT_EQ(std::string(field.text), c.kept);
      // One byte longer than the field's own width, which may be smaller than the one asked for.
      // The mark in the last byte shows a write beyond the width.
      std::vector<char> out(field.width + 1u, '#');
      field.get_text(out.data());
      EXPECT_EQ(std::string(out.data()), c.kept);
      EXPECT_EQ(out[field.width], '#') << "get_text wrote past width bytes";
    }
  }
  make(150, "");
  EXPECT_EQ(field.width, 100);
}

TEST_F(TextFieldTest, SetTextKeepsTheCursorWithinTheNewText) {
  make(10, "abcdef");
  field.set_focus(1);
  field.set_text("xy");
  // The cursor stood at 6, beyond the new text, and is pulled back to its end, so the next letter
  // is appended.
  EXPECT_EQ(field.cursor, 2);
  field.on_key(0x1E61);
  EXPECT_STREQ(field.text, "xya");
}

TEST_F(TextFieldTest, GetAndSetTextDoNothingBeforeCreate) {
  char out[4] = "zz";
  field.set_text("abc");
  field.get_text(out);
  // get_text leaves the buffer alone here and does not even store an empty string.
  EXPECT_STREQ(out, "zz");
  EXPECT_STREQ(field.text, "");
}

TEST_F(TextFieldTest, PasswordModeShowsOneStarPerByte) {
  make(10, "");
  field.set_password();
  field.set_focus(1);
  keys({0x1E61, 0x3062, 0x2E63});
  EXPECT_STREQ(field.text, "abc");
  for (int i = 0; i < 3; ++i) EXPECT_GT(star_pixels(i), 0) << "star " << i;
  EXPECT_EQ(star_pixels(3), 0);
  field.on_key(KEY_BACKSPACE);
  EXPECT_GT(star_pixels(1), 0);
  EXPECT_EQ(star_pixels(2), 0) << "the last star is gone";
  EXPECT_EQ(count_colour(20 + 32 + 42, 30 + 6, 20 + 32 + 42 + 24, 30 + 21, 9), 0) << "no text in clear";
}

TEST_F(TextFieldTest, AClickPutsTheCursorAtTheEnd) {
  make(10, "abcd");
  field.cursor = 1;
  script("click 60 40\n");
  while (!script_spent()) mouse_buttons();
  // The loop above polls until the script is used up, so the click has been delivered by now. The
  // cursor goes to the end and not to the character under the click.
  field.on_mouse();
  EXPECT_EQ(field.focused, 1);
  EXPECT_EQ(field.cursor, 4);
}

// Through a dialog: Alt+F2 or a right-Shift tap opens the bar; the Esc that
// leaves it is drained, so the dialog's Enter then ends it with OK.
TEST_F(TextFieldTest, InADialogThePinyinBarInsertsAndItsEscIsDrained) {
  const struct {
    const char* open_bar;
    std::int16_t ime;
    std::string text;
  } cases[] = {
      {"key alt-f2", 1, kNi},
      {"tap rshift", 1, kNi},
      {"key alt-f2", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open_bar);
    // Runs the fixture's set-up again so that each case begins afresh.
    SetUp();
    Dialog dlg;
    dlg.open("T", 100, 100, 500, 300, 1);
    ASSERT_EQ(dlg.dialog_open, 1);
    dlg.add_ok(200, 150);
    make(10, "");
    // Must follow make, because create switches the pinyin input on.
    field.allow_ime(c.ime);
    field.set_focus(1);
    dlg.add_control(&field);
    script(std::string(c.open_bar) + "\ntext ni\nkey space 0\nkey esc\nkey enter\n");
    dlg.run();
    if (c.ime) {
      EXPECT_EQ(dlg.result(), 1);
      EXPECT_EQ(std::string(field.text), c.text);
    } else {
      EXPECT_EQ(dlg.result(), 0) << "the Esc ends the dialog";
      // With the bar forbidden, the same script is typed as plain text: n, i, a space and 0. The
      // Esc then reaches the dialog and ends it before Enter is read.
      EXPECT_STREQ(field.text, "ni 0");
    }
    dlg.close();
  }
}

}  // namespace
}  // namespace tki_test
