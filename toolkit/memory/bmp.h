// BMP pictures on the graphics screen, each picture colour mapped to the
// nearest colour the screen already shows, and the DAC routines the mapping
// needs. Pictures are uncompressed, 4 bits a pixel (other depths but 8 are
// read as 4-bit rows) or 8 bits a pixel in a 256-colour mode.
//
// Palettes in memory are arrays of 3-byte entries (red, green, blue) of
// 8 bits a component; a DAC value is 6 bits, multiplied by 4 when read and
// divided by 4 when written.
#pragma once
#include <cstdint>

// The English text of the last failure of show_bmp, get_bmp_size or
// save_bmp; nothing shows it.
extern char bmp_error_text[80];

// The DAC register of each colour of the 16-colour mode.
extern const std::uint8_t dac_index_table[16];

// Draws the picture with its top-left corner at (x, y) of the viewport
// (negative values count as 0). 1 when drawn, 0 on a failure, which leaves
// the screen as it was.
std::int16_t show_bmp(const char* path, std::int16_t x, std::int16_t y);
// Both outputs 0, then the low 16 bits of width and height of a file that
// opens, is a BMP file and is not compressed. 1 or 0.
std::int16_t get_bmp_size(const char* path, std::int16_t* width, std::int16_t* height);
// Writes the screen rectangle as an uncompressed BMP file: 4 bits a pixel in
// the 16-colour mode, 8 in a 256-colour mode. 1 or 0.
std::int16_t save_bmp(const char* path, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// DAC registers 0 to count - 1 from and into a palette.
void load_dac(std::int16_t count, const std::uint8_t* palette);
void read_dac(std::int16_t count, std::uint8_t* palette);
// The 16 colours of the 16-colour mode, through dac_index_table.
void read_16_palette(std::uint8_t* palette);

// The index of the entry nearest to the colour: distance
// 3 |dr| + 6 |dg| + |db|; among equal distances the lowest index.
std::int16_t nearest_colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            const std::uint8_t* palette, std::int16_t count);
// Merged palette: the screen_count screen entries, then the picture's entries
// from screen_count on. Map: picture colours below screen_count to their
// nearest entry of the merged palette, the others to themselves.
void build_colour_map(const std::uint8_t* picture, std::int16_t picture_count, const std::uint8_t* screen,
                      std::int16_t screen_count, std::uint8_t* merged, std::int16_t* colour_map);
// Each byte b of the row becomes the low byte of map entry b.
void remap_bytes(std::uint8_t* row, std::int16_t length, const std::int16_t* colour_map);
// Puts an image (header width - 1, height - 1, then its pixel data) row by
// row at (x, y), cut to the viewport. 16-colour mode: four planes one after
// another, each height * ceil(width / 8) bytes; the drawn width is cut to a
// multiple of 8. 256-colour mode: rows the width rounded up to 8 bytes
// apart, at most 636 pixels of a row.
void put_image_rows(std::int16_t x, std::int16_t y, const std::uint8_t* image, std::int16_t op);

// Screen refresh off and on (video BIOS 12h, BL 36h).
void screen_off();
void screen_on();
