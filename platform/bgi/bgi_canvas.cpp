// The library's way into the card: straight into the planes or the linear
// memory, byte for byte what the port path (bgi_canvas_ports.cpp) does through
// the registers and the window, a row at a time.
#include <cstring>
#include <new>

#include "platform/bgi/bgi_internal.h"
#include "platform/devices/vga.h"
#include "platform/machine.h"

namespace pc::bgi {

Canvas::Canvas() : vga_(machine().vga) {
  planar_ = vga_.kind() == Vga::Kind::Planar16;
  usable_ = vga_.kind() != Vga::Kind::Text;
  width_ = vga_.width();
  height_ = vga_.height();
  row_bytes_ = vga_.bytes_per_row();
  if (draw_through_ports()) {
    ports_ = new (ports_storage_) PortCanvas(vga_);
    return;
  }
  if (planar_) {
    plane_[0] = vga_.plane_memory(0);
    for (int p = 1; p < 4; ++p) plane_[p] = plane_[0] + p * Vga::kPlaneSize;
  } else if (usable_) {
    linear_ = vga_.linear_memory();
    linear_size_ = vga_.linear_size();
  }
}

Canvas::~Canvas() {
  if (ports_ != nullptr) {
    ports_->~PortCanvas();
    return;
  }
  if (planar_) vga_.end_planar_call(touched_, latches_);
  else if (usable_ && touched_) vga_.end_linear_call(static_cast<int>(last_off_ >> 16));
}

void Canvas::take_latches() {
  latches_ = 0;
  for (int p = 0; p < 4; ++p) latches_ |= static_cast<std::uint32_t>(plane_[p][last_off_]) << (8 * p);
}

void Canvas::plot(int x, int y, std::uint8_t colour, Op op) {
  if (!planar_ || ports_ != nullptr) return span(x, x, y, colour, op);
  // One bit of one byte in each plane.
  touched_ = true;
  last_off_ = static_cast<std::uint32_t>(y * row_bytes_ + (x >> 3));
  const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
  std::uint32_t latches = 0;
  if (op == Op::Copy) {
    const auto keep = static_cast<std::uint8_t>(~mask);
    for (int p = 0; p < 4; ++p) {
      std::uint8_t& cell = plane_[p][last_off_];
      const std::uint8_t old = cell;
      latches |= static_cast<std::uint32_t>(old) << (8 * p);
      cell = static_cast<std::uint8_t>((old & keep) | ((colour >> p & 1) ? mask : 0));
    }
    latches_ = latches;
    return;
  }
  auto one = [&](int p) {
    std::uint8_t& cell = plane_[p][last_off_];
    const std::uint8_t old = cell;
    latches |= static_cast<std::uint32_t>(old) << (8 * p);
    const std::uint8_t data = apply(op, old, (colour >> p & 1) ? 0xFF : 0x00);
    cell = static_cast<std::uint8_t>((data & mask) | (old & ~mask));
  };
  one(0);
  one(1);
  one(2);
  one(3);
  latches_ = latches;
}

void Canvas::span(int x1, int x2, int y, std::uint8_t colour, Op op) {
  if (!usable_ || x1 > x2) return;
  if (ports_ != nullptr) return ports_->span(x1, x2, y, colour, op);
  touched_ = true;
  if (!planar_) {
    const std::uint32_t row = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width_);
    for (int x = x1; x <= x2; ++x) {
      const std::uint32_t addr = row + static_cast<std::uint32_t>(x);
      if (addr < linear_size_) linear_[addr] = apply(op, linear_[addr], colour);
    }
    last_off_ = row + static_cast<std::uint32_t>(x2);
    return;
  }
  // Write mode 2: each plane takes all ones or all zeros by the colour's bit,
  // through the function with the latch, under the bit mask.
  std::uint8_t fill[4];
  for (int p = 0; p < 4; ++p) fill[p] = (colour >> p & 1) ? 0xFF : 0x00;
  const std::uint32_t row = static_cast<std::uint32_t>(y * row_bytes_);
  const int q1 = x1 >> 3, q2 = x2 >> 3;
  std::uint32_t latches = 0;
  for (int p = 0; p < 4; ++p) {
    std::uint8_t* cell = plane_[p] + row;
    auto masked = [&](int q, std::uint8_t mask) {
      const std::uint8_t old = cell[q];
      cell[q] = static_cast<std::uint8_t>((apply(op, old, fill[p]) & mask) | (old & ~mask));
    };
    const auto first = static_cast<std::uint8_t>(0xFF >> (x1 & 7));
    const auto last = static_cast<std::uint8_t>(0xFF << (7 - (x2 & 7)));
    latches |= static_cast<std::uint32_t>(cell[q2]) << (8 * p);
    if (q1 == q2) {
      masked(q1, first & last);
      continue;
    }
    masked(q1, first);
    // The bytes between take the function of all ones or all zeros whole.
    const auto between = static_cast<std::size_t>(q2 - q1 - 1);
    if (between > 0) {
      if (op == Op::Copy || (op == Op::Or && fill[p] == 0xFF) || (op == Op::And && fill[p] == 0x00))
        std::memset(cell + q1 + 1, fill[p], between);
      else if (op == Op::Xor && fill[p] == 0xFF)
        for (int q = q1 + 1; q < q2; ++q) cell[q] = static_cast<std::uint8_t>(~cell[q]);
    }
    masked(q2, last);
  }
  latches_ = latches;
  last_off_ = row + static_cast<std::uint32_t>(q2);
}

