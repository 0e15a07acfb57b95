// A DOS program that shows the font module's start-up and its end: it reports
// where the glyphs come from as the program starts (the load from the current
// folder before the main routine) and after font_open of C:\KOBATRE\, draws a
// line of text and ends with exit code 0; the module's exit entry gives the
// font block back.
#include "platform/bgi.h"
#include "platform/dos.h"
#include "toolkit/font/cclib_font.h"

int program_main() {
  pc::printf("start source %u cache %d status %u\n", cclib_font.glyph_source, cclib_font.cache_on,
             cclib_font.status);
  std::int16_t driver = pc::registerbgidriver(pc::EGAVGA_driver);
  std::int16_t mode = pc::VGAHI;
  pc::initgraph(&driver, &mode, "");
  font_open("C:\\KOBATRE\\");
  pc::printf("open source %u status %u\n", cclib_font.glyph_source, cclib_font.status);
  font_printf(8, 8, 15, "%s", "中文 and ASCII");
  pc::closegraph();
  return 0;
}
