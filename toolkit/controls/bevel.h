// The bevels the toolkit's widgets draw with: nested frames whose top and
// left lines are in one colour and bottom and right lines in another. A
// raised edge is (15, 8), a sunken one (8, 15).
#pragma once
#include <cstdint>

// n frames from the rectangle inwards; the current BGI colour is kept.
void draw_bevel(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t n,
                std::int16_t top_left, std::int16_t bottom_right);
// The rectangle filled solid in the fill colour, then the bevel over it.
void draw_bevel_bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t n,
                    std::int16_t top_left, std::int16_t fill, std::int16_t bottom_right);
