// The window's keyboard: physical keys with their modifiers to BIOS key codes,
// and the shift flags the keyboard keeps. No display is needed.
#include <gtest/gtest.h>

#include <optional>

#include "platform/input/script.h"
#include "platform/window/keyboard.h"

namespace pc::window {
namespace {

// The braces fill KeyMods by position: shift, ctrl, alt, caps lock, num lock. A reordering of its
// fields would still compile, since all five are bool, and would silently change what these
// constants mean.
constexpr KeyMods kNone{};
constexpr KeyMods kShift{true, false, false, false, false};
constexpr KeyMods kCtrl{false, true, false, false, false};
constexpr KeyMods kAlt{false, false, true, false, false};
constexpr KeyMods kCtrlAlt{false, true, true, false, false};
constexpr KeyMods kCaps{false, false, false, true, false};
constexpr KeyMods kShiftCaps{true, false, false, true, false};
constexpr KeyMods kNum{false, false, false, false, true};
constexpr KeyMods kShiftNum{true, false, false, false, true};

// Counts from F1, so kF(12) is kF1 + 11. It holds for 1 to 12 only: F13 does not follow F12 in the
// USB usage table, which is why the cases below name usb::kF13 directly.
constexpr std::uint16_t kF(int n) { return static_cast<std::uint16_t>(usb::kF1 + n - 1); }
// USB orders the digit row 1 to 9 and then 0, so 0 needs its own branch. Without it, kDigit(0)
// would give the usage just below 1, which is the letter Z.
constexpr std::uint16_t kDigit(int n) { return n == 0 ? usb::k0 : static_cast<std::uint16_t>(usb::k1 + n - 1); }
// The keypad is ordered like the digit row, with 0 after 9. The formula alone would turn kKp(0)
// into the keypad's Enter.
constexpr std::uint16_t kKp(int n) { return n == 0 ? usb::kKp0 : static_cast<std::uint16_t>(usb::kKp1 + n - 1); }
// Takes lower-case letters only, as the offset is counted from 'a': 'c' gives kA + 2. Capitals are
// made with the modifiers, not with another usage.
constexpr std::uint16_t kLetter(char c) { return static_cast<std::uint16_t>(usb::kA + (c - 'a')); }

// Calls the translation directly with the modifiers spelled out, so no state passes between rows
// and their order is free. Rows that pair modifiers fix which one wins: Shift undoes Caps Lock for
// a letter, Caps Lock leaves digits alone, and Ctrl with Alt gives the Alt code.
TEST(WindowKeyboard, KeysWithModifiersGiveTheirBiosCodes) {
  struct Case {
    std::uint16_t usage;
    KeyMods mods;
    // The high byte is the scan code and the low byte the character: 0x1E61 is scan code 1Eh with
    // 'a' (61h), and Alt+X leaves the low byte 0 in 0x2D00. An empty value means no key at all,
    // which is not the same as 0x0000, the code Ctrl+Break gives.
    std::optional<std::uint16_t> code;
    const char* script;  // the same key in the input script, when it has a name there
  } cases[] = {
      {kLetter('a'), kNone, 0x1E61, "a"},
      {kLetter('a'), kShift, 0x1E41, "A"},
      {kLetter('a'), kCaps, 0x1E41, nullptr},
      {kLetter('a'), kShiftCaps, 0x1E61, nullptr},
      {kLetter('c'), kCtrl, 0x2E03, "ctrl-c"},
      {kLetter('z'), kCtrl, 0x2C1A, "ctrl-z"},
      {kLetter('x'), kAlt, 0x2D00, "alt-x"},
      {kLetter('x'), kCtrlAlt, 0x2D00, nullptr},
      {kDigit(1), kNone, 0x0231, "1"},
      {kDigit(1), kShift, 0x0221, "!"},
      {kDigit(1), kCaps, 0x0231, nullptr},
      {kDigit(1), kCtrl, std::nullopt, nullptr},
      {kDigit(2), kShift, 0x0340, "@"},
      {kDigit(2), kCtrl, 0x0300, nullptr},
      {kDigit(6), kCtrl, 0x071E, nullptr},
      {kDigit(0), kAlt, 0x8100, "alt-0"},
      {kDigit(9), kAlt, 0x8000, "alt-9"},
      {usb::kEquals, kNone, 0x0D3D, "="},
      {usb::kEquals, kShift, 0x0D2B, "+"},
      {usb::kEquals, kAlt, 0x8300, "alt-="},
      {usb::kEquals, kCtrl, std::nullopt, nullptr},
      {usb::kMinus, kNone, 0x0C2D, "-"},
      {usb::kMinus, kShift, 0x0C5F, "_"},
      {usb::kMinus, kAlt, 0x8200, "alt--"},
      {usb::kSlash, kNone, 0x352F, "/"},
      {usb::kSlash, kShift, 0x353F, "?"},
      {usb::kBackslash, kNone, 0x2B5C, "\\"},
      {usb::kBackslash, kShift, 0x2B7C, "|"},
      {usb::kSemicolon, kShift, 0x273A, ":"},
      {usb::kApostrophe, kShift, 0x2822, "\""},
      {usb::kGrave, kShift, 0x297E, "~"},
      {usb::kComma, kShift, 0x333C, "<"},
      {usb::kRightBracket, kNone, 0x1B5D, "]"},
      {usb::kSpace, kNone, 0x3920, "space"},
      {usb::kSpace, kCtrl, 0x3920, nullptr},
      {usb::kEnter, kNone, 0x1C0D, "enter"},
      {usb::kEnter, kCtrl, 0x1C0A, "ctrl-enter"},
      {usb::kKpEnter, kNone, 0x1C0D, "enter"},
      {usb::kEscape, kNone, 0x011B, "esc"},
      {usb::kTab, kNone, 0x0F09, "tab"},
      {usb::kTab, kShift, 0x0F00, "shift-tab"},
      {usb::kBackspace, kNone, 0x0E08, "backspace"},
      {usb::kBackspace, kAlt, 0x0E00, "alt-backspace"},
      {usb::kDelete, kNone, 0x5300, "del"},
      {usb::kInsert, kNone, 0x5200, "ins"},
      {usb::kHome, kNone, 0x4700, "home"},
      {usb::kHome, kCtrl, 0x7700, "ctrl-home"},
      {usb::kEnd, kShift, 0x4F00, "end"},
      {usb::kEnd, kCtrl, 0x7500, "ctrl-end"},
      {usb::kUp, kNone, 0x4800, "up"},
      {usb::kDown, kNum, 0x5000, "down"},
      {usb::kLeft, kCtrl, 0x7300, "ctrl-left"},
      {usb::kRight, kCtrl, 0x7400, "ctrl-right"},
      {usb::kPageUp, kNone, 0x4900, "pgup"},
      {usb::kPageUp, kCtrl, 0x8400, "ctrl-pgup"},
      {usb::kPageDown, kNone, 0x5100, "pgdn"},
      {usb::kPageDown, kCtrl, 0x7600, "ctrl-pgdn"},
      {kF(1), kNone, 0x3B00, "f1"},
      {kF(10), kNone, 0x4400, "f10"},
      {kF(11), kNone, 0x8500, "f11"},
      {kF(12), kShift, 0x8800, "shift-f12"},
      {kF(5), kCtrl, 0x6200, "ctrl-f5"},
      {kF(2), kAlt, 0x6900, "alt-f2"},
      {kF(12), kAlt, 0x8C00, "alt-f12"},
      // The keypad: Num Lock, reversed by Shift, makes digits of it.
      {kKp(7), kNum, 0x4737, nullptr},
      {kKp(7), kShiftNum, 0x4700, "home"},
      {kKp(7), kShift, 0x4737, nullptr},
      {kKp(8), kNone, 0x4800, "up"},
      {kKp(0), kNum, 0x5230, nullptr},
      {kKp(0), kNone, 0x5200, "ins"},
      {usb::kKpPeriod, kNone, 0x5300, "del"},
      {usb::kKpPeriod, kNum, 0x532E, nullptr},
      {kKp(5), kNone, std::nullopt, nullptr},
      {kKp(5), kNum, 0x4C35, nullptr},
      {kKp(3), kAlt, std::nullopt, nullptr},
      {usb::kKpDivide, kNone, 0x352F, "/"},
      {usb::kKpMinus, kNone, 0x4A2D, nullptr},
      {usb::kNonUsBackslash, kShift, 0x567C, nullptr},
      // Ctrl+Break, Ctrl+PrtSc; keys and combinations the BIOS has no code for.
      {usb::kPause, kCtrl, 0x0000, "ctrl-break"},
      {usb::kPause, kNone, std::nullopt, nullptr},
      {usb::kPrintScreen, kCtrl, 0x7200, nullptr},
      {usb::kPrintScreen, kNone, std::nullopt, nullptr},
      {usb::kLeftGui, kNone, std::nullopt, nullptr},
      {usb::kApplication, kNone, std::nullopt, nullptr},
      {usb::kF13, kNone, std::nullopt, nullptr},
      {usb::kCapsLock, kNone, std::nullopt, nullptr},
      {usb::kLeftShift, kShift, std::nullopt, nullptr},
      {0x00, kNone, std::nullopt, nullptr},
      {0xFF, kNone, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bios_key_code(c.usage, c.mods), c.code)
        << "usage " << std::hex << c.usage << " shift " << c.mods.shift << " ctrl " << c.mods.ctrl
        << " alt " << c.mods.alt << " caps " << c.mods.caps_lock << " num " << c.mods.num_lock;
    // Holds the input script to the same expected code, so a scripted key and a pressed one cannot
    // drift apart. Several rows may share a name, as the main Enter and the keypad's Enter do.
    // Rows with a null name have nothing to look up.
    if (c.script) {
      EXPECT_EQ(key_code(c.script), c.code) << "script key " << c.script;
    }
  }
}

// One KeyboardState runs through all the steps, so each row starts from the flags the row before
// it left. A row added or removed in the middle can change what the later ones should expect.
TEST(WindowKeyboard, ShiftFlagsFollowTheModifierKeys) {
  KeyboardState kb;
  struct Step {
    bool down;
    std::uint16_t usage;
    // The whole flag byte after the step, not just the bit this key touches: with both Shifts down
    // it holds both bits.
    std::uint8_t flags;
    // True only if the flag byte differs from before. The second Ctrl going down gives false,
    // because the shared bit is already set.
    bool changed;
    std::optional<std::uint16_t> key;
  } steps[] = {
      // A bare right-Shift tap, then right Shift held while a key is typed.
      {true, usb::kRightShift, flags::kRightShift, true, std::nullopt},
      {false, usb::kRightShift, 0, true, std::nullopt},
      {true, usb::kRightShift, flags::kRightShift, true, std::nullopt},
      {true, kLetter('q'), flags::kRightShift, false, 0x1051},
      {true, usb::kLeftShift, flags::kRightShift | flags::kLeftShift, true, std::nullopt},
      {false, usb::kRightShift, flags::kLeftShift, true, std::nullopt},
      {false, usb::kLeftShift, 0, true, std::nullopt},
      // Either Ctrl sets the one Ctrl bit until both are up.
      {true, usb::kLeftCtrl, flags::kCtrl, true, std::nullopt},
      {true, usb::kRightCtrl, flags::kCtrl, false, std::nullopt},
      {false, usb::kLeftCtrl, flags::kCtrl, false, std::nullopt},
      {true, kLetter('a'), flags::kCtrl, false, 0x1E01},
      {false, usb::kRightCtrl, 0, true, std::nullopt},
      // Caps Lock flips when pressed, not as it repeats or goes up.
      {true, usb::kCapsLock, flags::kCapsLock, true, std::nullopt},
      {false, usb::kCapsLock, flags::kCapsLock, false, std::nullopt},
      {true, kLetter('b'), flags::kCapsLock, false, 0x3042},
      {true, usb::kCapsLock, 0, true, std::nullopt},
      // Ins flips the insert state and still types its key.
      {true, usb::kInsert, flags::kInsert, true, 0x5200},
      {true, usb::kInsert, 0, true, 0x5200},
      // Keys the BIOS has no code for give nothing and change nothing.
      {true, usb::kLeftGui, 0, false, std::nullopt},
      {false, kLetter('b'), 0, false, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    // The false marks a fresh press rather than a repeat. Insert goes down twice in the table with
    // no release between, and must flip both times.
    KeyboardState::Result r = s.down ? kb.key_down(s.usage, false) : kb.key_up(s.usage);
    EXPECT_EQ(kb.flags(), s.flags) << "step " << i;
    EXPECT_EQ(r.flags_changed, s.changed) << "step " << i;
    EXPECT_EQ(r.key, s.key) << "step " << i;
  }
}

// The second argument of key_down tells a repeat from a fresh press. A repeat must still produce
// the key's code but leave the toggles as they are, or holding Num Lock or Insert would flicker
// its state.
TEST(WindowKeyboard, RepeatsTypeAgainButDoNotFlipLocks) {
  KeyboardState kb;
  EXPECT_TRUE(kb.key_down(usb::kNumLock, false).flags_changed);
  EXPECT_FALSE(kb.key_down(usb::kNumLock, true).flags_changed);
  EXPECT_EQ(kb.flags(), flags::kNumLock);
  // The state applies its own Num Lock flag to the translation: keypad 4 gives 0x4B34, the
  // character '4', where without the lock it would be the left arrow.
  EXPECT_EQ(kb.key_down(kKp(4), false).key, std::optional<std::uint16_t>(0x4B34));
  EXPECT_EQ(kb.key_down(kKp(4), true).key, std::optional<std::uint16_t>(0x4B34));
  kb.key_down(usb::kInsert, false);
  EXPECT_EQ(kb.key_down(usb::kInsert, true).key, std::optional<std::uint16_t>(0x5200));
  // Insert was pressed once and repeated once. Had the repeat flipped it as well, its bit would be
  // clear here.
  EXPECT_EQ(kb.flags(), flags::kNumLock | flags::kInsert);
}

// Digits typed on the keypad under Alt build a decimal number in the state, and letting go of Alt
// delivers it as a key with scan code 0. 165 becomes 0x00A5, and 300 becomes 300 - 256 = 44, or
// 0x002C. A number of 0, or no digits, types nothing.
TEST(WindowKeyboard, AltWithKeypadDigitsTypesTheCharacterOfThatNumber) {
  struct Case {
    std::vector<int> digits;
    std::optional<std::uint16_t> key;
  } cases[] = {
      {{1, 6, 5}, 0x00A5},
      {{6, 5}, 0x0041},
      {{3, 0, 0}, 0x002C},  // modulo 256
      {{0}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new state for each case keeps one number's digits out of the next.
    KeyboardState kb;
    kb.key_down(usb::kLeftAlt, false);
    for (int d : c.digits) {
      KeyboardState::Result r = kb.key_down(kKp(d), false);
      // The digits stay silent while Alt is held; the character comes only with Alt's release.
      EXPECT_EQ(r.key, std::nullopt);
      kb.key_up(kKp(d));
    }
    KeyboardState::Result up = kb.key_up(usb::kLeftAlt);
    EXPECT_EQ(up.key, c.key) << c.digits.size() << " digits";
    // The flags change even when no character results, since the Alt bit is cleared either way.
    EXPECT_TRUE(up.flags_changed);
    EXPECT_EQ(kb.flags(), 0);
  }

  // Another key with Alt abandons the number.
  KeyboardState kb;
  // This half uses the right Alt, while the cases above use the left one.
  kb.key_down(usb::kRightAlt, false);
  kb.key_down(kKp(6), false);
  // The letter gives its normal Alt code, and it also drops the pending 6, so the release below
  // types nothing instead of 0x0006.
  EXPECT_EQ(kb.key_down(kLetter('f'), false).key, std::optional<std::uint16_t>(0x2100));
  EXPECT_EQ(kb.key_up(usb::kRightAlt).key, std::nullopt);
}

TEST(WindowKeyboard, LosingTheKeyboardLetsGoOfModifiersAndKeepsLocks) {
  KeyboardState kb;
  EXPECT_TRUE(kb.set_locks(true, true, false));
  // Setting the locks to what they already are reports no change.
  EXPECT_FALSE(kb.set_locks(true, true, false));
  kb.key_down(usb::kRightShift, false);
  kb.key_down(usb::kLeftAlt, false);
  kb.key_down(kKp(6), false);
  // Reports a change because the Shift and Alt bits go, while the two locks survive. The second
  // call below finds no modifier held and returns false.
  EXPECT_TRUE(kb.release_all());
  EXPECT_EQ(kb.flags(), flags::kCapsLock | flags::kNumLock);
  EXPECT_FALSE(kb.release_all());
  // The half-typed number is gone with Alt.
  EXPECT_EQ(kb.key_up(usb::kLeftAlt).key, std::nullopt);
}

}  // namespace
}  // namespace pc::window
