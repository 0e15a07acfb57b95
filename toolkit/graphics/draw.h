// The drawing primitives everything on the screen is made of: the rectangle
// normalisation, the viewport, the solid box and 8x8 text with printf
// formatting, each with a twin that takes fractions of the screen size.
//
// Coordinates are BGI coordinates relative to the viewport, rectangles
// include both corners; the normalisation compares against the whole
// screen (getmaxx, getmaxy), not the viewport.
#pragma once
#include <cstdint>

struct BoxSpec {
  std::int16_t x1, y1, x2, y2;
  std::int16_t colour;
};

// Corrects the corners in place: reversed pairs are exchanged, then a left or
// top edge off the screen (or at its last pixel) becomes 0 and a right or
// bottom edge off the screen (or at 0) becomes the last pixel.
void normalize_rect(std::int16_t* x1, std::int16_t* y1, std::int16_t* x2, std::int16_t* y2);
// The same for fractions of the screen: x1, y1 outside [0, 1) become 0,
// x2, y2 outside (0, 1] become 1.
void normalize_frac_rect(float* x1, float* y1, float* x2, float* y2);

// The normalised rectangle becomes the viewport, with clipping.
void set_view(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void set_frac_view(float x1, float y1, float x2, float y2);

// printf-style text in the current BGI font and justification, in colour; a
// result longer than 99 bytes is cut to 99. An empty result draws nothing and
// leaves the current colour alone.
void print_at(std::int16_t x, std::int16_t y, std::int16_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The normalised rectangle filled solid in its colour (the fill style stays
// solid in that colour).
void fill_box(BoxSpec box);
void fill_frac_box(float x1, float y1, float x2, float y2, std::int16_t colour);
