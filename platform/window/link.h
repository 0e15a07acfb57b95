// The machine's side of a window run, in whichever process runs the machine
// now. The machine calls it at its poll points:
//
// - deliver(), at every poll and at the start of every delay: the clock is
//   brought up to the wall clock, the screen is composed into the shared
//   region (at most once every kFrameMs of wall time, and only when it
//   changed), the tone is handed to the window, the person's input goes to
//   the machine, and a closed window ends the run with a "power-off" line.
// - after_empty_poll(), after a poll that brought nothing: an empty poll
//   steps the clock, so it waits until the wall clock has caught up; a
//   person's run never ends idle.
// - after_delay(), once delay() has moved the clock on: it waits the time
//   out, in slices in which the screen, the tone, the input and the window
//   are seen to as above.
//
// Input goes where the script's does: keys into the keyboard ring (one
// waits while the ring is full), the shift flags into 40:17h, and the mouse
// to the mouse hardware (MouseDriver::window_move, window_button), so the
// event handler is called at a poll or a delay. A change of the buttons waits
// until the program has seen the one before (mouse_driver.h), so that a quick
// click is seen down and up; what came after it in the window waits with it.
// A change of the shift flags stays for at least kFlagHoldMs of the machine's
// clock before the next one is made, so that a bare Shift tap that came while
// the program was busy is still seen by its next reads of the flags. Mouse
// motions that follow each other are taken together as one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/region.h"

namespace pc::window {

class Link {
 public:
  static constexpr std::int64_t kFrameMs = 16;
  static constexpr std::uint64_t kFlagHoldMs = 20;

  explicit Link(std::unique_ptr<Mapping> mapping);

  bool deliver();
  void after_empty_poll();
  void after_delay();

  Region& region() { return mapping_->region(); }

 private:
  bool drain();
  void keep_up_with_wall();
  // Waits while the clock is ahead of the wall clock.
  void wait_for_wall(bool take_input);
  void compose(bool force);
  void hand_over_tone();
  void end_if_closed();

  std::unique_ptr<Mapping> mapping_;
  bool busy_ = false;  // a poll from inside the mouse's event handler
  std::int64_t last_frame_ns_ = 0;
  bool composed_once_ = false;
  std::vector<std::uint32_t> frame_, last_;
  int last_w_ = 0, last_h_ = 0;
  bool flags_changed_once_ = false;
  std::uint64_t flags_changed_ms_ = 0;
};

// The link of a region by its host path, made once a process and kept: the
// same path gives the same link. Null, with a message, when the region
// cannot be mapped.
Link* link_to(const std::string& path, std::string& error);

}  // namespace pc::window
