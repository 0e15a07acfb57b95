// The base of every element a dialog holds: its rectangle, colours, caption,
// hotkey, the flags shown, focused and active, the action run when it is
// activated, and the four operations through which a dialog draws it and
// hands it clicks, keys and the focus. Also the BIOS key codes the toolkit
// acts on, the '&' hotkey mark and the descriptor of item groups and lists.
//
// Controls know nothing of the dialog: they draw in the BGI viewport that is
// current, test the mouse pointer in screen pixels, and run their action
// themselves. A control tells its dialog that it used up a key or a click by
// leaving `active` set afterwards.
#pragma once
#include <cstdint>

// A function of the program run when a control is activated; no arguments,
// its result is not used.
using ActionCallback = void (*)();

// Does nothing: the default action.
void noop_action();

// BIOS key codes (scan code * 256 + character) the toolkit acts on.
constexpr std::uint16_t KEY_ENTER = 0x1C0D;
constexpr std::uint16_t KEY_ESC = 0x011B;
constexpr std::uint16_t KEY_TAB = 0x0F09;
constexpr std::uint16_t KEY_SPACE = 0x3920;
constexpr std::uint16_t KEY_BACKSPACE = 0x0E08;
constexpr std::uint16_t KEY_UP = 0x4800;
constexpr std::uint16_t KEY_DOWN = 0x5000;
constexpr std::uint16_t KEY_LEFT = 0x4B00;
constexpr std::uint16_t KEY_RIGHT = 0x4D00;
constexpr std::uint16_t KEY_HOME = 0x4700;
constexpr std::uint16_t KEY_END = 0x4F00;
constexpr std::uint16_t KEY_PGUP = 0x4900;
constexpr std::uint16_t KEY_PGDN = 0x5100;
constexpr std::uint16_t KEY_DEL = 0x5300;
constexpr std::uint16_t KEY_F1 = 0x3B00;
constexpr std::uint16_t KEY_QUESTION = 0x353F;  // '?': the help button's hotkey
constexpr std::uint16_t KEY_ALT_O = 0x1800;
constexpr std::uint16_t KEY_ALT_C = 0x2E00;
constexpr std::uint16_t KEY_ALT_X = 0x2D00;
constexpr std::uint16_t KEY_CTRL_C = 0x2E03;
// Alt+F2; a dialog also delivers it for a right Shift pressed and released
// alone. It switches a text field between pinyin and Western input.
constexpr std::uint16_t KEY_ALT_F2 = 0x6900;

// Removes the first '&' of a writable text in place (the rest, NUL included,
// moves one byte left) and gives the index of the letter that followed it.
// 0 for a null pointer, a text without '&' (left alone) and a text whose only
// mark was its last character; so with a hotkey set, a text without mark has
// its first character marked.
std::uint16_t take_hotkey_mark(char* text);

class Control {
 public:
  Control();
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // While `shown` is 0 draw, on_mouse and on_key do nothing.
  virtual void draw() {}
  // The left mouse button was pressed; the control tests the pointer itself.
  virtual void on_mouse() {}
  virtual void on_key(std::uint16_t key) { (void)key; }
  // Non-zero sets `focused`; 0 clears `focused` and `active`; then draws.
  virtual void set_focus(std::int16_t flag);

  // Clears the focus and activity, keeps the caption pointer, hotkey and
  // rectangle, sets the text justification to left and top (as every create
  // of a control does), shows the control and draws it.
  void create(const char* text, std::int16_t key, std::int16_t ax1, std::int16_t ay1,
              std::int16_t ax2, std::int16_t ay2);
  // While shown, the rectangle plus the origin of the current viewport, that
  // is in screen pixels; the outputs stay as they are when not shown.
  void screen_rect(std::int16_t* sx1, std::int16_t* sy1, std::int16_t* sx2, std::int16_t* sy2) const;
  // True when the hotkey is set and is this key; a hotkey of 0 matches no
  // key, not even the code 0.
  bool hotkey_is(std::uint16_t key) const {
    return hotkey != 0 && static_cast<std::uint16_t>(hotkey) == key;
  }

  ActionCallback action = noop_action;
  std::uint16_t shown = 0;
  std::uint16_t focused = 0;
  std::uint16_t active = 0;
  std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive, relative to the viewport
  std::int16_t frame_colour = 0;
  std::int16_t face_colour = 7;
  std::int16_t text_colour = 1;
  const char* caption = nullptr;  // the caller's text, kept
  std::int16_t hotkey = 0;        // full BIOS key code; 0 for none
};

// What the programs fill to create a radio group, a check group or a list
// box. The title, the array and the item texts stay the caller's and must
// outlive the control; the item texts are writable arrays of the caller,
// since a create cuts the long ones in place.
struct ItemGroupDesc {
  std::int16_t x, y;          // top-left corner, relative to the viewport
  std::uint16_t width;        // item width in 8-pixel character cells, at least 1
  std::uint16_t count;        // number of items
  std::uint16_t hotkey;       // BIOS key code, 0 for none
  std::uint8_t hotkey_char;   // the letter of the hint
  const char* title;
  char** items;               // count pointers to the item texts
};

// The geometry the groups and the list box share: corner, title as caption
// and hotkey from the descriptor; the bottom edge for `rows` rows (the item
// count of a group, the visible rows of a list); the right edge from the item
// width or the title, whichever is wider; and every item text longer than
// `width` bytes cut in the caller's array to width - 1 bytes (an item of
// exactly `width` bytes stays whole; the cut counts bytes). With a width of 0
// nothing is cut; null items and a null array are left alone.
void apply_group_geometry(Control& c, const ItemGroupDesc& desc, std::uint16_t rows);
