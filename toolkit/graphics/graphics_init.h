// Graphics start-up: the one switch of every program from text mode to BGI
// graphics. Mode 0 is 640x480 in 16 colours through the EGAVGA driver; modes
// 1 to 4 ask a Trident card for a 256-colour mode (TVGA256) and fall back to
// another Super VGA card (SVGA256) with the same mode number. The three driver
// images are linked in and registered, so no driver file is read. After a
// start the colours 8, 7 and 3 are retuned in the DAC (lighter greys, cyan).
#pragma once
#include <cstdint>

// Module state, all 0 when the program starts.
extern std::int16_t graphics_mode;    // mode of the last init_graphics, after range correction
extern std::int16_t graphics_driver;  // driver the last start ended with: 0 EGAVGA, 1 TVGA256, 2 SVGA256
extern std::int16_t tvga_active;      // 1 after a successful TVGA256 start
extern std::int16_t svga_active;      // 1 after a successful SVGA256 start

// Driver numbers as graphics_driver holds them.
enum GraphicsDriver : std::int16_t { DRIVER_EGAVGA = 0, DRIVER_TVGA256 = 1, DRIVER_SVGA256 = 2 };

// Mode 0 to 4 (anything else is taken as 0); 1 when graphics started.
std::int16_t init_graphics(std::int16_t mode);

std::int16_t get_graphics_mode();
// Always 0, 1 or 2: a stored value other than 0 and 1 is first made 2.
std::int16_t get_graphics_driver();
std::int16_t get_tvga_active();
std::int16_t get_svga_active();

// The three start-ups init_graphics chooses from; 1 when graphics started.
std::int16_t open_vga16();
std::int16_t open_tvga256(std::int16_t mode);
std::int16_t open_svga256(std::int16_t mode);
