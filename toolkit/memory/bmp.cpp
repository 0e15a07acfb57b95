// BMP pictures: show, size and save, with the colour mapping onto the
// screen's palette and the DAC routines behind it.
#include "toolkit/memory/bmp.h"

#include <cstring>

#include "platform/bgi.h"
#include "toolkit/graphics/whole_screen.h"
#include "platform/bios.h"
#include "platform/dos.h"

// A success does not clear the text, so it means something only after a call that returned 0.
char bmp_error_text[80] = "";

const std::uint8_t dac_index_table[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

namespace {

// 14 bytes of file header and 40 of info header; show_bmp reads the colour table right behind
// them.
constexpr std::size_t kHeaderSize = 54;
// Room for 1024 pixels of 8 bits or 2048 of 4 bits; show_bmp refuses longer rows before it draws.
constexpr std::size_t kRowBufferSize = 1024;
constexpr std::size_t kRowImagePixels = 1276;
constexpr std::size_t kBlitterPixels = 636;

// Cuts the text to 79 characters. strncpy writes no terminator when the text fills the space, so
// the last byte is set separately.
void set_error(const char* text) {
  std::strncpy(bmp_error_text, text, sizeof bmp_error_text - 1);
  bmp_error_text[sizeof bmp_error_text - 1] = '\0';
}

// BMP fields are little-endian and not aligned to their size, so they are put together byte by
// byte: 40h 01h gives 0140h = 320.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

// What show_bmp and get_bmp_size use of the headers.
struct BmpHeader {
  std::uint32_t data_offset = 0;
  // A low half of 8000h or more becomes negative here, and show_bmp draws rows only when both
  // values are above 0.
  std::int16_t width = 0, height = 0;  // their low 16 bits
  std::uint16_t bits = 0;
  std::uint32_t compression = 0;
};

// Opens the file and checks what both readers check: it opens, it is a BMP
// file, its header is whole, it is not compressed. Null, with the text set
// and the file closed, on a failure.
pc::Stream* open_bmp(const char* path, BmpHeader& h) {
  pc::Stream* f = path ? pc::fopen(path, "rb") : nullptr;
  if (f == nullptr) {
    set_error("the BMP file does not exist");
    return nullptr;
  }
  std::uint8_t b[kHeaderSize] = {};
  const std::size_t n = pc::fread(b, 1, sizeof b, f);
  const char* failure = nullptr;
  // The signature is tested before the length: a 1-byte file is reported as no BMP file, 20 bytes
  // that start with BM as cut short.
  if (n < 2 || b[0] != 'B' || b[1] != 'M') {
    failure = "the file is not a BMP file";
  } else if (n < kHeaderSize) {
    failure = "the BMP file is cut short";
  } else {
    h.data_offset = le32(b + 10);
    h.width = static_cast<std::int16_t>(le16(b + 18));
    h.height = static_cast<std::int16_t>(le16(b + 22));
    h.bits = le16(b + 28);
    h.compression = le32(b + 30);
    if (h.compression != 0) failure = "a compressed BMP picture cannot be shown";
  }
  if (failure) {
    pc::fclose(f);
    set_error(failure);
    return nullptr;
  }
  // The stream now belongs to the caller, who must close it. It stands just past the 54 header
  // bytes.
  return f;
}

int absdiff(int a, int b) { return a > b ? a - b : b - a; }

}  // namespace

// --- DAC.

void load_dac(std::int16_t count, const std::uint8_t* palette) {
  if (palette == nullptr) return;
  for (int i = 0; i < count && i < 256; ++i) {
    // The register number written to 3C8h starts a triple; the next three bytes sent to 3C9h are
    // taken as red, green and blue in that order. The division drops two bits, so 255 goes out as
    // 63.
    pc::outportb(0x3C8, static_cast<std::uint8_t>(i));
    for (int c = 0; c < 3; ++c) pc::outportb(0x3C9, static_cast<std::uint8_t>(palette[3 * i + c] / 4));
  }
}

void read_dac(std::int16_t count, std::uint8_t* palette) {
  if (palette == nullptr) return;
  for (int i = 0; i < count && i < 256; ++i) {
    // Port 3C7h selects a register for reading, where 3C8h selects one for writing. A 63 comes
    // back as 252, so a component that was 255 before load_dac does not return unchanged.
    pc::outportb(0x3C7, static_cast<std::uint8_t>(i));
    for (int c = 0; c < 3; ++c) palette[3 * i + c] = static_cast<std::uint8_t>(pc::inportb(0x3C9) * 4);
  }
}

void read_16_palette(std::uint8_t* palette) {
  if (palette == nullptr) return;
  for (int i = 0; i < 16; ++i) {
    // In the 16-colour mode a colour number is not its DAC register number: colour 6 is looked up
    // in register 20, so read_dac(16) could not stand in for this loop.
    pc::outportb(0x3C7, dac_index_table[i]);
    for (int c = 0; c < 3; ++c) palette[3 * i + c] = static_cast<std::uint8_t>(pc::inportb(0x3C9) * 4);
  }
}

// --- Colour mapping.

std::int16_t nearest_colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue, const std::uint8_t* palette,
                            std::int16_t count) {
  std::int16_t best = 0;
  std::uint16_t best_distance = 0xFFFF;
  for (std::int16_t i = 0; i < count; ++i) {
    const std::uint8_t* e = palette + 3 * i;
    // Green weighs most: against (100, 100, 100) an entry (110, 100, 100) lies at 30 and (100,
    // 106, 100) at 36, so the first is nearer. The sum is at most 10 * 255 = 2550 and fits 16
    // bits.
    const auto d = static_cast<std::uint16_t>(3 * absdiff(red, e[0]) + 6 * absdiff(green, e[1]) +
                                              absdiff(blue, e[2]));
    if (i == 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

void build_colour_map(const std::uint8_t* picture, std::int16_t picture_count, const std::uint8_t* screen,
                      std::int16_t screen_count, std::uint8_t* merged, std::int16_t* colour_map) {
  // merged needs room for the larger of the two counts. With 16 screen and 256 picture entries, 0
  // to 15 are the screen's and 16 to 255 the picture's.
  std::memcpy(merged, screen, 3u * static_cast<std::size_t>(screen_count));
  for (int i = screen_count; i < picture_count; ++i)
    for (int c = 0; c < 3; ++c) merged[3 * i + c] = picture[3 * i + c];
  // The search covers the whole merged palette, so picture colour 3 may land on entry 200 if the
  // picture has a closer colour there. With 16 entries on both sides only the screen's colours can
  // be chosen.
  for (std::int16_t i = 0; i < screen_count && i < picture_count; ++i)
    colour_map[i] = nearest_colour(picture[3 * i], picture[3 * i + 1], picture[3 * i + 2], merged, picture_count);
  for (std::int16_t i = screen_count; i < picture_count; ++i) colour_map[i] = i;
}

void remap_bytes(std::uint8_t* row, std::int16_t length, const std::int16_t* colour_map) {
  // Each byte indexes the map, so the map must have an entry for the highest value in the row.
  for (int i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(colour_map[row[i]] & 0xFF);
}

// --- The row blitter.

void put_image_rows(std::int16_t x, std::int16_t y, const std::uint8_t* image, std::int16_t op) {
  if (image == nullptr) return;
  // A negative origin moves the image to the edge; its left or top part is not cut off.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const int width = le16(image) + 1, height = le16(image + 2) + 1;
  const std::uint8_t* data = image + 4;
  pc::viewporttype vp{};
  pc::getviewsettings(&vp);
  const int vp_width = vp.right - vp.left + 1, vp_height = vp.bottom - vp.top + 1;
  // Only w and h shrink below; width and height keep the source's measures, which locate its rows.
  // At x = 600 in a viewport 640 wide, a 100-pixel image gets w = 40.
  int w = width, h = height;
  if (x + w >= vp_width) w = vp_width - x;
  if (y + h >= vp_height) h = vp_height - y;
  const bool sixteen = pc::getmaxcolor() == 15;
  // The one-row image the rows are put through: 4 header bytes and up to
  // 636 bytes of pixels (256 colours) or plane slices (16 colours).
  static std::uint8_t row_image[4 + kBlitterPixels];
  if (sixteen) {
    // One plane byte holds 8 pixels, so only whole bytes are drawn: 20 pixels become 16. The four
    // plane slices share the 636 bytes, 159 each, which limits a row to 1272 pixels.
    w -= w % 8;
    if (w > static_cast<int>(kBlitterPixels / 4 * 8)) w = kBlitterPixels / 4 * 8;
  } else if (w > static_cast<int>(kBlitterPixels)) {
    w = kBlitterPixels;
  }
  if (w <= 0 || h <= 0) return;
  // Called for the image header that getimage writes for a size of w by 1; the pixels it fetches
  // are overwritten before the first putimage. It must therefore come after the last change of w.
  pc::getimage(0, 1, static_cast<std::int16_t>(w - 1), 1, row_image);
  if (sixteen) {
    const int source_slice = (width + 7) / 8;
    const int slice = w / 8;
    for (int row = 0; row < h; ++row) {
      for (int p = 0; p < 4; ++p) {
        // The planes are found with the full height, even when h was cut. A 20-pixel image has 3
        // bytes a row in each plane, of which w = 16 copies 2.
        const std::uint8_t* src = data + (static_cast<std::size_t>(p) * height + row) * source_slice;
        std::memcpy(row_image + 4 + p * slice, src, static_cast<std::size_t>(slice));
      }
      pc::putimage(x, static_cast<std::int16_t>(y + row), row_image, op);
    }
    return;
  }
  const int stride = (width + 7) / 8 * 8;
  for (int row = 0; row < h; ++row) {
    std::memcpy(row_image + 4, data + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(w));
    pc::putimage(x, static_cast<std::int16_t>(y + row), row_image, op);
  }
}

// --- Pictures.

std::int16_t show_bmp(const char* path, std::int16_t x, std::int16_t y) {
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // The header, the mode, the row size and the file's length are checked before the palette or a
  // pixel changes.
  BmpHeader h;
  pc::Stream* f = open_bmp(path, h);
  if (f == nullptr) return 0;
  // From here on the stream is open, so every failing return goes through this helper, which
  // closes it.
  auto fail = [&](const char* text) -> std::int16_t {
    pc::fclose(f);
    set_error(text);
    return 0;
  };
  const std::int16_t max_colour = pc::getmaxcolor();
  if (max_colour != 15 && max_colour != 255) return fail("graphics are not started");
  const bool sixteen = max_colour == 15;
  const bool byte_pixels = h.bits == 8;
  if (byte_pixels && sixteen) return fail("a 256-colour picture cannot be shown in the 16-colour mode");

  // Every row must fit the row buffer (a 4-bit row is read as nibbles from
  // it), and the file must hold every row's pixels before anything is drawn.
  const std::uint32_t row_length =
      h.width > 0 ? (static_cast<std::uint32_t>(h.width) * h.bits + 31) / 32 * 4 : 0;
  const bool rows = h.width > 0 && h.height > 0;
  if (rows) {
    // File rows are padded to 4 bytes: 10 pixels of 4 bits give a row_length of 8. read_bytes is
    // checked apart from it, because a 1-bit row of 3000 pixels takes only 376 bytes in the file
    // while the nibble loops would index up to byte 1499.
    const std::uint32_t read_bytes = byte_pixels ? static_cast<std::uint32_t>(h.width)
                                                 : (static_cast<std::uint32_t>(h.width) + 1) / 2;
    if (row_length > kRowBufferSize || read_bytes > kRowBufferSize)
      return fail("the picture's rows are too long to show");
    if (pc::fseek(f, 0, 2) != 0) return fail("the BMP file cannot be read");
    const long length = pc::ftell(f);
    // The last row counts without its padding: 3 rows of 10 pixels at 4 bits need 2 * 8 + 5 = 21
    // bytes from data_offset on. The sum is made in 64 bits so that a large offset cannot wrap and
    // pass the test.
    const std::uint64_t last_row = (static_cast<std::uint64_t>(h.width) * h.bits + 7) / 8;
    const std::uint64_t need =
        h.data_offset + static_cast<std::uint64_t>(h.height - 1) * row_length + last_row;
    if (length < 0 || static_cast<std::uint64_t>(length) < need) return fail("the BMP file is cut short");
  }

  // The colours: the screen's, then the picture's table from offset 54
  // (entries past the file's end read as black).
  const std::int16_t picture_colours = byte_pixels ? 256 : 16;
  static std::uint8_t table[256 * 4];
  static std::uint8_t screen_palette[16 * 3], picture_palette[256 * 3], merged[256 * 3];
  static std::int16_t colour_map[256];
  // The table is static, so without this a file that ends early would show entries of the picture
  // before it.
  std::memset(table, 0, sizeof table);
  if (pc::fseek(f, static_cast<long>(kHeaderSize), 0) != 0) return fail("the BMP file cannot be read");
  pc::fread(table, 4, static_cast<std::size_t>(picture_colours), f);
  std::int16_t palette_count = 16;
  if (sixteen) {
    read_16_palette(screen_palette);
  } else {
    read_dac(16, screen_palette);
    // The picture's palette starts as the present DAC. A 4-bit picture replaces only the first 16
    // entries, so merged then equals what the DAC already holds, and its colours are matched
    // against all 256.
    read_dac(256, picture_palette);
    palette_count = 256;
  }
  for (int i = 0; i < picture_colours; ++i) {
    // Table entries are stored blue, green, red and a fourth byte, while palettes in memory have
    // red first.
    picture_palette[3 * i] = table[4 * i + 2];
    picture_palette[3 * i + 1] = table[4 * i + 1];
    picture_palette[3 * i + 2] = table[4 * i];
  }
  build_colour_map(picture_palette, palette_count, screen_palette, 16, merged, colour_map);
  // Registers 0 to 15 get the screen's own colours back, so whatever is drawn in them keeps its
  // look; only 16 to 255 take the picture's.
  if (!sixteen && byte_pixels) load_dac(256, merged);

  if (!rows) {
    pc::fclose(f);
    return 1;
  }
  if (pc::fseek(f, static_cast<long>(h.data_offset), 0) != 0) return fail("the BMP file cannot be read");
  static std::uint8_t row[kRowBufferSize];
  static std::uint8_t row_image[4 + kRowImagePixels];
  std::memset(row, 0, sizeof row);
  const int image_width = h.width < static_cast<int>(kRowImagePixels) ? h.width : static_cast<int>(kRowImagePixels);
  // A BGI image header holds width - 1 and height - 1. Each picture row goes out as an image of
  // its own, one row high, hence the 0.
  put16(row_image, static_cast<std::uint32_t>(image_width - 1));
  put16(row_image + 2, 0);
  // BMP files store the bottom row first, so reading runs forward while r counts down: with a
  // height of 3 the first row read lands at y + 2.
  for (int r = h.height - 1; r >= 0; --r) {
    // The last row may lack its padding.
    const std::size_t got = pc::fread(row, 1, row_length, f);
    std::memset(row + got, 0, row_length - got);
    const auto screen_y = static_cast<std::int16_t>(y + r);
    if (sixteen) {
      for (int i = 0; i < h.width; ++i) {
        // The left pixel of a pair sits in the high nibble: byte 5Ah gives colour 5, then colour
        // 10.
        const std::uint8_t b = row[i / 2];
        const int nibble = i % 2 == 0 ? b >> 4 : b & 0x0F;
        pc::putpixel(static_cast<std::int16_t>(x + i), screen_y, colour_map[nibble]);
      }
      continue;
    }
    std::uint8_t* pixels = row_image + 4;
    for (int i = 0; i < image_width; ++i)
      pixels[i] = byte_pixels ? row[i] : static_cast<std::uint8_t>(i % 2 == 0 ? row[i / 2] >> 4 : row[i / 2] & 0x0F);
    remap_bytes(pixels, static_cast<std::int16_t>(image_width), colour_map);
    put_image_rows(x, screen_y, row_image, pc::COPY_PUT);
  }
  pc::fclose(f);
  return 1;
}

std::int16_t get_bmp_size(const char* path, std::int16_t* width, std::int16_t* height) {
  // Either pointer may be null when the caller wants only one of the values.
  if (width) *width = 0;
  if (height) *height = 0;
  BmpHeader h;
  pc::Stream* f = open_bmp(path, h);
  if (f == nullptr) return 0;
  pc::fclose(f);
  if (width) *width = h.width;
  if (height) *height = h.height;
  return 1;
}

std::int16_t save_bmp(const char* path, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const std::int16_t max_colour = pc::getmaxcolor();
  if (max_colour != 15 && max_colour != 255) {
    set_error("graphics are not started");
    return 0;
  }
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > pc::getmaxx()) x2 = pc::getmaxx();
  if (y2 > pc::getmaxy()) y2 = pc::getmaxy();
  if (x1 > x2 || y1 > y2) {
    set_error("the rectangle to save is empty");
    return 0;
  }
  pc::Stream* f = path ? pc::fopen(path, "wb") : nullptr;
  if (f == nullptr) {
    set_error("a new BMP file cannot be created");
    return 0;
  }
  const bool sixteen = max_colour == 15;
  const std::uint32_t width = static_cast<std::uint32_t>(x2 - x1 + 1);
  const std::uint32_t height = static_cast<std::uint32_t>(y2 - y1 + 1);
  const std::uint32_t bits = sixteen ? 4 : 8;
  const std::uint32_t colours = sixteen ? 16 : 256;
  const std::uint32_t data_offset = static_cast<std::uint32_t>(kHeaderSize) + 4 * colours;
  const std::uint32_t row_length = (width * bits + 31) / 32 * 4;

  std::uint8_t header[kHeaderSize] = {};
  header[0] = 'B';
  header[1] = 'M';
  put32(header + 2, data_offset + row_length * height);
  put32(header + 10, data_offset);
  put32(header + 14, 40);
  put32(header + 18, width);
  put32(header + 22, height);
  put16(header + 26, 1);
  put16(header + 28, bits);
  bool ok = pc::fwrite(header, 1, sizeof header, f) == sizeof header;

  static std::uint8_t palette[256 * 3];
  if (sixteen)
    read_16_palette(palette);
  else
    read_dac(256, palette);
  for (std::uint32_t i = 0; i < colours && ok; ++i) {
    const std::uint8_t entry[4] = {palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0};
    ok = pc::fwrite(entry, 1, 4, f) == 4;
  }

  {
    WholeScreen whole;
    // A row of a 256-colour screen is at most 1024 pixels; the fill bytes
    // after them stay 0.
    static std::uint8_t row[4 + 1024 + 4];
    for (int y = y2; y >= y1 && ok; --y) {
      std::memset(row, 0, sizeof row);
      std::uint8_t* out = row + 4;
      if (sixteen) {
        // The fill bytes hold the screen right of the rectangle.
        for (std::uint32_t k = 0; k < row_length; ++k) {
          const auto px = static_cast<std::int16_t>(x1 + 2 * k);
          const auto hi = static_cast<std::uint8_t>(pc::getpixel(px, static_cast<std::int16_t>(y)) & 0x0F);
          const auto lo =
              static_cast<std::uint8_t>(pc::getpixel(static_cast<std::int16_t>(px + 1), static_cast<std::int16_t>(y)) & 0x0F);
          out[k] = static_cast<std::uint8_t>(hi << 4 | lo);
        }
      } else {
        pc::getimage(x1, static_cast<std::int16_t>(y), x2, static_cast<std::int16_t>(y), row);
        std::memset(row + 4 + width, 0, row_length - width);
      }
      ok = pc::fwrite(out, 1, row_length, f) == row_length;
    }
  }
  if (pc::fclose(f) != 0) ok = false;
  if (!ok) {
    // A picture cut short is no picture: the partial file goes.
    pc::remove(path);
    set_error("the BMP file cannot be written");
    return 0;
  }
  return 1;
}

void screen_off() {
  pc::REGS r{};
  r.h.ah = 0x12;
  r.h.bl = 0x36;
  // AL = 1 stops the refresh and AL = 0, as in screen_on, starts it again.
  r.h.al = 1;
  pc::int86(0x10, &r, &r);
}

void screen_on() {
  pc::REGS r{};
  r.h.ah = 0x12;
  r.h.bl = 0x36;
  r.h.al = 0;
  pc::int86(0x10, &r, &r);
}