std::uint8_t Canvas::get(int x, int y) {
  if (!usable_) return 0;
  if (ports_ != nullptr) return ports_->get(x, y);
  touched_ = true;
  if (!planar_) {
    last_off_ = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width_) + static_cast<std::uint32_t>(x);
    return last_off_ < linear_size_ ? linear_[last_off_] : 0xFF;
  }
  last_off_ = static_cast<std::uint32_t>(y * row_bytes_ + (x >> 3));
  take_latches();
  std::uint8_t c = 0;
  for (int p = 0; p < 4; ++p) c |= static_cast<std::uint8_t>((plane_[p][last_off_] >> (7 - (x & 7)) & 1) << p);
  return c;
}

void Canvas::read_plane_row(int plane, int q1, int q2, int y, std::uint8_t* out) {
  if (q1 > q2) return;
  if (ports_ != nullptr) return ports_->read_plane_row(plane, q1, q2, y, out);
  touched_ = true;
  const std::uint32_t row = static_cast<std::uint32_t>(y * row_bytes_);
  std::memcpy(out, plane_[plane] + row + q1, static_cast<std::size_t>(q2 - q1 + 1));
  last_off_ = row + static_cast<std::uint32_t>(q2);
  take_latches();
}

void Canvas::write_plane_row(int plane, int q1, int q2, int y, const std::uint8_t* data, std::uint8_t first,
                             std::uint8_t last, Op op) {
  if (q1 > q2) return;
  if (ports_ != nullptr) return ports_->write_plane_row(plane, q1, q2, y, data, first, last, op);
  touched_ = true;
  const std::uint32_t row = static_cast<std::uint32_t>(y * row_bytes_);
  last_off_ = row + static_cast<std::uint32_t>(q2);
  take_latches();
  std::uint8_t* cell = plane_[plane] + row;
  // The ends under their masks, the bytes between whole.
  auto masked = [&](int q, std::uint8_t mask) {
    const std::uint8_t old = cell[q];
    cell[q] = static_cast<std::uint8_t>((apply(op, old, data[q - q1]) & mask) | (old & ~mask));
  };
  if (q1 == q2) {
    masked(q1, first & last);
    return;
  }
  masked(q1, first);
  if (op == Op::Copy) {
    std::memcpy(cell + q1 + 1, data + 1, static_cast<std::size_t>(q2 - q1 - 1));
  } else {
    for (int q = q1 + 1; q < q2; ++q) cell[q] = apply(op, cell[q], data[q - q1]);
  }
  masked(q2, last);
}

void Canvas::read_linear_row(int x1, int x2, int y, std::uint8_t* out) {
  if (!usable_ || x1 > x2) return;
  if (ports_ != nullptr) return ports_->read_linear_row(x1, x2, y, out);
  touched_ = true;
  const std::uint32_t from = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width_) +
                             static_cast<std::uint32_t>(x1);
  const std::uint32_t n = static_cast<std::uint32_t>(x2 - x1 + 1);
  for (std::uint32_t i = 0; i < n; ++i) out[i] = from + i < linear_size_ ? linear_[from + i] : 0xFF;
  last_off_ = from + n - 1;
}

void Canvas::write_linear_row(int x1, int x2, int y, const std::uint8_t* src, Op op) {
  if (!usable_ || x1 > x2) return;
  if (ports_ != nullptr) return ports_->write_linear_row(x1, x2, y, src, op);
  touched_ = true;
  const std::uint32_t from = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width_) +
                             static_cast<std::uint32_t>(x1);
  const std::uint32_t n = static_cast<std::uint32_t>(x2 - x1 + 1);
  last_off_ = from + n - 1;
  const std::uint32_t inside = from >= linear_size_ ? 0 : std::min(n, linear_size_ - from);
  if (op == Op::Copy) {
    std::memcpy(linear_ + from, src, inside);
    return;
  }
  for (std::uint32_t i = 0; i < inside; ++i) linear_[from + i] = apply(op, linear_[from + i], src[i]);
}

}  // namespace pc::bgi
