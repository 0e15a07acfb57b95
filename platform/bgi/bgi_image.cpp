// Bit images: imagesize, getimage and putimage in the layout bgi.h gives.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/bgi/bgi_internal.h"

namespace pc {

using bgi::Canvas;
using bgi::Op;
using bgi::state;

namespace {

// Divides by 8 rounding down, where C++ division rounds towards zero: -1 gives -1 and -9 gives -2.
// A pixel just left of column 0 thus falls in byte -1, not in byte 0.
int floor_div8(int v) { return v >= 0 ? v / 8 : -((-v + 7) / 8); }

// Byte of a bit row that starts at pixel `start` (may be negative) of a row
// held in `at(i)` bytes; bytes outside give 0.
template <typename At>
std::uint8_t bits_from(int start, At at) {
  // With start = -3, q is -1 and r is 5: the result takes the low 3 bits of byte -1 and the top 5
  // of byte 0. r stays within 0 to 7 for a negative start too.
  const int q = floor_div8(start), r = start - 8 * q;
  if (r == 0) return at(q);
  return static_cast<std::uint8_t>(at(q) << r | at(q + 1) >> (8 - r));
}

bool planar_mode() { return state().maxcolor == 15; }

}  // namespace

std::uint16_t imagesize(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  if (!state().active) return 0;
  const long w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
  // Four header bytes, then for each row either four plane slices rounded up to whole bytes or one
  // byte a pixel. A 10 by 10 image takes 4 + 2 * 4 * 10 = 84 bytes with 16 colours and 104 with
  // 256. Sizes of FFFFh and more all come back as FFFFh.
  const long size = 4 + (planar_mode() ? (w + 7) / 8 * 4 * h : w * h);
  return size >= 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(size);
}

void getimage(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, void* bitmap) {
  const bgi::State& s = state();
  if (!s.active || bitmap == nullptr) return;
  const int w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
  // The corners may come in either order. The viewport only shifts them here; its clipping does
  // not limit what is read.
  const int x0 = s.vp.left + std::min(left, right), y0 = s.vp.top + std::min(top, bottom);
  auto* out = static_cast<std::uint8_t*>(bitmap);
  out[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  out[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  out[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  out[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  out += 4;
  Canvas c;
  const bool planar = planar_mode() && c.planar();
  if (!planar) {
    // Only the pixels on the screen are read; the others give 0.
    const bool on = c.usable() && !c.planar();
    const int cx1 = std::max(x0, 0), cx2 = std::min(x0 + w - 1, c.width() - 1);
    for (int row = 0; row < h; ++row, out += w) {
      const int y = y0 + row;
      std::fill(out, out + w, 0);
      if (on && y >= 0 && y < c.height() && cx1 <= cx2) c.read_linear_row(cx1, cx2, y, out + (cx1 - x0));
    }
    return;
  }
  const int slice = (w + 7) / 8;
  const int row_bytes = c.width() / 8;
  // Keeps only the image's own pixels in a slice's last byte: with w = 10 it is C0h, two pixels
  // kept and six padding bits cleared.
  const std::uint8_t tail = w % 8 == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF << (8 - w % 8));
  std::array<std::uint8_t, 256> screen{};
  const int q1 = std::max(0, floor_div8(x0)), q2 = std::min(row_bytes - 1, floor_div8(x0 + w - 1));
  for (int row = 0; row < h; ++row) {
    const int y = y0 + row;
    const bool row_on = y >= 0 && y < c.height();
    // On byte boundaries, wholly on the screen: the slices are the planes' bytes.
    const bool whole = row_on && x0 >= 0 && x0 % 8 == 0 && x0 / 8 == q1 && q1 + slice - 1 == q2;
    for (int p = 0; p < 4; ++p) {
      if (whole) {
        c.read_plane_row(p, q1, q2, y, out);
        out[slice - 1] &= tail;
        out += slice;
        continue;
      }
      // Bytes are stored at their own column index in the screen row, so that at(q) can look them
      // up by q without an offset.
      if (row_on) c.read_plane_row(p, q1, q2, y, screen.data() + q1);
      auto at = [&](int q) -> std::uint8_t {
        return row_on && q >= q1 && q <= q2 ? screen[static_cast<std::size_t>(q)] : 0;
      };
      for (int k = 0; k < slice; ++k) out[k] = bits_from(x0 + 8 * k, at);
      out[slice - 1] &= tail;
      out += slice;
    }
  }
}

void putimage(std::int16_t left, std::int16_t top, const void* bitmap, std::int16_t op) {
  const bgi::State& s = state();
  if (!s.active || bitmap == nullptr) return;
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  // The header holds width and height less one, low byte first, so a stored 0 means one pixel.
  const int w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1;
  in += 4;
  const int x0 = s.vp.left + left, y0 = s.vp.top + top;
  Canvas c;
  if (!c.usable() || planar_mode() != c.planar()) return;
  // Only the drawn range is cut to the viewport and the screen. x0 and y0 keep the uncut origin,
  // from which the source offsets below are counted.
  const int cx1 = std::max({x0, s.clip_x1(), 0}), cx2 = std::min({x0 + w - 1, s.clip_x2(), c.width() - 1});
  const int cy1 = std::max({y0, s.clip_y1(), 0}), cy2 = std::min({y0 + h - 1, s.clip_y2(), c.height() - 1});
  if (cx1 > cx2 || cy1 > cy2) return;
  // NOT_PUT is a plain copy of inverted bytes; an op that matches none of the constants copies as
  // well.
  const bool invert = op == NOT_PUT;
  const Op mode = op == XOR_PUT ? Op::Xor : op == OR_PUT ? Op::Or : op == AND_PUT ? Op::And : Op::Copy;

  if (!c.planar()) {
    std::array<std::uint8_t, 2048> inverted;
    for (int y = cy1; y <= cy2; ++y) {
      const std::uint8_t* src = in + static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(w) + (cx1 - x0);
      for (int x = cx1; x <= cx2;) {
        // In pieces of the buffer when the row is inverted.
        const int n = invert ? std::min(cx2 - x + 1, static_cast<int>(inverted.size())) : cx2 - x + 1;
        const std::uint8_t* piece = src;
        if (invert) {
          for (int i = 0; i < n; ++i) inverted[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(~src[i]);
          piece = inverted.data();
        }
        c.write_linear_row(x, x + n - 1, y, piece, mode);
        x += n;
        src += n;
      }
    }
    return;
  }
  const int slice = (w + 7) / 8;
  const int q1 = cx1 >> 3, q2 = cx2 >> 3;
  // With cx1 = 10 and cx2 = 12 the masks are 3Fh and F8h. Both apply to byte 1 and together leave
  // 38h, which is pixels 10 to 12.
  const auto first = static_cast<std::uint8_t>(0xFF >> (cx1 & 7));
  const auto last = static_cast<std::uint8_t>(0xFF << (7 - (cx2 & 7)));
  std::array<std::uint8_t, 256> data;
  for (int y = cy1; y <= cy2; ++y) {
    for (int p = 0; p < 4; ++p) {
      const std::uint8_t* src = in + (static_cast<std::size_t>(y - y0) * 4 + static_cast<std::size_t>(p)) *
                                         static_cast<std::size_t>(slice);
      if (x0 % 8 == 0 && !invert) {
        // On byte boundaries the image's bytes are the planes' bytes.
        c.write_plane_row(p, q1, q2, y, src + (q1 - x0 / 8), first, last, mode);
        continue;
      }
      auto at = [&](int i) -> std::uint8_t { return i >= 0 && i < slice ? src[i] : 0; };
      for (int q = q1; q <= q2; ++q) {
        // With x0 = 3, screen byte 0 starts at image pixel -3, so the first image pixel lands in
        // bit 4. Inverting also turns the zeros outside the image into ones, but the first and
        // last masks keep those off the screen.
        std::uint8_t b = bits_from(8 * q - x0, at);
        if (invert) b = static_cast<std::uint8_t>(~b);
        data[static_cast<std::size_t>(q - q1)] = b;
      }
      c.write_plane_row(p, q1, q2, y, data.data(), first, last, mode);
    }
  }
}

}  // namespace pc
