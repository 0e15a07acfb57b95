// The 16x16 GB2312 font and the text renderer. The glyphs come from the font
// file clib16j.dot (83 rows of 94 glyphs of 32 bytes, no header: zones 1 to 11
// and 16 to 87), held in one extended-memory block when enough XMS is free,
// otherwise read glyph by glyph from the file, through a list of the glyphs
// already fetched while the cache is on. Text mixes GB2312 characters (a lead
// byte A1h-FEh and a trail byte) drawn 16x16 and bytes 01h-7Eh drawn 8x16
// from Ascii8x16Font, pixel by pixel in the current colour, wrapping inside a
// text window and waiting for a key when it runs past the window's bottom.
//
// Glyph layout: bytes 0-15 the left eight columns of rows 0-15, bytes 16-31
// the right eight; the most significant bit is the leftmost pixel.
//
// A glyph exists only for a lead byte A1h-ABh or B0h-F7h with a trail byte
// A1h-FEh; any other pair is a blank character: it draws nothing and reads
// nothing, and takes the place of a 16x16 character. A lead byte just before
// the terminating NUL ends the text.
#pragma once
#include <cstdint>

class XmsManager;
namespace pc {
struct Stream;
}

struct GlyphNode {
  std::uint8_t lead;
  std::uint8_t trail;
  std::uint8_t* glyph;  // 32 bytes of its own
  GlyphNode* next;
};

class CclibFont {
 public:
  static constexpr std::uint32_t kFileSize = 249664;  // 83 * 94 * 32
  static constexpr std::uint16_t kNeededKb = 251;     // free XMS for a load
  static constexpr std::uint16_t kBlockKb = 250;
  static constexpr int kDirSize = 40;                 // dir_prefix, NUL included

  // status values
  static constexpr std::uint16_t kOk = 0;
  static constexpr std::uint16_t kNoMemory = 1;
  static constexpr std::uint16_t kNoFile = 2;
  static constexpr std::uint16_t kNoCacheFile = 4;

  // glyph_source values
  static constexpr std::uint16_t kFromXms = 0;
  static constexpr std::uint16_t kFromFile = 2;

  // The font with a manager: the first one registers it and loads the font
  // from the current folder; without a block the cache is switched on.
  explicit CclibFont(XmsManager* manager);
  // A font of its own glyph list, read from a cache file when the path is not
  // empty; the cache is on, nothing is loaded.
  explicit CclibFont(const char* cache_file_path);
  ~CclibFont();
  CclibFont(const CclibFont&) = delete;
  CclibFont& operator=(const CclibFont&) = delete;

  // Loads the font from the folder dir (ending in a backslash, at most 39
  // characters). A missing or short file there changes nothing but status.
  void load(const char* dir);
  void load_to_xms();
  void release_xms();
  const char* error_text() const { return status_text; }

  void set_x_gap(std::int16_t gap) { x_gap = gap; }
  void set_y_step(std::int16_t step) { y_step = step; }
  void set_window(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
  void set_cache(std::int16_t flag) { cache_on = flag; }

  // Fills glyph with the 32 bytes of (lead, trail): 1, or 0 when the glyph
  // cannot be read (no font file, a short file, a failed move), the buffer
  // then blank. A pair without a glyph gives a blank glyph and 1.
  std::int16_t fetch_glyph(std::uint8_t lead, std::uint8_t trail, std::uint8_t* glyph);
  void draw_glyph(std::int16_t x, std::int16_t y, std::int16_t colour, const std::uint8_t* glyph);
  void draw_ascii_char(std::uint8_t c, std::int16_t x, std::int16_t y);
  void draw_text(std::int16_t x, std::int16_t y, const char* text);
  void draw_quwei(std::int16_t x, std::int16_t y, std::uint8_t zone, std::uint8_t position);

  // The glyph list as a cache file: 34-byte records of zone - 1,
  // position - 1 and the 32 glyph bytes.
  void save_cache(const char* path);
  void load_small_file(const char* path);
  void free_cache();

  // Glyphs and bitmaps as 16-pixel lines of the user line style.
  void draw_glyph_lines(std::int16_t x, std::int16_t y, std::int16_t colour, const std::uint8_t* glyph);
  // data: bands of eight columns, `height` bytes each (the glyph layout for a
  // width of 16); a line covers two bands, the second blank past the width.
  void draw_bitmap_lines(std::int16_t width, std::int16_t height, std::int16_t x, std::int16_t y,
                         const std::uint8_t* data);

  // True for a pair that has a glyph in the file.
  static bool has_glyph(std::uint8_t lead, std::uint8_t trail);
  // Byte offset of a pair's glyph in the file (has_glyph pairs).
  static std::uint32_t glyph_offset(std::uint8_t lead, std::uint8_t trail);

  GlyphNode cache_head;
  std::int16_t win_left = 0, win_right = 639, win_top = 0, win_bottom = 479;
  std::uint16_t glyph_source = kFromFile;
  std::int16_t x_gap = 0;
  std::int16_t y_step = 0;
  char dir_prefix[kDirSize];
  std::int16_t cache_on = 0;
  char status_text[30];
  std::uint16_t status = kOk;

  // Shared by every font: the registered manager and the font block.
  static XmsManager* font_manager;
  static std::uint16_t font_handle;

 private:
  void set_status(std::uint16_t code, const char* text);
  // The font file of a folder opened for reading and at least kFileSize
  // bytes long; null with status set otherwise.
  pc::Stream* open_font_file(const char* dir);
  void append_node(std::uint8_t lead, std::uint8_t trail, const std::uint8_t* glyph);
  void wait_key_and_home(std::int16_t& x, std::int16_t& y) const;
  GlyphNode* tail_ = nullptr;
};

extern XmsManager& xms_manager;
extern CclibFont& cclib_font;

// Builds xms_manager and then cclib_font with it (before the main routine);
// font_shutdown destroys them in the other order. Each does nothing when the
// objects already stand (or are already gone).
void font_startup();
void font_shutdown();

void font_open(const char* dir);
void font_text(std::int16_t x, std::int16_t y, const char* text);
// Formats into a 100-byte buffer (cut at 99 characters); an empty result
// draws nothing and leaves the colour alone.
void font_printf(std::int16_t x, std::int16_t y, std::int16_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void font_set_x_gap(std::int16_t gap);
void font_set_y_step(std::int16_t step);
void font_set_window(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void font_quwei(std::int16_t x, std::int16_t y, std::uint8_t zone, std::uint8_t position);
