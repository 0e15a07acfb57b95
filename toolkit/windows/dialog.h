// The modal form: a window with a title bar, a close box, an optional help
// button, optional OK and Cancel buttons and up to 40 controls that the
// program creates inside it and registers in Tab order. run polls the BIOS
// keyboard and the mouse driver, hands each key and click to the element it
// belongs to, moves the focus in a fixed Tab order, ends on OK, Cancel, Esc
// or the close box, and can drag the dialog by its title bar. The program
// reads result() and the controls afterwards; its actions may end the dialog
// with close().
//
// Focus positions, n being control_count: 1..n the registered controls, n + 1
// the help button, n + 2 the close box, n + 3 OK, n + 4 Cancel; anything
// else is no element.
//
// The dialog refers to the registered controls and never destroys them; the
// title text stays the caller's.
#pragma once
#include <cstdint>

#include "toolkit/controls/button.h"
#include "toolkit/windows/window.h"

class Dialog : public Window {
 public:
  static constexpr std::int16_t kMaxControls = 40;

  Dialog();
  ~Dialog();

  // Help button, title bar colour and title text colour for the next open.
  void set_colours(std::int16_t help, std::int16_t bar_colour, std::int16_t text_colour);
  // Opens and draws the dialog over the rectangle (screen pixels). The result
  // of an earlier run is forgotten: result() is 0 until this open's run ends.
  // When the screen under it cannot be saved the dialog stays closed, and
  // registering, adding OK or Cancel, run and close then do nothing.
  void open(const char* title_text, std::int16_t ax1, std::int16_t ay1, std::int16_t ax2, std::int16_t ay2,
            std::int16_t mode);
  void set_draggable(std::int16_t flag) { draggable = flag; }
  void clear_move_flags() {
    save_background = 0;
    draggable = 0;
  }
  void set_confirm_on_close(std::int16_t flag) { confirm_on_close = flag; }
  void set_help_action(ActionCallback f) { help_button.action = f; }
  // While open, registers up to 40 controls; further ones (and null) are not.
  void add_control(Control* c);
  void add_ok(std::int16_t x, std::int16_t y);
  void add_cancel(std::int16_t x, std::int16_t y);
  // The modal loop until the dialog is closed.
  void run();
  std::int16_t result() const { return result_code; }
  // Forgets the registered controls (without destroying them), puts the
  // screen back and clears the help, OK and Cancel flags. Nothing when closed.
  void close();
  // While open, the window rectangle in screen pixels.
  void get_rect(std::int16_t* ax1, std::int16_t* ay1, std::int16_t* ax2, std::int16_t* ay2) const;
  // Takes the focus from the element at current_position; previous_position
  // becomes current_position and current_position tab_position.
  void unfocus_current();
  // tab_position from the first focused element (controls, OK, Cancel, help,
  // close box); current_position follows.
  void sync_focus();
  // The title-bar drag, when the left button was pressed on no element.
  void drag();

  std::int16_t dialog_open = 0;
  std::int16_t help_enabled = 0;
  std::int16_t title_bar_colour = 9;
  std::int16_t title_text_colour = 15;
  std::int16_t result_code = 0;  // 1 after OK; 0 after Cancel, Esc or the close box
  std::int16_t confirm_on_close = 0;
  IconButton close_box;
  IconButton help_button;
  std::int16_t ok_added = 0;
  std::int16_t cancel_added = 0;
  HotkeyButton ok_button;
  HotkeyButton cancel_button;
  Control* controls[kMaxControls] = {};
  std::int16_t control_count = 0;
  std::int16_t tab_position = 0;
  std::int16_t current_position = 0;
  std::int16_t previous_position = 0;
  const char* title = nullptr;
  std::int16_t draggable = 1;
  std::int16_t dialog_save_mode = 1;

 private:
  // Title bar and title for a dialog w pixels wide.
  void draw_title_bar(std::int16_t w);
  // The title bar, then the close box and help button made anew.
  void draw_frame(std::int16_t w);
  // The element at a focus position; null for none.
  Control* element_at(std::int16_t position);
  void focus_position(std::int16_t position);
  void tab_next();
  // Reads the key of this pass, if any: a key waiting, or a bare right-Shift
  // tap as Alt+F2.
  bool read_key(std::uint16_t& key);
  // A key's dispatch; true when the pass ends with it.
  bool dispatch_key(std::uint16_t key);
  // A left press's hit tests; false when it hit no element.
  bool dispatch_click();
  void end_with(Button& b, std::uint16_t key, std::int16_t result);
  void title_zone(std::int16_t& zx1, std::int16_t& zy1, std::int16_t& zx2, std::int16_t& zy2) const;
  void update_title_cursor();
  // Asks "是否结束本次操作？"; 1 to go on closing.
  std::int16_t confirm_exit_box();

  // Right Shift was down while a key was read: its release is no tap.
  bool shift_spent_ = false;
};
