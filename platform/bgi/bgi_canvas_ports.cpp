// The port path: the library's calls through the same registers and window a
// program uses, set anew in every call, a byte at a time.
#include "platform/bgi/bgi_internal.h"
#include "platform/devices/vga.h"

namespace pc::bgi {

PortCanvas::PortCanvas(Vga& vga) : vga_(vga) {
  planar_ = vga_.kind() == Vga::Kind::Planar16;
  width_ = vga_.width();
  row_bytes_ = vga_.bytes_per_row();
  if (planar_) {
    seq(2, 0x0F);
    gc(0, 0x00);
    gc(1, 0x00);
    gc(3, 0x00);
    gc(8, 0xFF);
    gc_func_ = 0;
    map_mask_ = 0x0F;
  }
}

PortCanvas::~PortCanvas() {
  if (!planar_) return;
  gc(0, 0x00);
  gc(1, 0x00);
  gc(3, 0x00);
  gc(4, 0x00);
  gc(5, 0x00);
  gc(8, 0xFF);
  seq(2, 0x0F);
}

void PortCanvas::gc(std::uint8_t index, std::uint8_t value) {
  vga_.out(0x3CE, index);
  vga_.out(0x3CF, value);
}

void PortCanvas::seq(std::uint8_t index, std::uint8_t value) {
  vga_.out(0x3C4, index);
  vga_.out(0x3C5, value);
}

void PortCanvas::function(Op op) {
  static constexpr std::uint8_t kFunction[] = {0x00, 0x18, 0x10, 0x08};  // copy, xor, or, and
  const int f = kFunction[static_cast<int>(op)];
  if (f == gc_func_) return;
  gc(3, static_cast<std::uint8_t>(f));
  gc_func_ = f;
}

std::uint16_t PortCanvas::window_offset(int x, int y) {
  const std::uint32_t addr = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width_) +
                             static_cast<std::uint32_t>(x);
  const int bank = static_cast<int>(addr >> 16);
  if (bank != bank_) {
    seq(0x0E, static_cast<std::uint8_t>((bank & 0x0F) ^ 0x02));
    bank_ = bank;
  }
  return static_cast<std::uint16_t>(addr & 0xFFFF);
}

void PortCanvas::span(int x1, int x2, int y, std::uint8_t colour, Op op) {
  if (x1 > x2) return;
  if (!planar_) {
    for (int x = x1; x <= x2; ++x) {
      const std::uint16_t off = window_offset(x, y);
      const std::uint8_t old = op == Op::Copy ? 0 : vga_.read_window(off);
      vga_.write_window(off, apply(op, old, colour));
    }
    return;
  }
  // Write mode 2: the colour's bits go to the four planes, the bit mask picks
  // the pixels and the latches keep the others.
  if (gc_mode_ != 0x02) {
    gc(5, 0x02);
    gc_mode_ = 0x02;
  }
  if (map_mask_ != 0x0F) {
    seq(2, 0x0F);
    map_mask_ = 0x0F;
  }
  function(op);
  const std::uint16_t row = static_cast<std::uint16_t>(y * row_bytes_);
  for (int xb = x1 >> 3; xb <= x2 >> 3; ++xb) {
    const int lo = xb == x1 >> 3 ? x1 & 7 : 0;
    const int hi = xb == x2 >> 3 ? x2 & 7 : 7;
    const std::uint8_t mask = static_cast<std::uint8_t>((0xFF >> lo) & (0xFF << (7 - hi)));
    gc(8, mask);
    const std::uint16_t off = static_cast<std::uint16_t>(row + xb);
    vga_.read_window(off);  // loads the latches
    vga_.write_window(off, colour);
  }
}

std::uint8_t PortCanvas::read_plane_byte(int plane, int xb, int y) {
  if (gc_mode_ != 0x00) {
    gc(5, 0x00);
    gc_mode_ = 0x00;
  }
  gc(4, static_cast<std::uint8_t>(plane));
  return vga_.read_window(static_cast<std::uint16_t>(y * row_bytes_ + xb));
}

void PortCanvas::write_plane_byte(int plane, int xb, int y, std::uint8_t data, std::uint8_t mask, Op op) {
  if (gc_mode_ != 0x00) {
    gc(5, 0x00);
    gc_mode_ = 0x00;
  }
  const int map = 1 << plane;
  if (map_mask_ != map) {
    seq(2, static_cast<std::uint8_t>(map));
    map_mask_ = map;
  }
  function(op);
  gc(8, mask);
  const std::uint16_t off = static_cast<std::uint16_t>(y * row_bytes_ + xb);
  vga_.read_window(off);
  vga_.write_window(off, data);
}

std::uint8_t PortCanvas::get(int x, int y) {
  if (!planar_) return vga_.read_window(window_offset(x, y));
  std::uint8_t c = 0;
  for (int p = 0; p < 4; ++p)
    c |= static_cast<std::uint8_t>((read_plane_byte(p, x >> 3, y) >> (7 - (x & 7)) & 1) << p);
  return c;
}

void PortCanvas::read_plane_row(int plane, int q1, int q2, int y, std::uint8_t* out) {
  for (int q = q1; q <= q2; ++q) *out++ = read_plane_byte(plane, q, y);
}

void PortCanvas::write_plane_row(int plane, int q1, int q2, int y, const std::uint8_t* data, std::uint8_t first,
                                 std::uint8_t last, Op op) {
  for (int q = q1; q <= q2; ++q) {
    std::uint8_t mask = 0xFF;
    if (q == q1) mask &= first;
    if (q == q2) mask &= last;
    write_plane_byte(plane, q, y, *data++, mask, op);
  }
}

void PortCanvas::read_linear_row(int x1, int x2, int y, std::uint8_t* out) {
  for (int x = x1; x <= x2; ++x) *out++ = vga_.read_window(window_offset(x, y));
}

void PortCanvas::write_linear_row(int x1, int x2, int y, const std::uint8_t* src, Op op) {
  for (int x = x1; x <= x2; ++x) {
    const std::uint8_t v = *src++;
    if (op == Op::Copy) {
      vga_.write_window(window_offset(x, y), v);
      continue;
    }
    const std::uint8_t old = vga_.read_window(window_offset(x, y));
    vga_.write_window(window_offset(x, y), apply(op, old, v));
  }
}

}  // namespace pc::bgi
