#include "toolkit/memory/screen_save.h"

#include <algorithm>
#include <new>

#include "platform/bgi.h"
#include "platform/bios.h"

namespace {

constexpr std::uint16_t kVideoSegment = 0xA000;
constexpr std::uint32_t kBytesPerLine = 80;  // 640 pixels of one plane

void gc(std::uint8_t index, std::uint8_t value) {
  // The index must go out first, since port 3CFh reaches the register last selected through 3CEh.
  pc::outportb(0x3CE, index);
  pc::outportb(0x3CF, value);
}

void map_mask(std::uint8_t planes) {
  pc::outportb(0x3C4, 2);
  pc::outportb(0x3C5, planes);
}

// The caller's viewport, replaced by the whole screen while the row-image
// steps work, and put back when they end: with clipping on after a step that
// succeeded, exactly as it was after one that failed.
class WholeScreen {
 public:
  WholeScreen() {
    pc::getviewsettings(&saved_);
    pc::setviewport(0, 0, pc::getmaxx(), pc::getmaxy(), 1);
  }
  ~WholeScreen() {
    pc::setviewport(saved_.left, saved_.top, saved_.right, saved_.bottom, failed_ ? saved_.clip : 1);
  }
  WholeScreen(const WholeScreen&) = delete;
  WholeScreen& operator=(const WholeScreen&) = delete;
  // Must be called before the object leaves its scope, because the destructor reads the flag.
  void failed() { failed_ = true; }

 private:
  pc::viewporttype saved_{};
  bool failed_ = false;
};

// A row buffer of the heap; null when there is no memory for it.
class RowBuffer {
 public:
  // Without nothrow a lack of memory would throw instead of giving the null that image_save and
  // image_put test for.
  explicit RowBuffer(std::uint16_t size) : p_(new (std::nothrow) std::uint8_t[size]) {}
  ~RowBuffer() { delete[] p_; }
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;
  std::uint8_t* get() const { return p_; }

 private:
  std::uint8_t* p_;
};

}  // namespace

ScreenSave::ScreenSave() { usable = manager.usable; }

ScreenSave::~ScreenSave() {
  if (handle != 0) manager.free_block(&handle);
}

std::int16_t ScreenSave::save(std::int16_t ax, std::int16_t ay, std::int16_t bx, std::int16_t by,
                              std::int16_t how) {
  if (!usable) return 0;
  if (pc::getmaxcolor() > 15) how = kRowImages;

  int left = std::min(ax, bx), right = std::max(ax, bx);
  int top = std::min(ay, by), bottom = std::max(ay, by);
  // Only what is on the screen is saved.
  const int max_x = pc::getmaxx(), max_y = pc::getmaxy();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, max_x);
  bottom = std::min(bottom, max_y);
  if (left > right || top > bottom) return 0;
  // An even number of rows: the row below is added, on the last line of the
  // screen the one past it (video memory and row images hold it too), so the
  // caller's top row stays the first and nothing above it is touched.
  if ((bottom - top) % 2 == 0) ++bottom;

  x1 = static_cast<std::int16_t>(left);
  y1 = static_cast<std::int16_t>(top);
  x2 = static_cast<std::int16_t>(right);
  y2 = static_cast<std::int16_t>(bottom);
  handle = 0;
  method = static_cast<std::uint16_t>(how);
  if (how == kPlanarBands) return planar_save();
  if (how == kRowImages) return image_save();
  return 0;
}

std::int16_t ScreenSave::restore() {
  if (!usable || handle == 0) return 0;
  if (method == kPlanarBands) return planar_restore();
  if (method == kRowImages) return image_put(x1, y1);
  return 0;
}

std::int16_t ScreenSave::restore_at(std::int16_t x, std::int16_t y) {
  // A planar band goes back to the lines it came from; only row images can be put elsewhere.
  if (!usable || handle == 0 || method != kRowImages) return 0;
  return image_put(x, y);
}

