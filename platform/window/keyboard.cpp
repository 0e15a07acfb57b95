/*
 * Turns presses and releases of physical keys into BIOS key codes and the shift flags byte.
 * KeyboardState keeps which modifiers are down, the lock and insert states and a number being
 * typed with Alt; key_down takes a snapshot of them with mods and has bios_key_code look the key
 * up. The lookup itself keeps no state: letters and function keys are computed, the keypad and the
 * other keys come from tables. Each call reports a code to queue, if there is one, and whether the
 * flags byte changed, by comparing flags before and after.
 */
#include "platform/window/keyboard.h"

namespace pc::window {

namespace {

// Zero could not mark an empty entry, because Ctrl+Pause has the real code 0000h.
constexpr std::uint16_t kNone = 0xFFFF;  // no BIOS key gives FFFFh

// A key whose codes do not depend on the lock states.
struct Row {
  std::uint16_t usage;
  std::uint16_t normal, shift, ctrl, alt;
};

// Searched by usage, so the order of the rows does not matter. The columns are normal, Shift, Ctrl
// and Alt, and kNone marks a combination that gives nothing.
constexpr Row kRows[] = {
    {usb::kEscape, 0x011B, 0x011B, 0x011B, 0x0100},
    {usb::k1 + 0, 0x0231, 0x0221, kNone, 0x7800},
    {usb::k1 + 1, 0x0332, 0x0340, 0x0300, 0x7900},
    {usb::k1 + 2, 0x0433, 0x0423, kNone, 0x7A00},
    {usb::k1 + 3, 0x0534, 0x0524, kNone, 0x7B00},
    {usb::k1 + 4, 0x0635, 0x0625, kNone, 0x7C00},
    {usb::k1 + 5, 0x0736, 0x075E, 0x071E, 0x7D00},
    {usb::k1 + 6, 0x0837, 0x0826, kNone, 0x7E00},
    {usb::k1 + 7, 0x0938, 0x092A, kNone, 0x7F00},
    {usb::k1 + 8, 0x0A39, 0x0A28, kNone, 0x8000},
    {usb::k0, 0x0B30, 0x0B29, kNone, 0x8100},
    {usb::kEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {usb::kBackspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {usb::kTab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {usb::kSpace, 0x3920, 0x3920, 0x3920, 0x3920},
    {usb::kMinus, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {usb::kEquals, 0x0D3D, 0x0D2B, kNone, 0x8300},
    {usb::kLeftBracket, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {usb::kRightBracket, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {usb::kBackslash, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {usb::kNonUsHash, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},  // the same key on ISO boards
    {usb::kSemicolon, 0x273B, 0x273A, kNone, 0x2700},
    {usb::kApostrophe, 0x2827, 0x2822, kNone, 0x2800},
    {usb::kGrave, 0x2960, 0x297E, kNone, 0x2900},
    {usb::kComma, 0x332C, 0x333C, kNone, 0x3300},
    {usb::kPeriod, 0x342E, 0x343E, kNone, 0x3400},
    {usb::kSlash, 0x352F, 0x353F, kNone, 0x3500},
    {usb::kNonUsBackslash, 0x565C, 0x567C, kNone, kNone},
    {usb::kKpDivide, 0x352F, 0x352F, 0x9500, 0xA400},
    {usb::kKpMultiply, 0x372A, 0x372A, 0x9600, 0x3700},
    {usb::kKpMinus, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {usb::kKpPlus, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {usb::kKpEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    // The grey keys between the main block and the keypad.
    {usb::kInsert, 0x5200, 0x5200, 0x9200, 0xA200},
    {usb::kHome, 0x4700, 0x4700, 0x7700, 0x9700},
    {usb::kPageUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {usb::kDelete, 0x5300, 0x5300, 0x9300, 0xA300},
    {usb::kEnd, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {usb::kPageDown, 0x5100, 0x5100, 0x7600, 0xA100},
    {usb::kRight, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {usb::kLeft, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {usb::kDown, 0x5000, 0x5000, 0x9100, 0xA000},
    {usb::kUp, 0x4800, 0x4800, 0x8D00, 0x9800},
    // Ctrl+PrtSc and Ctrl+Break (Ctrl+Pause) are the only codes of these two.
    {usb::kPrintScreen, kNone, kNone, 0x7200, kNone},
    {usb::kPause, kNone, kNone, 0x0000, kNone},
};

// The keypad's digit keys, in usage order 1-9, 0, then the point: the code
// as a cursor key (Num Lock off), as a digit, and with Ctrl. With Alt they
// type a character by its number (KeyboardState).
struct KeypadRow {
  std::uint16_t cursor, digit, ctrl;
};
// Indexed by usage minus kKp1, so the order must follow the usages: keypad 0 is 62h - 59h = 9, the
// row with 5230h as its digit. The 5 has no cursor code and gives nothing with Num Lock off.
constexpr KeypadRow kKeypad[11] = {
    {0x4F00, 0x4F31, 0x7500}, {0x5000, 0x5032, 0x9100}, {0x5100, 0x5133, 0x7600},
    {0x4B00, 0x4B34, 0x7300}, {kNone, 0x4C35, 0x8F00},  {0x4D00, 0x4D36, 0x7400},
    {0x4700, 0x4737, 0x7700}, {0x4800, 0x4838, 0x8D00}, {0x4900, 0x4939, 0x8400},
    {0x5200, 0x5230, 0x9200}, {0x5300, 0x532E, 0x9300},
};

// Scan codes of the letters A-Z.
constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Turns the table's marker into an empty result; a code of 0 stays a real key.
std::optional<std::uint16_t> some(std::uint16_t code) {
  if (code == kNone) return std::nullopt;
  return code;
}

// The scan code goes into the high byte and the character into the low one: 1Eh and 'a' (61h) give
// 1E61h.
std::uint16_t code(unsigned scan, unsigned ch) { return static_cast<std::uint16_t>(scan << 8 | ch); }

// The keypad digit a keypad key stands for, or -1.
int keypad_digit(std::uint16_t usage) {
  // The usage of 0 follows that of 9, so it cannot share the subtraction: 59h gives 1, 61h gives
  // 9, and 62h is tested by itself.
  if (usage >= usb::kKp1 && usage < usb::kKp0) return usage - usb::kKp1 + 1;
  if (usage == usb::kKp0) return 0;
  return -1;
}

}  // namespace

// Tries the letters, the function keys and the keypad by usage range before it searches kRows. In
// each group Alt is tested first, then Ctrl, so with several modifiers down just one of them picks
// the code.
std::optional<std::uint16_t> bios_key_code(std::uint16_t usage, const KeyMods& mods) {
  if (usage >= usb::kA && usage <= usb::kZ) {
    const int i = usage - usb::kA;
    const unsigned scan = kLetterScan[i];
    if (mods.alt) return code(scan, 0);
    // Ctrl with a letter gives its place in the alphabet: C is i = 2, so the character is 3 and
    // the code 2E03h.
    if (mods.ctrl) return code(scan, static_cast<unsigned>(i + 1));
    // Shift and Caps Lock cancel each other: with both on, the letter is small again.
    const bool upper = mods.shift != mods.caps_lock;
    return code(scan, static_cast<unsigned>((upper ? 'A' : 'a') + i));
  }
  if (usage >= usb::kF1 && usage <= usb::kF12) {
    const int k = usage - usb::kF1;
    const bool low = k < 10;  // F1-F10 and F11-F12 lie in different ranges
    const int step = low ? k : k - 10;
    // Each modifier has its own run of scan codes, with character 0. Ctrl+F5 has step 4, so 5Eh +
    // 4 gives 6200h; Shift+F12 has step 1, so 87h + 1 gives 8800h.
    const unsigned base = mods.alt    ? (low ? 0x68 : 0x8B)
                          : mods.ctrl ? (low ? 0x5E : 0x89)
                          : mods.shift ? (low ? 0x54 : 0x87)
                                       : (low ? 0x3B : 0x85);
    return code(base + static_cast<unsigned>(step), 0);
  }
  if (usage >= usb::kKp1 && usage <= usb::kKpPeriod) {
    const KeypadRow& row = kKeypad[usage - usb::kKp1];
    if (mods.alt) return std::nullopt;  // digits compose a character; the point has none
    if (mods.ctrl) return some(row.ctrl);
    // Shift reverses Num Lock: either one alone gives the digit, both or neither the cursor code.
    return some(mods.num_lock != mods.shift ? row.digit : row.cursor);
  }
  for (const Row& row : kRows) {
    if (row.usage != usage) continue;
    // An empty entry ends the search with nothing; it does not fall back to another column.
    if (mods.alt) return some(row.alt);
    if (mods.ctrl) return some(row.ctrl);
    if (mods.shift) return some(row.shift);
    return some(row.normal);
  }
  return std::nullopt;
}

KeyMods KeyboardState::mods() const {
  KeyMods m;
  m.shift = left_shift_ || right_shift_;
  m.ctrl = left_ctrl_ || right_ctrl_;
  m.alt = left_alt_ || right_alt_;
  m.caps_lock = caps_;
  m.num_lock = num_;
  return m;
}

// Left and right Ctrl share one bit, and so do the two Alt keys, so letting go of one while the
// other is held leaves the byte as it was. The Shift keys have a bit each.
std::uint8_t KeyboardState::flags() const {
  std::uint8_t f = 0;
  if (right_shift_) f |= flags::kRightShift;
  if (left_shift_) f |= flags::kLeftShift;
  if (left_ctrl_ || right_ctrl_) f |= flags::kCtrl;
  if (left_alt_ || right_alt_) f |= flags::kAlt;
  if (scroll_) f |= flags::kScrollLock;
  if (num_) f |= flags::kNumLock;
  if (caps_) f |= flags::kCapsLock;
  if (insert_) f |= flags::kInsert;
  return f;
}

// Modifiers and locks only change state and return without a key. A keypad digit with Alt goes
// into the composed number, and any other key goes to bios_key_code with the current modifiers.
KeyboardState::Result KeyboardState::key_down(std::uint16_t usage, bool repeat) {
  const std::uint8_t before = flags();
  Result r;
  auto modifier = [&](bool& down) {
    down = true;
    r.flags_changed = flags() != before;
    return r;
  };
  auto toggle = [&](bool& lock) {
    // A held lock key repeats; without this test the lock would flip with every repeat.
    if (!repeat) lock = !lock;
    r.flags_changed = flags() != before;
    return r;
  };
  switch (usage) {
    case usb::kLeftShift: return modifier(left_shift_);
    case usb::kRightShift: return modifier(right_shift_);
    case usb::kLeftCtrl: return modifier(left_ctrl_);
    case usb::kRightCtrl: return modifier(right_ctrl_);
    case usb::kLeftAlt: return modifier(left_alt_);
    case usb::kRightAlt: return modifier(right_alt_);
    case usb::kCapsLock: return toggle(caps_);
    case usb::kNumLock: return toggle(num_);
    case usb::kScrollLock: return toggle(scroll_);
    default: break;
  }
  const KeyMods m = mods();
  const int digit = keypad_digit(usage);
  if (m.alt && digit >= 0) {
    if (!repeat) {
      composing_ = true;
      // Keeps the number modulo 256 as it grows, so it cannot overflow: 3, 0, 0 goes 3, 30, 300
      // and ends as 44.
      composed_ = (composed_ * 10 + static_cast<unsigned>(digit)) % 256;
    }
    return r;
  }
  r.key = bios_key_code(usage, m);
  // Only a key that gives a code does so; the keypad point, which has none with Alt, leaves the
  // number standing.
  if (r.key && m.alt) {  // another key with Alt ends the number
    composing_ = false;
    composed_ = 0;
  }
  // The Ins key, grey or on the keypad, flips the insert state when it goes
  // down (not as it repeats).
  if (r.key == 0x5200 && !repeat) {
    // The test goes by code, so keypad 0 typed as a digit (5230h) and Ctrl+Ins (9200h) do not flip
    // the state. The key code itself is still returned, on repeats too.
    insert_ = !insert_;
    r.flags_changed = true;
  }
  return r;
}

// Only the release of a modifier matters; other keys return an empty result, since they acted when
// they went down.
KeyboardState::Result KeyboardState::key_up(std::uint16_t usage) {
  const std::uint8_t before = flags();
  Result r;
  switch (usage) {
    case usb::kLeftShift: left_shift_ = false; break;
    case usb::kRightShift: right_shift_ = false; break;
    case usb::kLeftCtrl: left_ctrl_ = false; break;
    case usb::kRightCtrl: right_ctrl_ = false; break;
    case usb::kLeftAlt: left_alt_ = false; break;
    case usb::kRightAlt: right_alt_ = false; break;
    default: return r;
  }
  r.flags_changed = flags() != before;
  // With both Alt keys down the number waits until the second is let go. It is cleared even when
  // it types nothing, so the next one starts at 0.
  if (!left_alt_ && !right_alt_ && composing_) {
    // A number of 0 (or none) types nothing, as on the PC.
    if (composed_ != 0) r.key = static_cast<std::uint16_t>(composed_);
    composing_ = false;
    composed_ = 0;
  }
  return r;
}

// Sets the locks outright instead of flipping them; the modifiers, the insert state and a number
// being typed stay.
bool KeyboardState::set_locks(bool caps, bool num, bool scroll) {
  const std::uint8_t before = flags();
  caps_ = caps;
  num_ = num;
  scroll_ = scroll;
  return flags() != before;
}

// Drops a half-typed Alt number without typing it, unlike key_up. The locks and the insert state
// are kept.
bool KeyboardState::release_all() {
  const std::uint8_t before = flags();
  left_shift_ = right_shift_ = left_ctrl_ = right_ctrl_ = left_alt_ = right_alt_ = false;
  composing_ = false;
  composed_ = 0;
  return flags() != before;
}

}  // namespace pc::window
