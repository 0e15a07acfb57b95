// The driver's pointer in the 16-colour modes: drawn into the four planes and
// taken off again. The planes are read as the card holds them and written
// through the card's own registers (map mask, write mode 0, no set/reset,
// replace, full bit mask), which are put back as they were afterwards, so a
// program that programs the card itself finds its registers unchanged.
#include <algorithm>

#include "platform/devices/mouse_driver.h"
#include "platform/devices/vga.h"
#include "platform/machine.h"

namespace pc {

namespace {

class PlaneWriter {
 public:
  explicit PlaneWriter(Vga& vga) : vga_(vga) {
    seq_index_ = vga_.in(0x3C4);
    gc_index_ = vga_.in(0x3CE);
    map_mask_ = vga_.seq_reg(2);
    for (int i = 0; i < 9; ++i) gc_[i] = vga_.gc_reg(i);
    set_gc(1, 0x00);                                           // no set/reset
    set_gc(3, 0x00);                                           // replace, no rotate
    set_gc(5, static_cast<std::uint8_t>(gc_[5] & ~0x03));      // write mode 0
    set_gc(8, 0xFF);                                           // every bit
  }
  ~PlaneWriter() {
    vga_.out(0x3C4, 2);
    vga_.out(0x3C5, map_mask_);
    for (int i : {1, 3, 5, 8}) set_gc(i, gc_[i]);
    vga_.out(0x3C4, seq_index_);
    vga_.out(0x3CE, gc_index_);
  }
  PlaneWriter(const PlaneWriter&) = delete;
  PlaneWriter& operator=(const PlaneWriter&) = delete;

  void write(int plane, std::uint32_t off, std::uint8_t v) {
    if (plane != plane_) {
      vga_.out(0x3C4, 2);
      vga_.out(0x3C5, static_cast<std::uint8_t>(1u << plane));
      plane_ = plane;
    }
    vga_.write_window(static_cast<std::uint16_t>(off), v);
  }

 private:
  void set_gc(int index, std::uint8_t v) {
    vga_.out(0x3CE, static_cast<std::uint8_t>(index));
    vga_.out(0x3CF, v);
  }

  Vga& vga_;
  std::uint8_t seq_index_ = 0, gc_index_ = 0, map_mask_ = 0;
  std::uint8_t gc_[9] = {};
  int plane_ = -1;
};

}  // namespace

void MouseDriver::draw_pointer() {
  if (drawn_ || hide_ < 0) return;
  Vga& vga = machine().vga;
  if (vga.kind() != Vga::Kind::Planar16) return;
  const int w = vga.width(), h = vga.height(), bpr = vga.bytes_per_row();
  const int px = x_ - hot_x_, py = y_ - hot_y_;
  const int left = std::max(px, 0), right = std::min(px + 15, w - 1);
  const int top = std::max(py, 0), bottom = std::min(py + 15, h - 1);
  drawn_ = true;
  drawn_mode_ = vga.mode();
  under_.clear();
  if (left > right || top > bottom) {
    row0_ = col0_ = 0;
    row1_ = col1_ = -1;  // nothing of it on the screen
    return;
  }
  row0_ = top;
  row1_ = bottom;
  col0_ = left / 8;
  col1_ = right / 8;
  const int cols = col1_ - col0_ + 1;
  under_.resize(4u * static_cast<std::size_t>((row1_ - row0_ + 1) * cols));
  auto cell = [&](int plane, int row, int col) -> std::uint8_t& {
    return under_[static_cast<std::size_t>(((row - row0_) * cols + (col - col0_)) * 4 + plane)];
  };
  for (int row = row0_; row <= row1_; ++row) {
    for (int col = col0_; col <= col1_; ++col) {
      for (int p = 0; p < 4; ++p) {
        cell(p, row, col) = vga.plane_byte(p, static_cast<std::uint32_t>(row * bpr + col));
      }
    }
  }
  PlaneWriter out(vga);
  for (int row = row0_; row <= row1_; ++row) {
    const std::uint16_t screen = masks_[row - py];
    const std::uint16_t pointer = masks_[16 + row - py];
    for (int col = col0_; col <= col1_; ++col) {
      // The masks' bits for the eight pixels of this byte: a pixel outside the
      // picture keeps the screen (AND 1, XOR 0).
      std::uint8_t and_bits = 0xFF, xor_bits = 0;
      for (int b = 0; b < 8; ++b) {
        const int x = col * 8 + b;
        if (x < left || x > right) continue;
        const int j = x - px;
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> b);
        if (((screen >> (15 - j)) & 1) == 0) and_bits = static_cast<std::uint8_t>(and_bits & ~bit);
        if ((pointer >> (15 - j)) & 1) xor_bits = static_cast<std::uint8_t>(xor_bits | bit);
      }
      const std::uint32_t off = static_cast<std::uint32_t>(row * bpr + col);
      for (int p = 0; p < 4; ++p) {
        out.write(p, off, static_cast<std::uint8_t>((cell(p, row, col) & and_bits) ^ xor_bits));
      }
    }
  }
}

void MouseDriver::erase_pointer() {
  if (!drawn_) return;
  drawn_ = false;
  Vga& vga = machine().vga;
  // After a mode change what it covered is gone: nothing to put back.
  if (vga.kind() != Vga::Kind::Planar16 || vga.mode() != drawn_mode_ || under_.empty()) return;
  const int bpr = vga.bytes_per_row();
  const int cols = col1_ - col0_ + 1;
  PlaneWriter out(vga);
  for (int row = row0_; row <= row1_; ++row) {
    for (int col = col0_; col <= col1_; ++col) {
      const std::size_t at = static_cast<std::size_t>(((row - row0_) * cols + (col - col0_)) * 4);
      for (int p = 0; p < 4; ++p) {
        out.write(p, static_cast<std::uint32_t>(row * bpr + col), under_[at + static_cast<std::size_t>(p)]);
      }
    }
  }
  under_.clear();
}

void MouseDriver::redraw_pointer() {
  if (hide_ != 0) return;
  erase_pointer();
  draw_pointer();
}

}  // namespace pc
