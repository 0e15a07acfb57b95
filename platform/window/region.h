// The memory that the processes of a window run share: the window program
// (pc-window), the runner, and whichever DOS program runs now. It is a
// temporary host file that each of them maps, named in the machine state so
// that every program of the run finds it. It holds the composed screen, the
// tone to play, the person's input on its way to the machine, and the flags
// that say how the window and the run stand.
//
// The region lives for one run only and is shared by executables of one
// build, so it is laid out as one C++ object of fixed-size fields and
// atomics, and not as a record of a file format.
//
// - Screen: one writer at a time (the process running the machine), one
//   reader (the window), kept apart by a sequence count that is odd while a
//   frame is being written.
// - Input: a ring of events with one producer (the window) and one consumer
//   at a time (the process running the machine).
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pc::window {

constexpr int kMaxFrameWidth = 1024;
constexpr int kMaxFrameHeight = 768;
constexpr std::uint32_t kEventSlots = 1024;

struct Event {
  enum Kind : std::uint32_t {
    Key = 1,          // value: BIOS key code for the keyboard ring
    Flags = 2,        // value: the shift flags byte of 40:17h
    MouseMove = 3,    // x, y: pixel of the screen as the frame shows it
    MouseButton = 4,  // value: button (0 left, 1 right, 2 middle) | 0x100 when down
  };
  std::uint32_t kind = 0;
  std::uint32_t value = 0;
  std::int32_t x = 0, y = 0;
};

enum class DisplayState : std::uint32_t {
  Starting = 0,
  Ready = 1,   // the window is open
  Failed = 2,  // no window could be opened: error holds why
};

enum class Quit : std::uint32_t {
  No = 0,
  Closed = 1,  // the person closed the window
  Lost = 2,    // the window program ended without being asked to
};

struct Region {
  static constexpr std::uint32_t kMagic = 0x4B504357;  // "KPCW"
  static constexpr std::uint32_t kVersion = 1;

  std::uint32_t magic;
  std::uint32_t version;
  std::atomic<std::uint32_t> display_state;
  std::atomic<std::uint32_t> quit;
  std::atomic<std::uint32_t> run_over;  // the run has ended: the window closes
  std::atomic<std::uint32_t> tone_hz;   // 0: silent
  char error[256];                      // DisplayState::Failed: why, NUL-terminated

  // The machine's clock follows the wall clock from this pair on: steady
  // clock nanoseconds and the machine's milliseconds at the same moment.
  std::atomic<std::int64_t> anchor_wall_ns;
  std::atomic<std::int64_t> anchor_clock_ms;

  std::atomic<std::uint32_t> event_head;  // next to take (consumer)
  std::atomic<std::uint32_t> event_tail;  // next free (producer)
  Event events[kEventSlots];

  std::atomic<std::uint32_t> frame_seq;  // odd while a frame is written
  std::uint32_t frame_width;
  std::uint32_t frame_height;
  std::uint32_t pixels[kMaxFrameWidth * kMaxFrameHeight];  // 0xRRGGBB, row by row
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// A mapped region. Unmapped when destroyed; the file stays.
class Mapping {
 public:
  // A new region in a new temporary file in folder dir; path receives its name.
  static std::unique_ptr<Mapping> create(const std::string& dir, std::string& path,
                                         std::string& error);
  // The region of an existing file; null with a message when it is missing,
  // too small or no region of this build.
  static std::unique_ptr<Mapping> open(const std::string& path, std::string& error);

  ~Mapping();
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  Region& region() { return *region_; }

 private:
  explicit Mapping(Region* r) : region_(r) {}
  Region* region_;
};

// Input: the window's side. False when the ring is full (the event is lost).
bool push_event(Region& r, const Event& e);
// Events waiting.
std::uint32_t events_waiting(const Region& r);
// The machine's side: the oldest event, without taking it; then taking it.
std::optional<Event> peek_event(const Region& r, std::uint32_t ahead = 0);
void pop_event(Region& r);

// Screen: the machine's side. A frame larger than the region holds is cut to
// its top left corner.
void write_frame(Region& r, const std::vector<std::uint32_t>& rgb, int w, int h);
// The window's side: copies the frame when one newer than seen is complete;
// seen is updated. False when there is nothing new (or a write is under way).
bool read_frame(const Region& r, std::uint32_t& seen, std::vector<std::uint32_t>& rgb, int& w,
                int& h);

// Nanoseconds of the host's monotonic clock, the same in every process.
std::int64_t wall_ns();
// Sleeps that long (nothing for 0 or less).
void sleep_ns(std::int64_t ns);

}  // namespace pc::window
