/*
 * Ties a running machine to the shared region of its window. Each poll moves the clock up to wall
 * time, publishes the screen and tone, and feeds waiting input to the machine; where the clock has
 * run ahead, the process sleeps in short slices that keep the window served. Both directions
 * measure against one anchor pair in the region, so a later process of the run continues on the
 * same time base.
 */
#include "platform/window/link.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine.h"
#include "platform/session.h"

namespace pc::window {

namespace {

constexpr std::int64_t kNsPerMs = 1000000;
constexpr std::uint32_t kTimerHz = 1193182;

}  // namespace

Link::Link(std::unique_ptr<Mapping> mapping) : mapping_(std::move(mapping)) {
  Region& r = region();
  // The first process of the run to get here ties the clock to the wall.
  if (r.anchor_wall_ns.load() == 0) {
    // The clock half is stored first, because a nonzero wall half is what marks the pair as set.
    r.anchor_clock_ms.store(static_cast<std::int64_t>(machine().clock.now_ms()));
    r.anchor_wall_ns.store(wall_ns());
  }
}

// Returns whether any input was taken. A nested call does nothing and returns false, so draining
// never starts again inside itself.
bool Link::deliver() {
  if (busy_) return false;
  busy_ = true;
  end_if_closed();
  keep_up_with_wall();
  compose(false);
  hand_over_tone();
  bool got = drain();
  busy_ = false;
  return got;
}

void Link::after_empty_poll() {
  machine().clock.reset_idle();
  // Input that arrives during this wait stays in the ring for the next deliver().
  wait_for_wall(false);
}

void Link::after_delay() { wait_for_wall(true); }

void Link::keep_up_with_wall() {
  Region& r = region();
  Clock& clock = machine().clock;
  // With an anchor of 500 ms and 40 ms of wall time since, the target is 540: a clock at 530
  // advances by 10, one at 545 is left alone.
  const std::int64_t target =
      r.anchor_clock_ms.load() + (wall_ns() - r.anchor_wall_ns.load()) / kNsPerMs;
  const std::int64_t now = static_cast<std::int64_t>(clock.now_ms());
  if (now < target) clock.advance(static_cast<std::uint64_t>(target - now));
}

void Link::wait_for_wall(bool take_input) {
  Region& r = region();
  for (;;) {
    const std::int64_t clock_ns =
        (static_cast<std::int64_t>(machine().clock.now_ms()) - r.anchor_clock_ms.load()) * kNsPerMs;
    const std::int64_t ahead = clock_ns - (wall_ns() - r.anchor_wall_ns.load());
    if (ahead <= 0) return;
    // The lead is worked out afresh on each pass: 30 ms ahead sleeps 16, then about 14. The cap
    // keeps a long delay from holding up the frame, the tone or a closed window.
    sleep_ns(std::min(ahead, kFrameMs * kNsPerMs));
    end_if_closed();
    compose(false);
    hand_over_tone();
    if (take_input && !busy_) {
      busy_ = true;
      drain();
      busy_ = false;
    }
  }
}

bool Link::drain() {
  Machine& m = machine();
  Region& r = region();
  bool got = false;
  // An event is popped after it has been handled. Returning early leaves it at the head, so it is
  // tried again at the next drain and nothing behind it can overtake it.
  while (std::optional<Event> e = peek_event(r)) {
    switch (e->kind) {
      case Event::Key:
        if (m.bda.ring_room() <= 0) return got;  // waits until the program reads
        m.bda.ring_push(static_cast<std::uint16_t>(e->value));
        break;
      case Event::Flags: {
        const auto f = static_cast<std::uint8_t>(e->value);
        // Equal flags are consumed without restarting the hold time.
        if (f == m.bda.byte(BiosDataArea::kShiftFlags)) break;
        const std::uint64_t now = m.clock.now_ms();
        // After a change at 100 ms, one met at 115 stays in the ring until the clock reaches 120.
        if (flags_changed_once_ && now - flags_changed_ms_ < kFlagHoldMs) return got;
        m.bda.set_byte(BiosDataArea::kShiftFlags, f);
        flags_changed_once_ = true;
        flags_changed_ms_ = now;
        break;
      }
      case Event::MouseMove: {
        Event last = *e;
        for (std::optional<Event> next = peek_event(r, 1); next && next->kind == Event::MouseMove;
             next = peek_event(r, 1)) {
          // Drops the older motion, so the newest is at the head and survives there if the mouse
          // refuses it.
          pop_event(r);
          last = *next;
        }
        if (!m.mouse.window_move(last.x, last.y)) return got;  // inside the event handler
        break;
      }
      case Event::MouseButton: {
        const int button = static_cast<int>(e->value & 0xFF);
        if (button >= MouseDriver::kButtons) break;
        // A quick click waits, down, until the program has seen it down.
        if (!m.mouse.window_button(button, (e->value & 0x100) != 0)) return got;
        break;
      }
      default:
        break;  // nothing this build knows: passed by
    }
    pop_event(r);
    got = true;
  }
  return got;
}

// Force skips the frame interval, but an unchanged picture is still not written.
void Link::compose(bool force) {
  const std::int64_t now = wall_ns();
  if (!force && composed_once_ && now - last_frame_ns_ < kFrameMs * kNsPerMs) return;
  // Set even when the picture turns out unchanged, so composing itself is also held to the
  // interval.
  last_frame_ns_ = now;
  int w = 0, h = 0;
  machine().vga.compose(frame_, w, h);
  if (composed_once_ && w == last_w_ && h == last_h_ && frame_ == last_) return;
  write_frame(region(), frame_, w, h);
  // Keeps the written frame for the next comparison without copying its pixels.
  frame_.swap(last_);
  last_w_ = w;
  last_h_ = h;
  composed_once_ = true;
}

void Link::hand_over_tone() {
  const std::uint16_t divisor = machine().speaker.sounding_divisor();
  // Rounds to the nearest hertz: divisor 2712 gives 440, where plain division would give 439.
  // Divisor 0 means silence.
  const std::uint32_t hz = divisor ? (kTimerHz + divisor / 2u) / divisor : 0;
  region().tone_hz.store(hz, std::memory_order_relaxed);
}

void Link::end_if_closed() {
  const auto quit = static_cast<Quit>(region().quit.load());
  if (quit == Quit::No) return;
  region().tone_hz.store(0);
  if (quit == Quit::Lost) std::fputs("pc: the window went away: the machine is switched off\n", stderr);
  Machine& m = machine();
  m.flush_screen_text();
  m.transcript.line("power-off");
  end_machine_run(EndReason::PowerOff);
}

// Asking for another path deletes the earlier link, so pointers to it must not be kept. The new
// mapping is opened first; if that fails, the current link stays in place.
Link* link_to(const std::string& path, std::string& error) {
  // Made on first use and never destroyed, like the machine itself: the
  // hand-over at the end of a program may still poll after the globals are gone.
  struct Current {
    std::string path;
    Link* link = nullptr;
  };
  static Current* current = new Current();
  if (current->link && current->path == path) return current->link;
  std::unique_ptr<Mapping> mapping = Mapping::open(path, error);
  if (!mapping) return nullptr;
  delete current->link;
  current->link = new Link(std::move(mapping));
  current->path = path;
  return current->link;
}

}  // namespace pc::window
