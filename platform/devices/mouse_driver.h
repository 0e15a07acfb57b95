// The mouse: the hardware that the input script and the window move, and the
// driver behind int 33h. A driver answers when mouse.com has loaded one
// (machine().mouse_driver_loaded, set and cleared by mouse.com) or when the
// machine is a DOS window of Windows, which gives its programs a mouse of its
// own; whether there is a mouse at all is a setting of this class. Without a
// driver, or without a mouse, int 33h changes nothing: a reset (AX 0) then
// comes back with AX 0.
//
// Functions (AX in; the registers not named are left as they are):
//   00h reset: AX FFFFh, BX 2; pointer hidden (counter -1), at the centre of
//       the screen of the current mode, limits the whole screen, the default
//       arrow, counters and event handler cleared, ratio 8/16
//   01h show: counter + 1 up to 0; at 0 the pointer is drawn
//   02h hide: counter - 1; the pointer is taken off the screen
//   03h BX buttons (bit 0 left, 1 right, 2 middle), CX, DX position
//   04h set position CX, DX (held to the limits)
//   05h press data of button BX: AX buttons, BX presses since the last call
//       for that button (then cleared), CX, DX where it was last pressed
//   06h release data, the same for releases
//   07h/08h horizontal/vertical limits CX..DX (either order)
//   09h graphics pointer: hot spot BX, CX; ES:DX 16 screen-mask words then 16
//       pointer-mask words (an address the memory map does not resolve
//       leaves the shape as it was)
//   0Bh motion counts since the last call in CX, DX (mickeys)
//   0Ch event handler: CX the mask, ES:DX the handler (far_call.h)
//   0Fh mickeys per 8 pixels: CX across, DX down (0 leaves the value)
//   others change nothing.
// Functions 03h, 05h and 06h are poll points, where the input script delivers
// mouse items.
//
// A change of the buttons (from the script or the window) stands until the
// program has seen it and for kHoldMs of the machine's clock at least, as a
// person's click lasts a while: seen when function 03h has given the buttons
// as they now are, or the event handler has been called with the change. So
// a quick click is seen down, then up, by a program that reads the buttons
// in a loop; a script's mouse item ends once its last change has been seen.
// A program that does not look at the buttons gets the next change after
// kUnreadPolls polls of the keyboard or the mouse without such a read
// (delays do not count).
//
// The event handler is called with a far call from the script's delivery,
// that is at a poll or a delay, never in the middle of another call: AX the
// events of its mask that happened (1 move, 2 left down, 4 left up, 8 right
// down, 16 right up, 32 middle down, 64 middle up), BX buttons, CX, DX
// position, SI, DI the running mickey counts across and down.
//
// The pointer in the 16-colour modes is drawn into the four planes as the
// driver's masks say, pixel by pixel: colour = (screen AND screen mask) XOR
// pointer mask, each mask bit applied to all four planes. What it covers is
// kept and put back when it is hidden or moved, so what the program draws
// under a visible pointer is lost when the pointer goes. The 256-colour modes
// and the text mode get no pointer from the driver.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/bios.h"
#include "platform/input/script.h"

namespace pc {

class StateFile;
class Vga;

class MouseDriver {
 public:
  static constexpr int kButtons = 3;  // left, right, middle
  static constexpr std::uint64_t kHoldMs = 50;
  static constexpr int kUnreadPolls = 250;

  MouseDriver();

  // Power-on: a mouse present, the driver state fresh.
  void reset();
  void set_hardware_present(bool present) { hardware_ = present; }
  bool hardware_present() const { return hardware_; }
  // The machine is a DOS window of Windows: a driver answers without mouse.com.
  void set_in_dos_window(bool in) { in_dos_window_ = in; }
  bool in_dos_window() const { return in_dos_window_; }

  void int33(REGS& regs, SREGS& sregs);

  // A mouse item of the input script (Input::MouseSink), and whether one
  // under way is done (Input::MouseDone).
  bool script_item(const ScriptItem& item, int& phase);
  bool script_item_done(const ScriptItem& item, int phase) const;
  // The window's mouse: the pointer moved, a button pressed or let go. False
  // when it must wait: a poll from inside the event handler, or (a button)
  // the last change of the buttons not yet seen by the program.
  bool window_move(int x, int y);
  bool window_button(int b, bool down);
  // A poll of the keyboard or the mouse (Machine::poll).
  void polled();
  // The last change of the buttons has been seen and has stood its time: the
  // next may come (see above).
  bool ready_for_change() const;

  // Inspection.
  int x() const { return x_; }
  int y() const { return y_; }
  int hide_counter() const { return hide_; }
  bool pointer_on_screen() const { return drawn_; }
  std::uint16_t buttons() const { return buttons_; }

  // The default pointer of the driver: an arrow with its hot spot at (0, 0).
  static const std::array<std::uint16_t, 32>& default_masks();

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  struct Press {
    std::uint16_t count = 0;
    std::int16_t x = 0, y = 0;
  };

  bool driver_present() const;
  bool active() const;
  void driver_reset();
  void screen_size(int& w, int& h) const;
  void clamp_position();
  void set_position(int x, int y);

  // Hardware events: each updates the driver and calls the event handler.
  void motion(int mickeys_x, int mickeys_y);
  void move_to(int x, int y);
  // A button change; false when the button already stood so.
  bool button(int b, bool down);
  // What the program sees of the mouse changed: the next change waits.
  void mark_unseen();
  void call_handler(std::uint16_t events);

  // The pointer on the screen (mouse_pointer.cpp).
  void draw_pointer();
  void erase_pointer();
  void redraw_pointer();  // after a change of place or shape

  bool hardware_ = true;
  bool in_dos_window_ = false;
  bool fresh_ = false;  // the driver state has been set up since it was loaded

  int x_ = 0, y_ = 0;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 479;
  int hide_ = -1;
  std::int16_t hot_x_ = 0, hot_y_ = 0;
  std::array<std::uint16_t, 32> masks_{};
  std::uint16_t buttons_ = 0;
  std::array<Press, kButtons> presses_{};
  std::array<Press, kButtons> releases_{};
  std::uint16_t mickey_x_ = 0, mickey_y_ = 0;  // running counts for SI, DI
  std::int32_t motion_x_ = 0, motion_y_ = 0;   // since the last function 0Bh
  int rest_x_ = 0, rest_y_ = 0;                // mickeys not yet a whole pixel
  int ratio_x_ = 8, ratio_y_ = 16;
  std::uint16_t handler_mask_ = 0;
  FarPtr handler_ = 0;
  bool in_handler_ = false;
  bool change_unseen_ = false;  // a button change function 3 has not given yet
  int unseen_polls_ = 0;        // polls since then
  std::uint64_t hold_until_ms_ = 0;  // the last change stands until then

  // What the drawn pointer covers: bytes of the four planes, rows row0..row1,
  // byte columns col0..col1, in the mode it was drawn in.
  bool drawn_ = false;
  std::uint8_t drawn_mode_ = 0;
  int row0_ = 0, row1_ = -1, col0_ = 0, col1_ = -1;
  std::vector<std::uint8_t> under_;
};

}  // namespace pc
