// Inside the graphics library: its per-program state and the canvas through
// which every call reaches the card's registers and memory.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bgi.h"

namespace pc {
class Vga;
}

namespace pc::bgi {

enum class DriverKind { EgaVga, Tvga256, Svga256 };

struct UserDriver {
  std::string name;  // upper case, at most 8 characters
  std::int16_t (*detect)() = nullptr;
  bool registered = false;  // its linked image was registered
};

constexpr std::int16_t kFirstUserDriver = 11;
constexpr std::size_t kMaxUserDrivers = 10;

struct State {
  bool active = false;
  std::int16_t error = grOk;
  bool egavga_registered = false;
  std::vector<UserDriver> users;  // driver number kFirstUserDriver + index

  int maxx = 0, maxy = 0, maxcolor = 0;
  viewporttype vp{};
  int colour = 0;
  int line_style = SOLID_LINE;
  std::uint16_t line_pattern = 0xFFFF;
  int thickness = NORM_WIDTH;
  int fill_pattern = SOLID_FILL;
  int fill_colour = 0;
  int write_mode = COPY_PUT;
  int hjust = LEFT_TEXT, vjust = TOP_TEXT;

  // Applied at every successful initgraph.
  void defaults();
  // The drawing limits in screen pixels: the viewport with clipping on, the
  // screen with it off.
  int clip_x1() const { return vp.clip ? vp.left : 0; }
  int clip_y1() const { return vp.clip ? vp.top : 0; }
  int clip_x2() const { return vp.clip ? vp.right : maxx; }
  int clip_y2() const { return vp.clip ? vp.bottom : maxy; }
  bool inside_clip(int x, int y) const {
    return x >= clip_x1() && x <= clip_x2() && y >= clip_y1() && y <= clip_y2();
  }
};

inline State& state() {
  static State s;
  return s;
}

// Driver images: the kind a pointer holds, or false when it is none.
bool driver_kind_of(const void* image, DriverKind& kind);
const char* driver_name(DriverKind kind);

enum class Op { Copy, Xor, Or, And };

// A logical function of the graphics controller on a byte and the latch.
inline std::uint8_t apply(Op op, std::uint8_t latch, std::uint8_t v) {
  switch (op) {
    case Op::Xor: return latch ^ v;
    case Op::Or: return latch | v;
    case Op::And: return latch & v;
    default: return v;
  }
}

// The way every call reached the card before it drew straight into video
// memory: the registers programmed through the ports and every byte through
// the window, pixel by pixel. Kept as the reference the direct drawing is
// checked against; it draws the same pixels and leaves the same registers
// and latches.
class PortCanvas {
 public:
  explicit PortCanvas(Vga& vga);
  ~PortCanvas();
  PortCanvas(const PortCanvas&) = delete;
  PortCanvas& operator=(const PortCanvas&) = delete;

  void span(int x1, int x2, int y, std::uint8_t colour, Op op);
  std::uint8_t get(int x, int y);
  void read_plane_row(int plane, int q1, int q2, int y, std::uint8_t* out);
  void write_plane_row(int plane, int q1, int q2, int y, const std::uint8_t* data, std::uint8_t first,
                       std::uint8_t last, Op op);
  void read_linear_row(int x1, int x2, int y, std::uint8_t* out);
  void write_linear_row(int x1, int x2, int y, const std::uint8_t* src, Op op);

 private:
  void gc(std::uint8_t index, std::uint8_t value);
  void seq(std::uint8_t index, std::uint8_t value);
  void function(Op op);
  std::uint16_t window_offset(int x, int y);
  std::uint8_t read_plane_byte(int plane, int xb, int y);
  void write_plane_byte(int plane, int xb, int y, std::uint8_t data, std::uint8_t mask, Op op);

  Vga& vga_;
  bool planar_ = false;
  int width_ = 0, row_bytes_ = 0;
  int bank_ = -1;      // selected during this call; unknown at its start
  int gc_mode_ = -1;   // write/read mode set during this call
  int gc_func_ = -1;   // function set during this call
  int map_mask_ = -1;  // map mask set during this call
};

// Drawing through the port path rather than straight into memory (tests).
inline bool& draw_through_ports() {
  static bool on = false;
  return on;
}

// One library call's access to the card: it draws straight into the planes
// or the linear memory, with the effect of the port path's register writes
// and window accesses, and at its end leaves the registers at their defaults
// and the latches as that path would. All coordinates are screen pixels and
// must lie on the screen.
class Canvas {
 public:
  Canvas();
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool planar() const { return planar_; }
  bool usable() const { return usable_; }
  int width() const { return width_; }
  int height() const { return height_; }

  void plot(int x, int y, std::uint8_t colour, Op op);
  // Pixels x1..x2 (inclusive) of row y.
  void span(int x1, int x2, int y, std::uint8_t colour, Op op);
  std::uint8_t get(int x, int y);

  // 16 colours: bytes q1..q2 of row y in one plane, read into out[0..], and
  // written from data[0..] with a logical function under the bit mask first
  // at q1, last at q2 (both when they are one byte) and FFh between.
  void read_plane_row(int plane, int q1, int q2, int y, std::uint8_t* out);
  void write_plane_row(int plane, int q1, int q2, int y, const std::uint8_t* data, std::uint8_t first,
                       std::uint8_t last, Op op);
  // 256 colours: pixels x1..x2 of row y.
  void read_linear_row(int x1, int x2, int y, std::uint8_t* out);
  void write_linear_row(int x1, int x2, int y, const std::uint8_t* src, Op op);

 private:
  Vga& vga_;
  PortCanvas* ports_ = nullptr;
  alignas(PortCanvas) unsigned char ports_storage_[sizeof(PortCanvas)];
  bool usable_ = false;
  bool planar_ = false;
  int width_ = 0, height_ = 0, row_bytes_ = 0;
  std::uint8_t* plane_[4] = {};
  std::uint8_t* linear_ = nullptr;
  std::uint32_t linear_size_ = 0;
  bool touched_ = false;
  std::uint32_t last_off_ = 0;  // planar: the last byte reached; linear: its address
  std::uint32_t latches_ = 0;  // planar: plane p's latch in bits 8p-8p+7

  // latches_ from the four planes at last_off_.
  void take_latches();
};

// The 8x8 glyphs of the 256 code page 437 characters, one byte a row, most
// significant bit leftmost (built from a console font at build time).
extern const std::uint8_t kFont8x8[256][8];

}  // namespace pc::bgi
