/*
 * Checks how key names, typed characters and script lines turn into simulated keys, mouse items
 * and screen shots. The key tables are checked by direct calls. The other tests hand a whole
 * script to the machine's input and then play the program, because items come out as it polls.
 * Mouse items and shots go to sinks set on the input, and a shot goes to the transcript when there
 * is no sink. A poll that only looks leaves the key in place, so what may follow depends on when
 * the key is really read.
 */
#include <vector>

#include "tests/platform/bios_fixture.h"

namespace pc::bios_test {
namespace {

using InputScript = FreshMachine;

// The high byte is the scan code and the low byte the character: "a" is 0x1E61, and alt-a keeps
// 0x1E with a zero character. Names of several letters match in either case, while a single
// character is taken as it stands, so "A" gives 0x1E41.
TEST(KeyNames, StandardCodesOfAUsKeyboard) {
  struct Case {
    const char* name;
    std::uint16_t code;
  } cases[] = {
      {"enter", 0x1C0D},      {"ENTER", 0x1C0D},     {"esc", 0x011B},       {"tab", 0x0F09},
      {"backspace", 0x0E08},  {"space", 0x3920},     {"up", 0x4800},        {"down", 0x5000},
      {"left", 0x4B00},       {"right", 0x4D00},     {"home", 0x4700},      {"end", 0x4F00},
      {"pgup", 0x4900},       {"pgdn", 0x5100},      {"ins", 0x5200},       {"del", 0x5300},
      {"f1", 0x3B00},         {"f10", 0x4400},       {"f11", 0x8500},       {"f12", 0x8600},
      {"shift-f1", 0x5400},   {"shift-f12", 0x8800}, {"ctrl-f5", 0x6200},   {"alt-f2", 0x6900},
      {"alt-f10", 0x7100},    {"alt-f11", 0x8B00},   {"shift-tab", 0x0F00}, {"alt-a", 0x1E00},
      {"alt-o", 0x1800},      {"alt-c", 0x2E00},     {"alt-z", 0x2C00},     {"alt-1", 0x7800},
      {"alt-0", 0x8100},      {"ctrl-a", 0x1E01},    {"ctrl-c", 0x2E03},    {"ctrl-z", 0x2C1A},
      {"ctrl-break", 0x0000}, {"a", 0x1E61},         {"A", 0x1E41},         {"?", 0x353F},
      {"1", 0x0231},          {"!", 0x0221},         {"_", 0x0C5F},         {"#", 0x0423},
      {"~", 0x297E},          {"0x6900", 0x6900},    {"0X1c0d", 0x1C0D},    {"0x5F", 0x005F},
  };
  for (const Case& c : cases)
    EXPECT_EQ(key_code(c.name), std::optional<std::uint16_t>(c.code)) << c.name;

  // A bad name must give nullopt rather than 0, because 0x0000 is a real result, that of
  // ctrl-break. A leading zero (f01), hex without digits and hex wider than 16 bits are refused
  // too.
  for (const char* bad :
       {"", " ", "f0", "f13", "f01", "alt-", "ctrl-1", "0x", "0x12345", "0xZZ", "enterx", "\x80"})
    EXPECT_EQ(key_code(bad), std::nullopt) << "'" << bad << "'";
}

// A control character gives the key that types it, so 3 comes out as ctrl-c, 0x2E03. 0xB0 has no
// key and gets scan code zero: 0x00B0.
TEST(KeyNames, CharactersAsTyped) {
  struct Case {
    unsigned char c;
    std::uint16_t code;
  } cases[] = {{'\r', 0x1C0D}, {'\b', 0x0E08}, {'\t', 0x0F09}, {27, 0x011B},
               {' ', 0x3920},  {'m', 0x326D},  {'M', 0x324D},  {'0', 0x0B30},
               {'/', 0x352F},  {3, 0x2E03},    {0xB0, 0x00B0}};
  for (const Case& c : cases) EXPECT_EQ(key_code_of_char(c.c), c.code) << int(c.c);
}

// Blank lines and comments count towards the line number, as the wobble case shows. The hold state
// of rshift is followed from line to line, so only the second release of its case is refused.
TEST_F(InputScript, MalformedLinesNameTheirLine) {
  struct Case {
    std::string script;
    std::string error;
  } cases[] = {
      {"key enter\nkey foo\n", "line 2: unknown key name 'foo'"},
      {"\n# comment\n  wobble 1\n", "line 3: unknown item 'wobble'"},
      {"key\n", "line 1: 'key' needs more words"},
      {"move 10\n", "line 1: 'move' needs more words"},
      {"move 1 2 3\n", "line 1: too many words for 'move'"},
      {"mickey 1 x\n", "line 1: bad number 'x'"},
      {"wait -5\n", "line 1: bad number of milliseconds '-5'"},
      {"tap lshift\n", "line 1: 'tap' takes 'rshift'"},
      {"hold rshift\nrelease rshift\nrelease rshift\n",
       "line 3: release rshift without hold rshift"},
      {"press thumb\n", "line 1: unknown mouse button 'thumb'"},
      {"click left 5\n", "line 1: click takes X and Y together"},
      {"drag 1 2 3 4 up\n", "line 1: unknown mouse button 'up'"},
      {"shot picture.bmp\n", "line 1: shot takes a file name ending in .png, not 'picture.bmp'"},
      {"shot ../x.png\n", "line 1: shot takes a file name ending in .png, not '../x.png'"},
      {"text \"abc\n", "line 1: text without its closing quote"},
      {"text \"a\" b\n", "line 1: text goes on after its closing quote"},
      {"text\n", "line 1: text with nothing to type"},
      {"text \xC3\n", "line 1: text is not UTF-8"},
      {std::string("text ") + reinterpret_cast<const char*>(u8"\u20AC") + "\n",
       std::string("line 1: '") + reinterpret_cast<const char*>(u8"\u20AC") +
           "' is not a GB2312 character"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(machine().input.parse(c.script, error)) << c.script;
    EXPECT_EQ(error, c.error);
    // The first case has a good line before the bad one, so a parser that queued as it went would
    // fail here: a script is taken whole or not at all.
    EXPECT_TRUE(machine().input.spent()) << "nothing is queued: " << c.script;
  }
}

TEST_F(InputScript, QuotedTextEscapesAndCrLfLines) {
  script("# typed\r\n\r\nTEXT \"a\\\"b\\\\c\\n\"\r\ntext  x y  \r\nKey Enter\r\n");
  std::vector<std::uint32_t> keys;
  // 0xFFFFFFFF says that no key came; it is wider than a 16-bit code, so no key can be mistaken
  // for it.
  for (std::uint32_t k; (k = next_key(1000)) != 0xFFFFFFFF;) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{0x1E61, 0x2822, 0x3062, 0x2B5C, 0x2E63, 0x1C0D,
                                              0x2D78, 0x3920, 0x1579, 0x1C0D}));
}

// Mouse items reach the mouse sink with their words; a multi-step item is
// called again with its phase until it is done.
TEST_F(InputScript, MouseItemsReachTheSinkInOrder) {
  script(
      "move 10 20\nmickey -8 16\npress\nrelease right\nclick middle\nclick right 5 6\n"
      "drag 1 2 3 4 right\n");
  std::vector<std::string> seen;
  // The sink returns true when it is done with an item. Only a drag raises phase here, and it
  // returns false at phases 0 and 1, so it is called three times.
  machine().input.set_mouse_sink([&](const ScriptItem& it, int& phase) {
    std::string s = std::to_string(static_cast<int>(it.kind)) + ":" + std::to_string(it.button);
    for (int v : {it.x, it.y, it.x2, it.y2, it.dx, it.dy}) s += " " + std::to_string(v);
    if (it.has_pos) s += " at";
    s += " #" + std::to_string(phase);
    seen.push_back(s);
    return it.kind != ScriptItem::Kind::Drag || ++phase == 3;
  });
  for (int i = 0; i < 20; ++i) bioskey(1);
  using K = ScriptItem::Kind;
  auto k = [](K kind) { return std::to_string(static_cast<int>(kind)); };
  EXPECT_EQ(seen, (std::vector<std::string>{
                      k(K::Move) + ":0 10 20 0 0 0 0 #0",
                      k(K::Mickey) + ":0 0 0 0 0 -8 16 #0",
                      k(K::Press) + ":0 0 0 0 0 0 0 #0",
                      k(K::Unpress) + ":1 0 0 0 0 0 0 #0",
                      k(K::Click) + ":2 0 0 0 0 0 0 #0",
                      k(K::Click) + ":1 5 6 0 0 0 0 at #0",
                      k(K::Drag) + ":1 1 2 3 4 0 0 #0",
                      k(K::Drag) + ":1 1 2 3 4 0 0 #1",
                      k(K::Drag) + ":1 1 2 3 4 0 0 #2",
                  }));
  EXPECT_TRUE(machine().input.spent());
}

TEST_F(InputScript, WithoutASinkMouseItemsPassBy) {
  script("click 3 4\nmove 1 1\nkey a\n");
  EXPECT_EQ(next_key(10), 0x1E61u);
}

TEST_F(InputScript, AShotIsTakenOnceTheProgramIsBackWaitingForInput) {
  script("key a\nshot first.png\nshot again.png\nkey b\nshot second.png\n");
  std::vector<std::string> shots;
  machine().input.set_shot_sink([&](const std::string& name) { shots.push_back(name); });
  ASSERT_EQ(bioskey(1), 0x1E61);
  // bioskey(1) only looks, so the key stays unread, and even three times the quiet polls must not
  // bring the shot.
  for (int i = 0; i < 3 * Input::kShotQuietPolls; ++i) bioskey(1);
  EXPECT_TRUE(shots.empty()) << "the key is not read yet";
  EXPECT_EQ(bioskey(0), 0x1E61);
  // The program answers the key with a pause, as a check box drawn pressed
  // before it is checked: no shot in the middle of it.
  delay(100);
  delay(100);
  EXPECT_TRUE(shots.empty());
  // Neither the pauses nor one poll short of kShotQuietPolls is enough. The poll that completes
  // the count takes both waiting shots and brings the b.
  for (int i = 1; i < Input::kShotQuietPolls; ++i) EXPECT_EQ(bioskey(1), 0) << i;
  EXPECT_TRUE(shots.empty()) << "a poll or two in the middle of the answer";
  EXPECT_EQ(bioskey(1), 0x3062) << "both shots and the next key at the same poll";
  EXPECT_EQ(shots, (std::vector<std::string>{"first.png", "again.png"}));

  machine().input.set_shot_sink(nullptr);
  // Takes the b that was only looked at so far, since the next shot waits for that.
  bioskey(0);
  for (int i = 0; i < Input::kShotQuietPolls; ++i) bioskey(1);
  EXPECT_EQ(machine().transcript.captured(), std::vector<std::string>{"shot second.png"});
}

}  // namespace
}  // namespace pc::bios_test
