/*
 * Models a mouse and its resident driver: scripted or window input changes position, buttons and
 * motion counts, and the program reads them through int 33h or receives them in its event handler.
 * Input enters through script_item or the window calls, which end in motion, move_to and button.
 * After a button change, change_unseen_ and a hold time keep back the next one until the program
 * has had a chance to notice it. fresh_ tells whether the driver's settings are valid; while it is
 * false, the next use runs driver_reset first.
 */
#include "platform/devices/mouse_driver.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <sstream>

#include "platform/devices/vga.h"
#include "platform/far_call.h"
#include "platform/machine.h"
#include "platform/memory_map.h"
#include "platform/state_file.h"

namespace pc {

namespace {

// The driver's own arrow, row by row: 'X' black, '#' white, '.' the screen.
constexpr const char* kArrow[16] = {
    "X...............", "XX..............", "X#X.............", "X##X............",
    "X###X...........", "X####X..........", "X#####X.........", "X######X........",
    "X#######X.......", "X########X......", "X#####XXXXX.....", "X##X##X.........",
    "X#X.X##X........", "XX..X##X........", "X....X##X.......", ".....XXXX.......",
};

// Words 0-15 are the screen mask, ANDed with the picture, and words 16-31 the cursor mask, XORed
// onto it. Row 2 of the arrow, "X#X" and then dots, gives 1FFFh and 4000h: black, white, black,
// and the screen kept elsewhere.
std::array<std::uint16_t, 32> masks_of(const char* const rows[16]) {
  std::array<std::uint16_t, 32> m{};
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) {
      const std::uint16_t bit = static_cast<std::uint16_t>(0x8000u >> j);
      if (rows[i][j] == '.') m[i] |= bit;
      if (rows[i][j] == '#') m[16 + i] |= bit;
    }
  }
  return m;
}

// Reads a register word as signed, so that FFFFh is -1.
std::int16_t s16(std::uint16_t v) { return static_cast<std::int16_t>(v); }

// Event bits as the program's handler mask uses them; call_handler tests them against that mask.
constexpr std::uint16_t kEventMove = 0x01;
// Down and up events of left, right and middle.
constexpr std::uint16_t kEventDown[MouseDriver::kButtons] = {0x02, 0x08, 0x20};
constexpr std::uint16_t kEventUp[MouseDriver::kButtons] = {0x04, 0x10, 0x40};

}  // namespace

const std::array<std::uint16_t, 32>& MouseDriver::default_masks() {
  static const std::array<std::uint16_t, 32> m = masks_of(kArrow);
  return m;
}

MouseDriver::MouseDriver() { reset(); }

// Puts back the machine's side of the mouse and forgets a drawn pointer without erasing it.
// Position, ranges and ratios are left alone, since clearing fresh_ makes the next use set them in
// driver_reset.
void MouseDriver::reset() {
  hardware_ = true;
  fresh_ = false;
  drawn_ = false;
  under_.clear();
  hide_ = -1;
  handler_ = 0;
  handler_mask_ = 0;
  buttons_ = 0;
  in_handler_ = false;
  in_dos_window_ = false;
  change_unseen_ = false;
  unseen_polls_ = 0;
  hold_until_ms_ = 0;
}

// A DOS window counts as having a driver even when the machine has loaded none.
bool MouseDriver::driver_present() const { return machine().mouse_driver_loaded || in_dos_window_; }

bool MouseDriver::active() const { return driver_present() && hardware_; }

void MouseDriver::screen_size(int& w, int& h) const {
  const Vga& vga = machine().vga;
  if (vga.kind() == Vga::Kind::Text) {
    w = 640;  // the driver's virtual screen of the text mode
    h = 200;
    return;
  }
  w = vga.width();
  h = vga.height();
}

// Function 0 and the first use after fresh_ was cleared both come here. The pointer is erased
// before its place and shape change. buttons_ is kept, since a reset does not release a button
// that is held down. On a 640 by 480 screen the pointer starts at 320, 240, hidden.
void MouseDriver::driver_reset() {
  erase_pointer();
  int w = 640, h = 480;
  screen_size(w, h);
  hide_ = -1;
  min_x_ = 0;
  max_x_ = w - 1;
  min_y_ = 0;
  max_y_ = h - 1;
  x_ = w / 2;
  y_ = h / 2;
  hot_x_ = 0;
  hot_y_ = 0;
  masks_ = default_masks();
  presses_ = {};
  releases_ = {};
  mickey_x_ = mickey_y_ = 0;
  motion_x_ = motion_y_ = 0;
  rest_x_ = rest_y_ = 0;
  ratio_x_ = 8;
  ratio_y_ = 16;
  handler_mask_ = 0;
  handler_ = 0;
  fresh_ = true;
}

