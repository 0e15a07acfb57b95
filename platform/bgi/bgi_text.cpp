// Text in the 8x8 bitmap font.
#include <cstring>

#include "platform/bgi/bgi_internal.h"

namespace pc {

using bgi::state;

void outtextxy(std::int16_t x, std::int16_t y, const char* text) {
  const bgi::State& s = state();
  if (!s.active || text == nullptr) return;
  const int width = 8 * static_cast<int>(std::strlen(text));
  int x0 = s.vp.left + x, y0 = s.vp.top + y;
  if (s.hjust == CENTER_TEXT) x0 -= width / 2;
  else if (s.hjust == RIGHT_TEXT) x0 -= width;
  if (s.vjust == CENTER_TEXT) y0 -= 4;
  else if (s.vjust == BOTTOM_TEXT) y0 -= 7;  // the last glyph row on y

  bgi::Canvas c;
  if (!c.usable()) return;
  const auto colour = static_cast<std::uint8_t>(s.colour);
  for (const char* p = text; *p != '\0'; ++p, x0 += 8) {
    // A character that reaches past the viewport is left out whole.
    if (s.vp.clip && !(s.inside_clip(x0, y0) && s.inside_clip(x0 + 7, y0 + 7))) continue;
    const std::uint8_t* glyph = bgi::kFont8x8[static_cast<unsigned char>(*p)];
    for (int row = 0; row < 8; ++row) {
      const int py = y0 + row;
      if (py < 0 || py >= c.height()) continue;
      for (int col = 0; col < 8; ++col) {
        const int px = x0 + col;
        if ((glyph[row] >> (7 - col) & 1) && px >= 0 && px < c.width()) c.plot(px, py, colour, bgi::Op::Copy);
      }
    }
  }
}

}  // namespace pc
