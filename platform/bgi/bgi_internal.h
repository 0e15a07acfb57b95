// Inside the graphics library: its per-program state and the canvas through
// which every call reaches the card's registers and memory.
#pragma once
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

State& state();

// Driver images: the kind a pointer holds, or false when it is none.
bool driver_kind_of(const void* image, DriverKind& kind);
const char* driver_name(DriverKind kind);

enum class Op { Copy, Xor, Or, And };

// One library call's access to the card. The constructor programs the
// registers for drawing; the destructor leaves them at their defaults. All
// coordinates are screen pixels and must lie on the screen.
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

  // 16 colours: byte `xb` of row y in one plane, and a masked write of one
  // plane's byte with a logical function.
  std::uint8_t read_plane_byte(int plane, int xb, int y);
  void write_plane_byte(int plane, int xb, int y, std::uint8_t data, std::uint8_t mask, Op op);
  // 256 colours: the byte of a pixel.
  std::uint8_t read_linear(int x, int y);
  void write_linear(int x, int y, std::uint8_t v);

 private:
  void gc(std::uint8_t index, std::uint8_t value);
  void seq(std::uint8_t index, std::uint8_t value);
  void function(Op op);
  std::uint16_t window_offset(int x, int y);

  Vga& vga_;
  bool usable_ = false;
  bool planar_ = false;
  int width_ = 0, height_ = 0, row_bytes_ = 0;
  int bank_ = -1;      // selected during this call; unknown at its start
  int gc_mode_ = -1;   // write/read mode set during this call
  int gc_func_ = -1;   // function set during this call
  int map_mask_ = -1;  // map mask set during this call
};

// The 8x8 glyphs of the 256 code page 437 characters, one byte a row, most
// significant bit leftmost (built from a console font at build time).
extern const std::uint8_t kFont8x8[256][8];

}  // namespace pc::bgi
