// A screen rectangle kept in extended memory while something covers it, and
// put back afterwards. Each ScreenSave owns a manager of its own, so the saved
// area lives in a block that goes with it.
//
// Method 1, planar bands (16-colour modes): whole 640-pixel lines from the
// rectangle's top row to its bottom row, plane by plane straight between video
// memory and the block: plane p of R lines at offset p * 80 * R.
// Method 0, row images (any mode): each row of the rectangle as a graphics
// library image of S bytes, the even rows from the top first, then the odd
// ones; it can also be put back elsewhere.
//
// Coordinates are absolute screen pixels. The rectangle is ordered, cut to
// the screen and given an even number of rows. The row-image steps work on the
// whole screen and put the caller's viewport rectangle back with clipping on;
// the planar steps leave the viewport alone. Every move is checked: a save that
// fails gives its block back and reports 0; a restore that fails keeps the
// block, reports 0 and paints no row it did not read. After a failure the
// viewport is as it was, clipping included.
#pragma once
#include <cstdint>

#include "toolkit/memory/xms_manager.h"

class ScreenSave {
 public:
  static constexpr std::int16_t kRowImages = 0;
  static constexpr std::int16_t kPlanarBands = 1;

  ScreenSave();
  ~ScreenSave();
  ScreenSave(const ScreenSave&) = delete;
  ScreenSave& operator=(const ScreenSave&) = delete;

  // 1 when the rectangle is saved; 0 without a usable manager, with a
  // rectangle wholly off the screen, or when memory or a move fails.
  std::int16_t save(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    std::int16_t method);
  // Puts the saved area back where it was and gives its block back; 1 or 0.
  std::int16_t restore();
  // A row-image save put back with its top-left corner at (x, y); a planar
  // save cannot move: 0, and it stays saved.
  std::int16_t restore_at(std::int16_t x, std::int16_t y);

  std::uint16_t handle = 0;
  std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint16_t method = 0;
  XmsManager manager;
  std::int16_t usable = 0;

 private:
  std::int16_t planar_save();
  std::int16_t planar_restore();
  std::int16_t image_save();
  std::int16_t image_put(std::int16_t x, std::int16_t y);
};