// std::clamp needs min <= max; functions 7 and 8 order their bounds and load checks them to keep
// that true.
void MouseDriver::clamp_position() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

void MouseDriver::set_position(int x, int y) {
  const int old_x = x_, old_y = y_;
  x_ = x;
  y_ = y;
  clamp_position();
  if (x_ != old_x || y_ != old_y) redraw_pointer();
}

void MouseDriver::int33(REGS& r, SREGS& s) {
  Machine& m = machine();
  if (!driver_present()) {
    fresh_ = false;  // a driver loaded later starts anew
    return;
  }
  // Without hardware the registers come back untouched, so a program calling function 0 finds its
  // AX still 0 and knows that there is no mouse.
  if (!hardware_) return;
  if (!fresh_) driver_reset();

  // Functions 3, 5 and 6 are where the program looks at the mouse: the script
  // may deliver there, except from inside the event handler.
  auto look = [&] {
    if (!in_handler_) m.poll();
  };

  switch (r.x.ax) {
    case 0x00:
      driver_reset();
      r.x.ax = 0xFFFF;
      r.x.bx = 2;
      return;
    case 0x01:
      // The count stops at 0, so extra shows are not saved up, while each hide needs a show of its
      // own: after two hides the first show leaves the pointer hidden.
      if (hide_ < 0) ++hide_;
      if (hide_ == 0) draw_pointer();
      return;
    case 0x02:
      if (hide_ > -32768) --hide_;
      erase_pointer();
      return;
    case 0x03:
      look();
      change_unseen_ = false;  // the buttons and the place as they are now
      if (!in_handler_) m.input.settle();
      r.x.bx = buttons_;
      r.x.cx = static_cast<std::uint16_t>(x_);
      r.x.dx = static_cast<std::uint16_t>(y_);
      return;
    case 0x04:
      set_position(s16(r.x.cx), s16(r.x.dx));
      return;
    case 0x05:
    case 0x06: {
      look();
      const std::uint16_t b = r.x.bx;
      // For a button that does not exist only the button state and a count of 0 are returned; CX
      // and DX keep the caller's values.
      if (b >= kButtons) {
        r.x.ax = buttons_;
        r.x.bx = 0;
        return;
      }
      Press& p = r.x.ax == 0x05 ? presses_[b] : releases_[b];
      r.x.ax = buttons_;
      r.x.bx = p.count;
      r.x.cx = static_cast<std::uint16_t>(p.x);
      r.x.dx = static_cast<std::uint16_t>(p.y);
      // Reading clears the count but keeps the place of the last event. Unlike function 3, this
      // does not clear change_unseen_, so a program using only these functions relies on polled()
      // or its handler to let the next change through.
      p.count = 0;
      return;
    }
    case 0x07:
    case 0x08: {
      // The program may give the bounds in either order. set_position below then pulls a pointer
      // that is now outside back into the new range.
      const int lo = std::min(s16(r.x.cx), s16(r.x.dx));
      const int hi = std::max(s16(r.x.cx), s16(r.x.dx));
      if (r.x.ax == 0x07) {
        min_x_ = lo;
        max_x_ = hi;
      } else {
        min_y_ = lo;
        max_y_ = hi;
      }
      set_position(x_, y_);
      return;
    }
    case 0x09: {
      std::uint8_t bytes[64];
      // All 64 bytes are read before anything changes, so a failed read leaves the old shape in
      // place.
      if (!memory_read_block(MK_FP(s.es, r.x.dx), bytes, sizeof bytes)) return;
      erase_pointer();
      hot_x_ = s16(r.x.bx);
      hot_y_ = s16(r.x.cx);
      for (int i = 0; i < 32; ++i) {
        masks_[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
      }
      if (hide_ == 0) draw_pointer();
      return;
    }
    case 0x0B:
      // Motion since the last call of this function, as signed counts cut to 16 bits.
      r.x.cx = static_cast<std::uint16_t>(motion_x_);
      r.x.dx = static_cast<std::uint16_t>(motion_y_);
      motion_x_ = motion_y_ = 0;
      return;
    case 0x0C:
      handler_mask_ = r.x.cx;
      handler_ = MK_FP(s.es, r.x.dx);
      return;
    case 0x0F:
      // A 0 keeps the old ratio, because motion divides by it.
      if (r.x.cx != 0) ratio_x_ = std::min<int>(r.x.cx, 0x7FFF);
      if (r.x.dx != 0) ratio_y_ = std::min<int>(r.x.dx, 0x7FFF);
      return;
    default:
      return;  // not a function of this driver
  }
}

// --- The hardware. ---

void MouseDriver::call_handler(std::uint16_t events) {
  // The handler gets only the events it asked for. An event raised while it is running is not
  // queued: the handler misses it, though the state and counts have changed.
  const std::uint16_t mine = events & handler_mask_;
  if (handler_ == 0 || mine == 0 || in_handler_) return;
  REGS r{};
  r.x.ax = mine;
  r.x.bx = buttons_;
  r.x.cx = static_cast<std::uint16_t>(x_);
  r.x.dx = static_cast<std::uint16_t>(y_);
  r.x.si = mickey_x_;
  r.x.di = mickey_y_;
  SREGS sr{};
  in_handler_ = true;
  call_far(handler_, r, sr);
  in_handler_ = false;
  change_unseen_ = false;  // the handler was given the change
}

// Starts both waits that ready_for_change checks: one for the program to look, one for kHoldMs of
// machine time.
void MouseDriver::mark_unseen() {
  change_unseen_ = true;
  unseen_polls_ = 0;
  hold_until_ms_ = machine().clock.now_ms() + kHoldMs;
}

bool MouseDriver::ready_for_change() const {
  return !change_unseen_ && machine().clock.now_ms() >= hold_until_ms_;
}

void MouseDriver::polled() {
  // Gives up waiting after kUnreadPolls polls, so that a program that never asks for the buttons
  // cannot stall the input.
  if (change_unseen_ && ++unseen_polls_ >= kUnreadPolls) change_unseen_ = false;
}

void MouseDriver::motion(int mx, int my) {
  if (mx == 0 && my == 0) return;
  mickey_x_ = static_cast<std::uint16_t>(mickey_x_ + mx);
  mickey_y_ = static_cast<std::uint16_t>(mickey_y_ + my);
  motion_x_ += mx;
  motion_y_ += my;
  // Pixels = mickeys * 8 / ratio; what is left over counts towards the next
  // motion, as the driver keeps it.
  rest_x_ += mx * 8;
  rest_y_ += my * 8;
  // With ratio_y_ 16, 3 mickeys down make 24: one pixel, and 8 left over. One more mickey makes 16
  // and so the next pixel. Division rounds towards zero, so the rest keeps its sign and works for
  // motion up or left as well.
  const int px = rest_x_ / ratio_x_;
  const int py = rest_y_ / ratio_y_;
  rest_x_ -= px * ratio_x_;
  rest_y_ -= py * ratio_y_;
  set_position(x_ + px, y_ + py);
  // Raised even when the motion was too small to move the pointer by a pixel.
  call_handler(kEventMove);
}

// Goes to an absolute place, cut to the range first, and works the mickeys out backwards: 10
// pixels down at ratio 16 count as 20. The position is set directly, so rounding in the mickeys
// cannot shift it. No change of place means no event.
void MouseDriver::move_to(int x, int y) {
  const int to_x = std::clamp(x, min_x_, max_x_);
  const int to_y = std::clamp(y, min_y_, max_y_);
  const int dx = to_x - x_, dy = to_y - y_;
  if (dx == 0 && dy == 0) return;
  // The motion a mouse makes to get there, at the driver's ratio.
  const int mx = dx * ratio_x_ / 8;
  const int my = dy * ratio_y_ / 8;
  mickey_x_ = static_cast<std::uint16_t>(mickey_x_ + mx);
  mickey_y_ = static_cast<std::uint16_t>(mickey_y_ + my);
  motion_x_ += mx;
  motion_y_ += my;
  set_position(to_x, to_y);
  call_handler(kEventMove);
}

bool MouseDriver::button(int b, bool down) {
  if (b < 0 || b >= kButtons) return false;
  const std::uint16_t bit = static_cast<std::uint16_t>(1u << b);
  // A button already in the wanted state changes nothing: no count, no event and no wait.
  if (((buttons_ & bit) != 0) == down) return false;
  buttons_ = down ? (buttons_ | bit) : static_cast<std::uint16_t>(buttons_ & ~bit);
  Press& p = down ? presses_[b] : releases_[b];
  if (p.count < 0xFFFF) ++p.count;
  p.x = static_cast<std::int16_t>(x_);
  p.y = static_cast<std::int16_t>(y_);
  // Must come before call_handler, which clears change_unseen_ once the handler has run; the other
  // way round, a change already handled would still be waited for.
  mark_unseen();
  call_handler(down ? kEventDown[b] : kEventUp[b]);
  return true;
}

// Returns true when the item is finished and false to be called again at a later poll, with phase
// holding the number of steps done. Moves finish in one call. A click presses in one call,
// releases in a later one, and ends when the release has been seen.
bool MouseDriver::script_item(const ScriptItem& item, int& phase) {
  // Without a driver that follows it the mouse moves unseen: the item passes.
  if (!active()) {
    if (!driver_present()) fresh_ = false;
    return true;
  }
  // A poll from inside the event handler delivers nothing: the step that
  // called the handler is not finished yet.
  if (in_handler_) return false;
  if (!fresh_) driver_reset();
  using Kind = ScriptItem::Kind;
  // The steps of an item, one a poll; each waits until the change the step
  // before made has stood its time, and the item ends once the program has
  // seen the last one (a step that changes nothing, a button already so, has
  // nothing to be seen).
  const auto steps = [&](std::initializer_list<std::function<bool()>> list) {
    if (static_cast<std::size_t>(phase) >= list.size()) return !change_unseen_;
    if (!ready_for_change()) return false;
    (*(list.begin() + phase))();
    // phase advances whatever the step returned, so pressing a button that is already down does
    // not hold up the script.
    ++phase;
    return false;
  };
  const int b = item.button;
  switch (item.kind) {
    case Kind::Move:
      move_to(item.x, item.y);
      return true;
    case Kind::Mickey:
      motion(item.dx, item.dy);
      return true;
    case Kind::Press:
    case Kind::Unpress:
      return steps({[&] { return button(b, item.kind == Kind::Press); }});
    case Kind::Click:
      return steps({[&] {
                      if (item.has_pos) move_to(item.x, item.y);
                      return button(b, true);
                    },
                    [&] { return button(b, false); }});
    case Kind::Drag:
      return steps({[&] {
                      move_to(item.x, item.y);
                      return button(b, true);
                    },
                    [&] {
                      move_to(item.x2, item.y2);
                      // move_to alone starts no wait. Without this the release could follow at the
                      // next poll, before the program had seen the pointer at the end of the drag.
                      mark_unseen();
                      return true;
                    },
                    [&] { return button(b, false); }});
    default:
      return true;
  }
}

// Asks whether an item is complete without running a step. The counts must match the lengths of
// the step lists in script_item.
bool MouseDriver::script_item_done(const ScriptItem& item, int phase) const {
  using Kind = ScriptItem::Kind;
  int steps = 0;
  switch (item.kind) {
    case Kind::Press:
    case Kind::Unpress:
      steps = 1;
      break;
    case Kind::Click:
      steps = 2;
      break;
    case Kind::Drag:
      steps = 3;
      break;
    default:
      return true;
  }
  return !active() || (phase >= steps && !change_unseen_);
}

// True means the move is dealt with, or dropped because no driver follows the mouse; false means
// it has to be offered again.
bool MouseDriver::window_move(int x, int y) {
  if (!active()) return true;
  if (in_handler_) return false;
  if (!fresh_) driver_reset();
  move_to(x, y);
  return true;
}

bool MouseDriver::window_button(int b, bool down) {
  if (!active()) return true;
  // The same wait as for script steps, so that a quick click does not release before the press
  // could be seen.
  if (in_handler_ || !ready_for_change()) return false;
  if (!fresh_) driver_reset();
  button(b, down);
  return true;
}

// --- State. ---

void MouseDriver::save(StateFile& s) const {
  s.put_int("mouse.hardware", hardware_ ? 1 : 0);
  s.put_int("mouse.fresh", fresh_ ? 1 : 0);
  s.put_int("mouse.dos_window", in_dos_window_ ? 1 : 0);
  std::ostringstream o;
  // load reads these values by position, so both lists must keep the same order.
  o << x_ << ' ' << y_ << ' ' << min_x_ << ' ' << max_x_ << ' ' << min_y_ << ' ' << max_y_ << ' '
    << hide_ << ' ' << hot_x_ << ' ' << hot_y_ << ' ' << buttons_ << ' ' << mickey_x_ << ' '
    << mickey_y_ << ' ' << motion_x_ << ' ' << motion_y_ << ' ' << rest_x_ << ' ' << rest_y_ << ' '
    << ratio_x_ << ' ' << ratio_y_ << ' ' << handler_mask_ << ' ' << handler_ << ' '
    << (change_unseen_ ? 1 : 0) << ' ' << unseen_polls_ << ' ' << hold_until_ms_;
  s.put("mouse.driver", o.str());
  std::ostringstream mk;
  for (std::uint16_t w : masks_) mk << w << ' ';
  s.put("mouse.masks", mk.str());
  for (int b = 0; b < kButtons; ++b) {
    // Press before release for each button; load finds them at 2 * b and 2 * b + 1.
    for (const Press* p : {&presses_[b], &releases_[b]}) {
      s.put("mouse.counter",
            std::to_string(p->count) + " " + std::to_string(p->x) + " " + std::to_string(p->y));
    }
  }
  std::ostringstream d;
  d << (drawn_ ? 1 : 0) << ' ' << static_cast<int>(drawn_mode_) << ' ' << row0_ << ' ' << row1_
    << ' ' << col0_ << ' ' << col1_;
  s.put("mouse.drawn", d.str());
  s.put_blob("mouse.under", under_);
}

void MouseDriver::load(const StateFile& s) {
  reset();
  hardware_ = s.get_int("mouse.hardware", 1) != 0;
  std::istringstream in(s.get("mouse.driver"));
  in_dos_window_ = s.get_int("mouse.dos_window") != 0;
  int unseen = 0;
  in >> x_ >> y_ >> min_x_ >> max_x_ >> min_y_ >> max_y_ >> hide_ >> hot_x_ >> hot_y_ >>
      buttons_ >> mickey_x_ >> mickey_y_ >> motion_x_ >> motion_y_ >> rest_x_ >> rest_y_ >>
      ratio_x_ >> ratio_y_ >> handler_mask_ >> handler_ >> unseen >> unseen_polls_ >> hold_until_ms_;
  std::istringstream mk(s.get("mouse.masks"));
  for (std::uint16_t& w : masks_) mk >> w;
  std::vector<std::string> counters = s.get_all("mouse.counter");
  std::istringstream d(s.get("mouse.drawn"));
  int drawn = 0, mode = 0;
  d >> drawn >> mode >> row0_ >> row1_ >> col0_ >> col1_;
  under_ = s.get_blob("mouse.under");
  // Besides complete text this demands what later code relies on: ratios above 0 for the division
  // in motion and ordered ranges for std::clamp.
  const bool whole = in && mk && d && counters.size() == 2 * kButtons && ratio_x_ > 0 &&
                     ratio_y_ > 0 && min_x_ <= max_x_ && min_y_ <= max_y_;
  if (!whole) {
    // A damaged driver state: the driver starts anew at its next use.
    reset();
    hardware_ = s.get_int("mouse.hardware", 1) != 0;
    in_dos_window_ = s.get_int("mouse.dos_window") != 0;
    return;
  }
  // Set only after the check, so that a rejected state leaves it false and goes through
  // driver_reset.
  fresh_ = s.get_int("mouse.fresh") != 0;
  change_unseen_ = unseen != 0;
  for (int b = 0; b < kButtons; ++b) {
    for (int k = 0; k < 2; ++k) {
      Press& p = k == 0 ? presses_[b] : releases_[b];
      int count = 0, x = 0, y = 0;
      std::sscanf(counters[2 * b + k].c_str(), "%d %d %d", &count, &x, &y);
      p.count = static_cast<std::uint16_t>(count);
      p.x = static_cast<std::int16_t>(x);
      p.y = static_cast<std::int16_t>(y);
    }
  }
  const std::size_t cells =
      row1_ >= row0_ && col1_ >= col0_
          ? 4u * static_cast<std::size_t>(row1_ - row0_ + 1) * static_cast<std::size_t>(col1_ - col0_ + 1)
          : 0u;
  // The pointer counts as drawn only when the saved bytes fit its rectangle, four a cell: rows
  // 0-15 and columns 10-12 need 4 * 16 * 3 = 192.
  drawn_ = drawn != 0 && under_.size() == cells;
  drawn_mode_ = static_cast<std::uint8_t>(mode);
}

}  // namespace pc
