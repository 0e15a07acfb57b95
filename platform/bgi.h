// The graphics library as the programs call it: Borland's names, constants
// and 16-bit types, drawing into the machine's video card (machine().vga).
//
// Every call sets the sequencer and graphics controller registers it needs
// and afterwards leaves them at their defaults (write mode 0, no set/reset,
// replace, bit mask FFh, all planes enabled); it caches no register state, so
// a program may write those registers itself between calls. Coordinates are
// relative to the viewport; with clipping on, drawing stops at its edges, and
// drawing always stops at the screen's. The library's state (registered
// drivers, viewport, colours, styles, the last error) belongs to the program
// that links it and starts afresh in each program; calls before initgraph or
// after closegraph do nothing (queries answer 0).
//
// Images (getimage/putimage, and built by hand the same way): a header of
// width - 1 and height - 1, 16 bits each, little-endian; then row after row.
// In 16 colours a row is its four plane slices, plane 0 first, each
// (width + 7) / 8 bytes with the leftmost pixel in the most significant bit
// (bits past the width are 0); in 256 colours a row is one byte a pixel.
#pragma once
#include <cstdint>

namespace pc {

// Drivers and modes.
constexpr std::int16_t DETECT = 0;
constexpr std::int16_t VGA = 9;
constexpr std::int16_t VGALO = 0;   // 640x200
constexpr std::int16_t VGAMED = 1;  // 640x350
constexpr std::int16_t VGAHI = 2;   // 640x480

// graphresult codes.
constexpr std::int16_t grOk = 0;
constexpr std::int16_t grNoInitGraph = -1;
constexpr std::int16_t grNotDetected = -2;
constexpr std::int16_t grFileNotFound = -3;
constexpr std::int16_t grInvalidDriver = -4;
constexpr std::int16_t grNoLoadMem = -5;
constexpr std::int16_t grInvalidMode = -10;
constexpr std::int16_t grError = -11;

// Write modes and putimage operations.
constexpr std::int16_t COPY_PUT = 0;
constexpr std::int16_t XOR_PUT = 1;
constexpr std::int16_t OR_PUT = 2;
constexpr std::int16_t AND_PUT = 3;
constexpr std::int16_t NOT_PUT = 4;

// Line styles and widths.
constexpr std::int16_t SOLID_LINE = 0;
constexpr std::int16_t DOTTED_LINE = 1;
constexpr std::int16_t CENTER_LINE = 2;
constexpr std::int16_t DASHED_LINE = 3;
constexpr std::int16_t USERBIT_LINE = 4;
constexpr std::int16_t NORM_WIDTH = 1;
constexpr std::int16_t THICK_WIDTH = 3;

// Fill patterns: EMPTY_FILL fills with the background colour 0; every other
// pattern fills solid.
constexpr std::int16_t EMPTY_FILL = 0;
constexpr std::int16_t SOLID_FILL = 1;
constexpr std::int16_t USER_FILL = 12;

// Text justification.
constexpr std::int16_t LEFT_TEXT = 0;
constexpr std::int16_t CENTER_TEXT = 1;
constexpr std::int16_t RIGHT_TEXT = 2;
constexpr std::int16_t BOTTOM_TEXT = 0;
constexpr std::int16_t TOP_TEXT = 2;

struct viewporttype {
  std::int16_t left, top, right, bottom;
  std::int16_t clip;
};

// The driver images linked into a program. EGAVGA serves driver VGA; TVGA256
// (Trident cards, modes 0-4: 320x200, 640x400, 640x480, 800x600, 1024x768,
// as far as the card's memory holds them) and SVGA256 (Super VGA cards,
// modes 0-4: 320x200, 640x400, 640x350, 640x480, 800x600) are user drivers
// that installuserdriver names.
extern const std::uint8_t EGAVGA_driver[];
extern const std::uint8_t TVGA256_driver[];
extern const std::uint8_t SVGA256_driver[];

// Registers a linked driver image: the driver number (VGA for EGAVGA, the
// installed number for a user driver, installing it if need be), or
// grInvalidDriver for anything that is no driver image.
std::int16_t registerbgidriver(const void* driver);
std::int16_t registerfarbgidriver(const void* driver);
// A user driver by name (up to 8 characters, any case): its number (11 and
// up; the same number again for a name already installed, taking the new
// detection routine when one is given), or grError when the table is full.
std::int16_t installuserdriver(const char* name, std::int16_t (*detect)());

// Starts graphics. DETECT picks VGA, VGAHI. A driver must be registered
// (grInvalidDriver otherwise); a user driver's detection routine, when it has
// one, must answer more than 0, and its card must have the mode
// (grNotDetected, grInvalidMode). On failure *driver receives the error.
void initgraph(std::int16_t* driver, std::int16_t* mode, const char* path);
// Back to text mode; harmless before initgraph and when called twice.
void closegraph();
// The last error, cleared by the call.
std::int16_t graphresult();

std::int16_t getmaxx();
std::int16_t getmaxy();
std::int16_t getmaxcolor();

void getviewsettings(viewporttype* vp);
// Invalid rectangles (off the screen, reversed) give grError and change nothing.
void setviewport(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 std::int16_t clip);
// Fills the viewport with colour 0.
void clearviewport();

void setcolor(std::int16_t colour);
std::int16_t getcolor();
// A user pattern: bit 15 is the first pixel of a line, counted from its start
// point. Thick lines widen by one pixel on each side across their direction.
void setlinestyle(std::int16_t style, std::uint16_t pattern, std::int16_t thickness);
void setfillstyle(std::int16_t pattern, std::int16_t colour);
// COPY_PUT or XOR_PUT, for line and rectangle.
void setwritemode(std::int16_t mode);
void settextjustify(std::int16_t horiz, std::int16_t vert);

void bar(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// 8x8 characters laid out as code page 437, in the current colour; with
// clipping on, a character not wholly inside the viewport is not drawn.
void outtextxy(std::int16_t x, std::int16_t y, const char* text);
void putpixel(std::int16_t x, std::int16_t y, std::int16_t colour);
std::uint16_t getpixel(std::int16_t x, std::int16_t y);

// Bytes of an image of the rectangle; 0xFFFF when that does not fit 16 bits.
std::uint16_t imagesize(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void getimage(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, void* bitmap);
void putimage(std::int16_t left, std::int16_t top, const void* bitmap, std::int16_t op);

// Not Borland's: forgets everything the library holds (graphics off without a
// mode set, no driver registered), as a newly started program has it.
void bgi_forget();

}  // namespace pc
