#include "toolkit/windows/message_box.h"

#include <string>
#include <vector>

#include "tests/toolkit/input_fixture.h"

namespace tki_test {
namespace {

struct Rect {
  int x1, y1, x2, y2;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x1 << ", " << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
}

class MessageBoxTest : public InputMachine {
 protected:
  void SetUp() override {
    InputMachine::SetUp();
    // One colour the box does not use, so that its every pixel shows.
    pc::setviewport(0, 0, 639, 479, 1);
    pc::setfillstyle(pc::SOLID_FILL, 13);
    pc::bar(0, 0, 639, 479);
    before_ = screen();
    // A "shot" item of a script records the bounds of what differs from the
    // screen before the box.
    pc::machine().input.set_shot_sink([this](const std::string&) { shown_ = changed(); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and the machine outlives it, so the sink is taken
    // out first.
    pc::machine().input.set_shot_sink(nullptr);
    InputMachine::TearDown();
  }
  Rect changed() const {
    const auto now = screen();
    // Starts inside out, so that the first differing pixel sets all four edges. An unchanged
    // screen gives (640, 480)-(-1, -1).
    Rect r{640, 480, -1, -1};
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (now[y * 640 + x] != before_[y * 640 + x]) {
          r.x1 = std::min(r.x1, x);
          r.y1 = std::min(r.y1, y);
          r.x2 = std::max(r.x2, x);
          r.y2 = std::max(r.y2, y);
        }
    return r;
  }
  std::vector<std::uint8_t> before_;
  Rect shown_{};
};

TEST_F(MessageBoxTest, WidthAndPlaceFollowTheTextLength) {
  // From x1 to x2 the box measures 8 a character plus 40, but at least 300: 32 characters would
  // give 296 and get 300, 33 give 304, 68 give 584. The middle stays at x 314.
  const struct {
    int length;
    Rect box;
  } cases[] = {
      {0, {164, 154, 464, 314}},
      {32, {164, 154, 464, 314}},
      {33, {162, 154, 466, 314}},
      {68, {22, 154, 606, 314}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(static_cast<std::size_t>(c.length), 'x');
    script("shot a.png\nkey enter\n");
    EXPECT_EQ(message_box("T", text.c_str(), 1, 14, 9), 1);
    EXPECT_EQ(shown_, c.box);
    EXPECT_EQ(screen(), before_) << "the screen comes back";
  }
}

TEST_F(MessageBoxTest, OkGivesOneEscAndTheCloseBoxZero) {
  // Clicks are in screen coordinates. For this short text the box starts at (164, 154) and w is
  // 300, so OK starts at (359, 274) and the click at (380, 284) falls inside it.
  const struct {
    const char* keys;
    std::int16_t result;
  } cases[] = {
      {"key enter", 1},
      {"key alt-o", 1},
      {"key esc", 0},
      {"click 170 160", 0},       // the close box at the top-left of the box
      {"click 380 284", 1},       // OK at (w - 105, 120) of the box
      {"key tab enter", 0},       // Enter on the close box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    script(std::string(c.keys) + "\n");
    EXPECT_EQ(message_box("T", "hello", 1, 14, 9), c.result);
    EXPECT_TRUE(script_spent());
    EXPECT_EQ(screen(), before_);
  }
}

TEST_F(MessageBoxTest, ABoxThatCannotOpenReturnsZeroAtOnce) {
  // Without extended memory the box cannot open.
  pc::machine().xms.set_total_kb(0);
  script("key enter\n");
  const int hidden = pc::machine().mouse.hide_counter();
  EXPECT_EQ(message_box("T", "hello", 1, 14, 9), 0);
  EXPECT_EQ(waiting_key(), 0x1C0D) << "the key is left unread";
  EXPECT_EQ(screen(), before_);
  EXPECT_EQ(pc::machine().mouse.hide_counter(), hidden);
  char out[32] = "keep";
  EXPECT_EQ(input_box("T", out), 0);
  EXPECT_STREQ(out, "keep");
}

TEST_F(MessageBoxTest, InputBoxGivesTheTextOnlyAfterOk) {
  const struct {
    const char* keys;
    std::int16_t result;
    const char* out;
  } cases[] = {
      {"text abc\nkey enter", 1, "abc"},
      {"key enter", 1, ""},
      {"text abc\nkey esc", 0, "keep"},
      {"text abc\nkey alt-c", 0, "keep"},
      // 40 letters: the field takes 31, the most the caller's 32 bytes hold.
      {"text abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN\nkey enter", 1, "abcdefghijklmnopqrstuvwxyzABCDE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // The caller's 32 bytes, and one after them that is not the caller's.
    char buffer[33] = "keep";
    buffer[32] = 'Z';
    script(std::string(c.keys) + "\n");
    EXPECT_EQ(input_box("T", buffer), c.result);
    EXPECT_STREQ(buffer, c.out);
    EXPECT_EQ(buffer[32], 'Z');
    EXPECT_EQ(screen(), before_);
  }
}

}  // namespace
}  // namespace tki_test