std::int16_t ScreenSave::planar_save() {
  const std::uint32_t rows = static_cast<std::uint32_t>(y2 - y1 + 1);
  const std::uint32_t plane_bytes = kBytesPerLine * rows;
  // The + 1 covers the remainder: 100 rows make 4 * 8000 = 32000 bytes, which is 31 KB and a rest,
  // so 32 KB are requested.
  handle = manager.alloc_kb(static_cast<std::uint16_t>(4 * plane_bytes / 1024 + 1));
  if (handle == 0) return 0;
  // The band starts at column 0 and covers whole lines, so x1 and x2 play no part in this method.
  const pc::FarPtr band = pc::MK_FP(kVideoSegment, static_cast<std::uint16_t>(y1 * kBytesPerLine));
  gc(5, 0x00);  // read mode 0: the plane of the read map select
  gc(8, 0xFF);
  bool ok = true;
  for (std::uint8_t p = 0; p < 4 && ok; ++p) {
    gc(4, p);
    ok = manager.copy_to_xms(band, handle, plane_bytes, p * plane_bytes) != 0;
  }
  map_mask(0x0F);
  if (!ok) {
    manager.free_block(&handle);
    return 0;
  }
  return 1;
}

std::int16_t ScreenSave::planar_restore() {
  const std::uint32_t rows = static_cast<std::uint32_t>(y2 - y1 + 1);
  const std::uint32_t plane_bytes = kBytesPerLine * rows;
  const pc::FarPtr band = pc::MK_FP(kVideoSegment, static_cast<std::uint16_t>(y1 * kBytesPerLine));
  // Bytes land in the planes as they are: write mode 0, no set/reset, no
  // rotation, replace, every bit.
  gc(1, 0x00);
  gc(3, 0x00);
  gc(5, 0x00);
  gc(8, 0xFF);
  bool ok = true;
  for (std::uint8_t p = 0; p < 4 && ok; ++p) {
    // Opens one plane for writing, so plane 2 has mask 4. Its bytes come from p * plane_bytes,
    // where planar_save put them.
    map_mask(static_cast<std::uint8_t>(1u << p));
    ok = manager.copy_from_xms(band, handle, plane_bytes, p * plane_bytes) != 0;
  }
  // Runs after a failed copy too; otherwise later drawing would reach only the plane chosen last.
  map_mask(0x0F);
  if (!ok) return 0;
  manager.free_block(&handle);
  return 1;
}

std::int16_t ScreenSave::image_save() {
  // Measures a single row, which sets both the buffer's size and the step between rows in the
  // block. BGI returns FFFFh for an image that is too large.
  const std::uint16_t size = pc::imagesize(x1, y1, x2, y1);
  if (size == 0xFFFF || size == 0) return 0;
  const std::uint32_t rows = static_cast<std::uint32_t>(y2 - y1 + 1);
  handle = manager.alloc_kb(static_cast<std::uint16_t>(size * rows / 1024 + 1));
  if (handle == 0) return 0;
  RowBuffer row(size);
  if (row.get() == nullptr) {
    manager.free_block(&handle);
    return 0;
  }
  bool ok = true;
  {
    WholeScreen whole;
    std::uint32_t offset = 0;
    // Every second row goes first, then those between: rows 10 to 15 are stored as 10, 12, 14, 11,
    // 13, 15, so row 11 lies at 3 * size. image_put must follow the same order.
    for (int parity = 0; parity < 2 && ok; ++parity) {
      for (int y = y1 + parity; y <= y2 && ok; y += 2) {
        pc::getimage(x1, static_cast<std::int16_t>(y), x2, static_cast<std::int16_t>(y), row.get());
        ok = manager.copy_to_xms(row.get(), handle, size, offset) != 0;
        offset += size;
      }
    }
    if (!ok) whole.failed();
  }
  if (!ok) {
    manager.free_block(&handle);
    return 0;
  }
  return 1;
}

std::int16_t ScreenSave::image_put(std::int16_t x, std::int16_t y) {
  const std::uint16_t size = pc::imagesize(x1, y1, x2, y1);
  if (size == 0xFFFF || size == 0) return 0;
  RowBuffer row(size);
  if (row.get() == nullptr) return 0;
  bool ok = true;
  {
    WholeScreen whole;
    std::uint32_t offset = 0;
    for (int parity = 0; parity < 2 && ok; ++parity) {
      // i counts from the top of the saved rectangle, which keeps the stored order wherever y
      // places the picture.
      for (int i = parity; i <= y2 - y1 && ok; i += 2) {
        ok = manager.copy_from_xms(row.get(), handle, size, offset) != 0;
        if (ok) pc::putimage(x, static_cast<std::int16_t>(y + i), row.get(), pc::COPY_PUT);
        offset += size;
      }
    }
    if (!ok) whole.failed();
  }
  // Rows already put stay on the screen, and the block is kept.
  if (!ok) return 0;
  manager.free_block(&handle);
  return 1;
}
