// A framed rectangle of the screen that keeps the picture under it while it
// is shown. open saves the area it covers (through its ScreenSave part),
// draws its 3-D panel and makes the rectangle the clipped viewport; close puts
// the picture back and returns to the viewport that was current before, with
// clipping on. A window that cannot save does not open; one that cannot
// restore stays open. Coordinates are screen pixels.
//
// The mouse pointer is the callers' business: they hide it around open and
// close.
#pragma once
#include <cstdint>

#include "platform/bgi.h"
#include "toolkit/memory/screen_save.h"

class Window : public ScreenSave {
 public:
  Window();
  ~Window();

  // Panel settings for the next open.
  void set_style(std::int16_t frame, std::int16_t fill, std::int16_t panel_style, std::int16_t thin_flag);
  // Shows the window over the normalised rectangle; on an open window only
  // the save mode is stored.
  void open(std::int16_t ax, std::int16_t ay, std::int16_t bx, std::int16_t by, std::int16_t mode);
  void close();
  // The window as the clipped viewport again; nothing when it is closed.
  void set_viewport();
  // printf formatting into 200 bytes (cut at 199 characters), drawn with
  // outtextxy relative to the window; nothing when closed or empty.
  void printf(std::int16_t x, std::int16_t y, std::int16_t colour, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  // The rectangle while open; the variables stay untouched when closed.
  void get_rect(std::int16_t* ax, std::int16_t* ay, std::int16_t* bx, std::int16_t* by) const;

  std::int16_t saved = 0;
  std::int16_t is_open = 0;
  std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::int16_t frame_colour = 7;
  std::int16_t fill_colour = 7;
  std::int16_t style = 5;
  std::int16_t thin = 1;
  pc::viewporttype previous_viewport{};
  std::int16_t save_background = 1;
  std::int16_t save_mode = 0;
};
