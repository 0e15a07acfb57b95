// The modal pop-up menu: a raised grey window with a title bar, a close box
// and one row per item (a diamond bullet and the text), at most 16 items.
// The highlight moves with Up and Down (wrapping round) or the mouse; Enter,
// an item's hotkey letter or a click chooses the item and calls its action;
// Esc, Alt+X, Ctrl+C and the close box close the menu without a choice.
// Disabled items are grey: the highlight may rest on them, but no key or
// click chooses them.
//
// Every run ends by putting position, close_first, dragging and limits back
// to their defaults, so a caller sets them again before each open.
#pragma once
#include <cstdint>

#include "toolkit/windows/window.h"

// A chosen item's function; no arguments, its result is not used.
using MenuAction = void (*)();
// Told the hint of the item that becomes current (and the title hint while
// the title bar is dragged).
using MenuHighlightCallback = void (*)(const char* hint);

struct MenuItem {
  // One '&' may stand before the hotkey letter; without one the first byte
  // is the hotkey. At most 29 bytes are used.
  const char* text;
  MenuAction action;
  const char* hint;
};

struct MenuDef {
  static constexpr std::int16_t kMaxItems = 16;

  const char* title;
  std::int16_t count;   // 1 to 16; open lowers a larger count to 16 here
  std::uint16_t width;  // width of the item column in 8-pixel characters
  const char* title_hint;
  MenuItem items[kMaxItems];
};

class PopupMenu {
 public:
  static constexpr std::int16_t kMaxItems = MenuDef::kMaxItems;
  static constexpr int kTextSize = 30;
  static constexpr std::int16_t kItemHeight = 22;

  PopupMenu();
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  void set_close_first(std::int16_t value) { close_first = value; }
  void set_position(std::int16_t x, std::int16_t y) {
    position_x = x;
    position_y = y;
  }
  void set_draggable(std::int16_t flag) { draggable = flag; }
  void set_limits(std::int16_t lx1, std::int16_t ly1, std::int16_t lx2, std::int16_t ly2);
  void set_highlight_callback(MenuHighlightCallback f) { highlight_callback = f; }
  // Item counted from 1; on >= 1 enables. Ignored outside 1 to the count of
  // the last menu opened. A running menu redraws the item at once.
  void set_item_enabled(std::int16_t item, std::int16_t on);

  // Lays the menu out at the position (moved back onto the screen whole) and
  // shows its empty window; every item is enabled. 1 when opened; 0, with
  // nothing changed, for a null menu or one of fewer than 1 item.
  std::int16_t open(MenuDef* menu);
  // The modal loop until the menu closes; returns at once unless opened.
  void run();

  std::int16_t close_first = 0;
  std::int16_t position_x = 10, position_y = 10;
  std::int16_t rect_x1 = 0, rect_y1 = 0, rect_x2 = 0, rect_y2 = 0;  // screen pixels while open
  std::int16_t limit_x1 = 0, limit_y1 = 0, limit_x2 = 1000, limit_y2 = 1000;
  Window window;
  MenuDef* def = nullptr;
  std::uint8_t hotkey_chars[kMaxItems] = {};
  std::uint8_t hotkey_pos[kMaxItems] = {};
  char item_texts[kMaxItems][kTextSize] = {};
  std::int16_t current = 0;
  std::int16_t enabled[kMaxItems] = {};
  std::int16_t item_height = 0;
  std::int16_t width = 0;
  std::int16_t draggable = 1;
  std::int16_t limits_set = 0;
  std::int16_t chosen = 0;
  std::int16_t close_requested = 0;
  std::int16_t opened = 0;
  std::int16_t running = 0;
  MenuHighlightCallback highlight_callback = nullptr;

  // Shared by every menu: how the current item is shown (1 highlighted, 2
  // pressed) and what the last passes armed.
  static inline std::int16_t item_look = 0;
  static inline std::int16_t item_press_armed = 0;
  static inline std::int16_t title_armed = 0;
  static inline std::int16_t close_box_armed = 0;
  static inline std::int16_t close_box_pressed = 0;

 private:
  enum class Look { Normal, Highlighted, Pressed };

  std::int16_t count() const { return def ? def->count : 0; }
  void hint(std::int16_t item) const;
  // The window at rect with its grey top and left lines; without a saved
  // background the panel is drawn straight onto the screen.
  void show_window();
  void hide_window();
  void move_to(std::int16_t x, std::int16_t y);
  void draw();
  void draw_item(std::int16_t item, Look look);
  void draw_close_box(bool pressed);
  void choose(std::int16_t item);
  void reset();
  void drag();
  // A key of the table: closes, chooses, or moves the current item.
  void handle_key(std::uint16_t key);
  void mouse_items(std::int16_t mx, std::int16_t my, std::int16_t buttons);
  void mouse_title_cursor(std::int16_t mx, std::int16_t my);
  void mouse_right_move(std::int16_t mx, std::int16_t my);
  void mouse_title_drag(std::int16_t mx, std::int16_t my, std::int16_t buttons);
  void mouse_close_box(std::int16_t mx, std::int16_t my, std::int16_t buttons);
  void clamp_to_limits(std::int16_t& x, std::int16_t& y) const;
};
