// A person's keyboard as the PC's keyboard interrupt sees it: which BIOS key
// code (scan code * 256 + character, US layout) a key gives with the shift,
// Ctrl, Alt and lock states, and the shift flags byte of 40:17h.
//
// Keys are named by their USB HID usage (keyboard page 07h), the numbering of
// the physical keys that the window program's scan codes use, so the mapping
// goes by where a key sits on the keyboard, as a PC's does, and not by the
// host's layout.
//
// The codes are those int 16h function 00h hands out, with the codes of the
// extended keyboard that this BIOS keeps (F11, F12, Ctrl and Alt with the
// grey keys and the keypad): the grey keys give the same codes as the keypad
// keys with Num Lock off; keypad Enter and / give the codes of Enter and /. A
// key, or a combination, that the BIOS has no code for gives nothing.
#pragma once
#include <cstdint>
#include <optional>

namespace pc::window {

// USB HID usages of the keys the BIOS knows, and the modifiers.
namespace usb {
constexpr std::uint16_t kA = 0x04;  // A-Z follow
constexpr std::uint16_t kZ = 0x1D;
constexpr std::uint16_t k1 = 0x1E;  // 1-9 follow, then 0
constexpr std::uint16_t k0 = 0x27;
constexpr std::uint16_t kEnter = 0x28;
constexpr std::uint16_t kEscape = 0x29;
constexpr std::uint16_t kBackspace = 0x2A;
constexpr std::uint16_t kTab = 0x2B;
constexpr std::uint16_t kSpace = 0x2C;
constexpr std::uint16_t kMinus = 0x2D;
constexpr std::uint16_t kEquals = 0x2E;
constexpr std::uint16_t kLeftBracket = 0x2F;
constexpr std::uint16_t kRightBracket = 0x30;
constexpr std::uint16_t kBackslash = 0x31;
constexpr std::uint16_t kNonUsHash = 0x32;
constexpr std::uint16_t kSemicolon = 0x33;
constexpr std::uint16_t kApostrophe = 0x34;
constexpr std::uint16_t kGrave = 0x35;
constexpr std::uint16_t kComma = 0x36;
constexpr std::uint16_t kPeriod = 0x37;
constexpr std::uint16_t kSlash = 0x38;
constexpr std::uint16_t kCapsLock = 0x39;
constexpr std::uint16_t kF1 = 0x3A;  // F1-F12 follow
constexpr std::uint16_t kF12 = 0x45;
constexpr std::uint16_t kPrintScreen = 0x46;
constexpr std::uint16_t kScrollLock = 0x47;
constexpr std::uint16_t kPause = 0x48;
constexpr std::uint16_t kInsert = 0x49;
constexpr std::uint16_t kHome = 0x4A;
constexpr std::uint16_t kPageUp = 0x4B;
constexpr std::uint16_t kDelete = 0x4C;
constexpr std::uint16_t kEnd = 0x4D;
constexpr std::uint16_t kPageDown = 0x4E;
constexpr std::uint16_t kRight = 0x4F;
constexpr std::uint16_t kLeft = 0x50;
constexpr std::uint16_t kDown = 0x51;
constexpr std::uint16_t kUp = 0x52;
constexpr std::uint16_t kNumLock = 0x53;
constexpr std::uint16_t kKpDivide = 0x54;
constexpr std::uint16_t kKpMultiply = 0x55;
constexpr std::uint16_t kKpMinus = 0x56;
constexpr std::uint16_t kKpPlus = 0x57;
constexpr std::uint16_t kKpEnter = 0x58;
constexpr std::uint16_t kKp1 = 0x59;  // keypad 1-9 follow, then 0 and .
constexpr std::uint16_t kKp0 = 0x62;
constexpr std::uint16_t kKpPeriod = 0x63;
constexpr std::uint16_t kNonUsBackslash = 0x64;
constexpr std::uint16_t kApplication = 0x65;
constexpr std::uint16_t kF13 = 0x68;
constexpr std::uint16_t kLeftCtrl = 0xE0;
constexpr std::uint16_t kLeftShift = 0xE1;
constexpr std::uint16_t kLeftAlt = 0xE2;
constexpr std::uint16_t kLeftGui = 0xE3;
constexpr std::uint16_t kRightCtrl = 0xE4;
constexpr std::uint16_t kRightShift = 0xE5;
constexpr std::uint16_t kRightAlt = 0xE6;
constexpr std::uint16_t kRightGui = 0xE7;
}  // namespace usb

// Bits of the shift flags at 40:17h.
namespace flags {
constexpr std::uint8_t kRightShift = 0x01;
constexpr std::uint8_t kLeftShift = 0x02;
constexpr std::uint8_t kCtrl = 0x04;
constexpr std::uint8_t kAlt = 0x08;
constexpr std::uint8_t kScrollLock = 0x10;
constexpr std::uint8_t kNumLock = 0x20;
constexpr std::uint8_t kCapsLock = 0x40;
constexpr std::uint8_t kInsert = 0x80;
}  // namespace flags

struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// The BIOS key code of a key pressed with these modifiers; nothing for a key
// or combination that has none. Alt goes before Ctrl, Ctrl before Shift, as
// the keyboard interrupt checks them. Caps Lock swaps the case of letters
// only; Num Lock (reversed by Shift) turns the keypad into digits.
std::optional<std::uint16_t> bios_key_code(std::uint16_t usage, const KeyMods& mods);

// The keyboard's state as the BIOS keeps it: the shift flags (both Shift keys,
// Ctrl, Alt, the three locks and the insert toggle) and the character typed
// as Alt held with keypad digits, given when Alt is let go (its value
// modulo 256, scan code 0).
class KeyboardState {
 public:
  struct Result {
    std::optional<std::uint16_t> key;  // a code for the keyboard ring
    bool flags_changed = false;
  };

  Result key_down(std::uint16_t usage, bool repeat);
  Result key_up(std::uint16_t usage);
  // The host's lock states (at the start, and when the window gets the
  // keyboard back). True when the flags changed.
  bool set_locks(bool caps, bool num, bool scroll);
  // The window lost the keyboard: every key counts as let go. True when the
  // flags changed.
  bool release_all();

  std::uint8_t flags() const;

 private:
  KeyMods mods() const;

  bool left_shift_ = false, right_shift_ = false;
  bool left_ctrl_ = false, right_ctrl_ = false;
  bool left_alt_ = false, right_alt_ = false;
  bool caps_ = false, num_ = false, scroll_ = false, insert_ = false;
  bool composing_ = false;  // keypad digits typed while Alt is held
  unsigned composed_ = 0;
};

}  // namespace pc::window
