/*
 * Text is drawn here by turning each ASCII byte or GB2312 byte pair into a 16-row bit pattern and
 * setting pixels. A glyph is looked for in the object's own list first, then read from the
 * extended-memory block or the font file, as glyph_source says, and added to the list while the
 * cache is on. The manager pointer and block handle are shared by the font objects; list, window
 * and status are per object. One manager and one font stand in static storage: the manager must be
 * built before the font and destroyed after it. The font_ functions at the end forward to that
 * font.
 */
#include "toolkit/font/cclib_font.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "toolkit/font/ascii8x16.h"
#include "toolkit/memory/xms_manager.h"

namespace {

constexpr char kFontFileName[] = "clib16j.dot";
constexpr int kGlyphBytes = 32;
constexpr int kRecordBytes = 34;
constexpr std::uint32_t kPiece = 1024;
// 192 bytes more than kFileSize, still inside the block of kBlockKb.
constexpr int kPieces = 244;  // 249,856 bytes: the whole file and a little more

}  // namespace

XmsManager* CclibFont::font_manager = nullptr;
std::uint16_t CclibFont::font_handle = 0;

bool CclibFont::has_glyph(std::uint8_t lead, std::uint8_t trail) {
  const bool lead_ok = (lead >= 0xA1 && lead <= 0xAB) || (lead >= 0xB0 && lead <= 0xF7);
  return lead_ok && trail >= 0xA1 && trail <= 0xFE;
}

// Zones ACh-AFh have no rows in the file, so rows from B0h on move up by four: B0h A1h gives row
// 15 - 4 = 11 and offset 11 * 94 * 32 = 33,088. The last pair, F7h FEh, gives (82 * 94 + 93) * 32
// = 249,632, exactly one glyph before the file's end. Call it only for has_glyph pairs: ACh would
// also give row 11 and fetch a wrong glyph.
std::uint32_t CclibFont::glyph_offset(std::uint8_t lead, std::uint8_t trail) {
  std::uint32_t row = static_cast<std::uint32_t>(lead - 0xA1);
  if (row >= 15) row -= 4;
  return (row * 94 + static_cast<std::uint32_t>(trail - 0xA1)) * kGlyphBytes;
}

namespace {

void init_defaults(CclibFont& f) {
  // The head is a sentinel without a glyph; searches and freeing start at its next.
  f.cache_head = GlyphNode{0, 0, nullptr, nullptr};
  f.win_left = 0;
  f.win_right = 639;
  f.win_top = 0;
  f.win_bottom = 479;
  f.glyph_source = CclibFont::kFromFile;
  f.x_gap = 0;
  f.y_step = 0;
  std::memset(f.dir_prefix, 0, sizeof f.dir_prefix);
  std::memset(f.status_text, 0, sizeof f.status_text);
  f.status = CclibFont::kOk;
}

}  // namespace

CclibFont::CclibFont(XmsManager* manager) {
  init_defaults(*this);
  cache_on = 0;
  if (font_manager == nullptr && manager != nullptr) {
    font_manager = manager;
    load_to_xms();
  }
  // Evaluated after the load, because a successful load changes glyph_source. A later font made
  // with a manager skips the load, so it reads from the file with the cache on.
  if (glyph_source == kFromFile) cache_on = 1;
}

CclibFont::CclibFont(const char* cache_file_path) {
  init_defaults(*this);
  cache_on = 1;
  if (cache_file_path != nullptr && cache_file_path[0] != '\0') load_small_file(cache_file_path);
}

CclibFont::~CclibFont() {
  // The block is shared by every font: only the font that draws from it
  // gives it back (a block left by a failed load goes with the manager).
  if (glyph_source == kFromXms) release_xms();
  free_cache();
}

void CclibFont::set_status(std::uint16_t code, const char* text) {
  status = code;
  std::snprintf(status_text, sizeof status_text, "%s", text);
}

void CclibFont::set_window(std::int16_t left, std::int16_t top, std::int16_t right,
                           std::int16_t bottom) {
  win_left = left;
  win_top = top;
  win_right = right;
  win_bottom = bottom;
}

pc::Stream* CclibFont::open_font_file(const char* dir) {
  // Room for a 39-character folder, the 11-character file name and the NUL.
  char path[kDirSize + sizeof kFontFileName];
  std::snprintf(path, sizeof path, "%s%s", dir, kFontFileName);
  pc::Stream* f = pc::fopen(path, "rb");
  if (f == nullptr) {
    set_status(kNoFile, "font file not found");
    return nullptr;
  }
  // Seeking to the end measures the file; the last seek returns to the start, where load_to_xms
  // begins reading without a seek of its own.
  if (pc::fseek(f, 0, 2) != 0 || pc::ftell(f) < static_cast<long>(kFileSize) ||
      pc::fseek(f, 0, 0) != 0) {
    pc::fclose(f);
    set_status(kNoFile, "font file too short");
    return nullptr;
  }
  return f;
}

void CclibFont::load(const char* dir) {
  if (dir == nullptr) dir = "";
  // Checked before anything is opened, since snprintf would otherwise silently cut the name to
  // another folder.
  if (std::strlen(dir) >= sizeof dir_prefix) {
    set_status(kNoFile, "font folder name too long");
    return;
  }
  // The folder is taken only when its font file is there and whole, so a
  // working font stays as it is otherwise.
  pc::Stream* f = open_font_file(dir);
  if (f == nullptr) return;
  pc::fclose(f);
  std::snprintf(dir_prefix, sizeof dir_prefix, "%s", dir);
  load_to_xms();
}

void CclibFont::load_to_xms() {
  if (font_manager == nullptr || font_manager->free_kb < kNeededKb) {
    set_status(kNoMemory, "not enough XMS memory");
    return;
  }
  pc::Stream* f = open_font_file(dir_prefix);
  if (f == nullptr) return;
  // The old block is given up only after the new file has opened, so a missing file leaves a
  // working font alone. release_xms also switches the source to the file, which later failures
  // then fall back on.
  if (font_handle != 0) release_xms();
  font_handle = font_manager->alloc_kb(kBlockKb);
  if (font_handle == 0) {
    pc::fclose(f);
    glyph_source = kFromFile;
    set_status(kNoMemory, "not enough XMS memory");
    return;
  }
  std::uint8_t* piece = new (std::nothrow) std::uint8_t[kPiece];
  if (piece == nullptr) {
    pc::fclose(f);
    set_status(kNoMemory, "not enough memory");
    return;
  }
  bool moved = true;
  // The block becomes a straight copy of the file, so glyph_offset serves both. With a file of
  // exactly kFileSize, piece 243 starts at 248,832 and gets 832 bytes; its other 192 stay zero.
  for (int i = 0; i < kPieces && moved; ++i) {
    // The last piece runs past the end of the file: its tail stays blank.
    std::memset(piece, 0, kPiece);
    pc::fread(piece, 1, kPiece, f);
    moved = font_manager->copy_to_xms(piece, font_handle, kPiece, static_cast<std::uint32_t>(i) * kPiece) != 0;
  }
  pc::fclose(f);
  delete[] piece;
  if (!moved) {
    release_xms();
    set_status(kNoMemory, "XMS move failed");
    return;
  }
  // Set last, after the copy has succeeded, so that fetch_glyph does not read from a partly filled
  // block.
  glyph_source = kFromXms;
  set_status(kOk, "font in XMS memory");
}

void CclibFont::release_xms() {
  if (font_manager != nullptr && font_handle != 0) font_manager->free_block(&font_handle);
  font_handle = 0;
  glyph_source = kFromFile;
}

// Adds at the tail, so the list and a saved cache file keep the order of arrival. Running out of
// memory merely leaves the glyph uncached; the caller still has its own copy. Duplicates are not
// looked for here, and a search finds the earlier one.
void CclibFont::append_node(std::uint8_t lead, std::uint8_t trail, const std::uint8_t* glyph) {
  GlyphNode* node = new (std::nothrow) GlyphNode{lead, trail, nullptr, nullptr};
  if (node == nullptr) return;
  node->glyph = new (std::nothrow) std::uint8_t[kGlyphBytes];
  if (node->glyph == nullptr) {
    delete node;
    return;
  }
  std::memcpy(node->glyph, glyph, kGlyphBytes);
  if (tail_ == nullptr) {
    cache_head.next = node;
  } else {
    tail_->next = node;
  }
  tail_ = node;
}

void CclibFont::free_cache() {
  GlyphNode* n = cache_head.next;
  while (n != nullptr) {
    GlyphNode* next = n->next;
    delete[] n->glyph;
    delete n;
    n = next;
  }
  cache_head.next = nullptr;
  // Without this reset the next append_node would write through a pointer to a deleted node.
  tail_ = nullptr;
}

// The buffer is blanked first, so a pair without a glyph can return 1 at once with a blank result.
// The list is searched whatever cache_on says; the flag governs just the adding of new glyphs.
std::int16_t CclibFont::fetch_glyph(std::uint8_t lead, std::uint8_t trail, std::uint8_t* glyph) {
  std::memset(glyph, 0, kGlyphBytes);
  if (!has_glyph(lead, trail)) return 1;
  for (const GlyphNode* n = cache_head.next; n != nullptr; n = n->next) {
    if (n->lead == lead && n->trail == trail) {
      std::memcpy(glyph, n->glyph, kGlyphBytes);
      return 1;
    }
  }
  const std::uint32_t offset = glyph_offset(lead, trail);
  if (glyph_source == kFromXms) {
    if (font_manager == nullptr ||
        font_manager->copy_from_xms(glyph, font_handle, kGlyphBytes, offset) == 0) {
      std::memset(glyph, 0, kGlyphBytes);
      set_status(kNoMemory, "XMS move failed");
      return 0;
    }
  } else {
    char path[kDirSize + sizeof kFontFileName];
    std::snprintf(path, sizeof path, "%s%s", dir_prefix, kFontFileName);
    // The file is opened and closed for a single glyph, which is the cost the list saves on
    // repeated characters.
    pc::Stream* f = pc::fopen(path, "rb");
    if (f == nullptr) {
      set_status(kNoFile, "font file not found");
      return 0;
    }
    std::size_t got = 0;
    if (pc::fseek(f, static_cast<long>(offset), 0) == 0) got = pc::fread(glyph, 1, kGlyphBytes, f);
    pc::fclose(f);
    // A partial read is wiped, so the caller gets a whole glyph or a blank one.
    if (got != static_cast<std::size_t>(kGlyphBytes)) {
      std::memset(glyph, 0, kGlyphBytes);
      set_status(kNoFile, "font file too short");
      return 0;
    }
  }
  if (cache_on == 1) append_node(lead, trail, glyph);
  return 1;
}

// Clear bits are skipped, so the background shows through. Row 3, column 10 lies in the right
// half: byte 16 + 3 = 19, bit 80h >> 2 = 20h.
void CclibFont::draw_glyph(std::int16_t x, std::int16_t y, std::int16_t colour,
                           const std::uint8_t* glyph) {
  for (int row = 0; row < 16; ++row) {
    for (int half = 0; half < 2; ++half) {
      const std::uint8_t bits = glyph[half * 16 + row];
      if (bits == 0) continue;
      for (int col = 0; col < 8; ++col) {
        if (bits & (0x80 >> col)) {
          pc::putpixel(static_cast<std::int16_t>(x + half * 8 + col), static_cast<std::int16_t>(y + row),
                       colour);
        }
      }
    }
  }
}

void CclibFont::draw_ascii_char(std::uint8_t c, std::int16_t x, std::int16_t y) {
  const std::int16_t colour = pc::getcolor();
  for (int row = 0; row < 16; ++row) {
    const std::uint8_t bits = Ascii8x16Font[c][row];
    for (int col = 0; col < 8; ++col) {
      if (bits & (0x80 >> col)) {
        pc::putpixel(static_cast<std::int16_t>(x + col), static_cast<std::int16_t>(y + row), colour);
      }
    }
  }
}

// Blocks until a key arrives and removes it from the buffer. Only the position is reset; nothing
// is erased.
void CclibFont::wait_key_and_home(std::int16_t& x, std::int16_t& y) const {
  pc::bioskey(0);
  x = win_left;
  y = win_top;
}

void CclibFont::draw_text(std::int16_t x, std::int16_t y, const char* text) {
  if (text == nullptr) return;
  // Read as unsigned, because with a signed char the bytes from 80h up would be negative and fail
  // the range tests below.
  const auto* s = reinterpret_cast<const std::uint8_t*>(text);
  std::size_t i = 0;
  while (s[i] != 0) {
    const std::uint8_t c = s[i];
    if (c >= 0xA1 && c <= 0xFE) {
      const std::uint8_t trail = s[i + 1];
      if (trail == 0) return;  // a lead byte alone at the end
      std::uint8_t glyph[kGlyphBytes];
      // An unreadable glyph ends the whole text; status tells why.
      if (fetch_glyph(c, trail, glyph) == 0) return;
      // With win_right 639 a glyph at x = 623 still fits and one at 624 wraps.
      if (x + 16 > win_right) {
        x = win_left;
        y = static_cast<std::int16_t>(y + 16);
      }
      // The test looks at the top row: with win_bottom 479 and lines from y = 0, the line at 464
      // is drawn and the one at 480 waits for a key.
      if (y > win_bottom) wait_key_and_home(x, y);
      if (has_glyph(c, trail)) draw_glyph(x, y, pc::getcolor(), glyph);
      x = static_cast<std::int16_t>(x + 16 + x_gap);
      y = static_cast<std::int16_t>(y + y_step);
      i += 2;
    } else if (c >= 0x01 && c <= 0x7E) {
      if (x + 8 > win_right) {
        x = win_left;
        y = static_cast<std::int16_t>(y + 16);
        if (y > win_bottom) wait_key_and_home(x, y);
      }
      draw_ascii_char(c, x, y);
      // An ASCII character is half as wide, so it takes half the gap and half the step; an odd gap
      // of 3 adds 1.
      x = static_cast<std::int16_t>(x + 8 + x_gap / 2);
      y = static_cast<std::int16_t>(y + y_step / 2);
      // y_step can carry the text past the bottom without any wrap, so the test is repeated here.
      if (y > win_bottom) wait_key_and_home(x, y);
      i += 1;
    } else {
      // Bytes 7Fh-A0h and FFh are skipped one at a time and take no room.
      i += 1;
    }
  }
}

// Zone and position count from 1: zone 16, position 1 becomes the bytes B0h A1h. Wrapping and the
// key wait apply as in draw_text.
void CclibFont::draw_quwei(std::int16_t x, std::int16_t y, std::uint8_t zone, std::uint8_t position) {
  const char text[3] = {static_cast<char>(zone + 0xA0), static_cast<char>(position + 0xA0), 0};
  draw_text(x, y, text);
}

void CclibFont::save_cache(const char* path) {
  // This mode empties a file that already exists, so the result holds just the glyphs now in the
  // list.
  pc::Stream* f = pc::fopen(path, "wb+");
  if (f == nullptr) {
    set_status(kNoCacheFile, "cache file not created");
    return;
  }
  for (const GlyphNode* n = cache_head.next; n != nullptr; n = n->next) {
    std::uint8_t record[kRecordBytes];
    // B0h A1h is stored as 0Fh 00h; load_small_file adds A1h back.
    record[0] = static_cast<std::uint8_t>(n->lead - 0xA1);
    record[1] = static_cast<std::uint8_t>(n->trail - 0xA1);
    std::memcpy(record + 2, n->glyph, kGlyphBytes);
    pc::fwrite(record, 1, kRecordBytes, f);
  }
  pc::fclose(f);
  set_status(kOk, "cache file written");
}

// Records are added to whatever the list already holds. An incomplete record at the end stops the
// loop and is dropped.
void CclibFont::load_small_file(const char* path) {
  pc::Stream* f = pc::fopen(path, "rb");
  if (f == nullptr) {
    set_status(kNoFile, "cache file not found");
    return;
  }
  std::uint8_t record[kRecordBytes];
  while (pc::fread(record, 1, kRecordBytes, f) == static_cast<std::size_t>(kRecordBytes)) {
    // A record naming no glyph of the file is damage: it is left out.
    if (record[0] > 0x5D || record[1] > 0x5D) continue;
    const auto lead = static_cast<std::uint8_t>(record[0] + 0xA1);
    const auto trail = static_cast<std::uint8_t>(record[1] + 0xA1);
    if (has_glyph(lead, trail)) append_node(lead, trail, record + 2);
  }
  pc::fclose(f);
  set_status(kOk, "cache file read");
}

void CclibFont::draw_glyph_lines(std::int16_t x, std::int16_t y, std::int16_t colour,
                                 const std::uint8_t* glyph) {
  const std::int16_t before = pc::getcolor();
  pc::setcolor(colour);
  for (int row = 0; row < 16; ++row) {
    // Both halves of a row form one 16-bit line pattern: 81h and 01h give 8101h, drawn by one line
    // call instead of a call per pixel.
    const auto pattern = static_cast<std::uint16_t>(glyph[row] << 8 | glyph[row + 16]);
    pc::setlinestyle(pc::USERBIT_LINE, pattern, pc::NORM_WIDTH);
    pc::line(x, static_cast<std::int16_t>(y + row), static_cast<std::int16_t>(x + 15),
             static_cast<std::int16_t>(y + row));
  }
  // The line style ends as solid, whatever it was before; the colour is put back.
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setcolor(before);
}

// Draws in the current colour; data must hold (width + 7) / 8 * height bytes. A width of 20 makes
// three bands and two lines per row, at x and x + 16.
void CclibFont::draw_bitmap_lines(std::int16_t width, std::int16_t height, std::int16_t x,
                                  std::int16_t y, const std::uint8_t* data) {
  if (data == nullptr || width <= 0 || height <= 0) return;
  const int bands = (width + 7) / 8;
  for (int row = 0; row < height; ++row) {
    for (int band = 0; band < bands; band += 2) {
      const std::uint8_t left = data[band * height + row];
      // With an odd number of bands the last line has no right half; zero avoids reading past the
      // data.
      const std::uint8_t right = band + 1 < bands ? data[(band + 1) * height + row] : 0;
      auto pattern = static_cast<std::uint16_t>(left << 8 | right);
      const int columns = width - band * 8;  // of this line that lie inside the width
      // For width 20 the second line has 4 columns left, so the mask is F000h and stray bits
      // beyond the width are not drawn.
      if (columns < 16) pattern = static_cast<std::uint16_t>(pattern & (0xFFFF << (16 - columns)));
      pc::setlinestyle(pc::USERBIT_LINE, pattern, pc::NORM_WIDTH);
      const auto left_x = static_cast<std::int16_t>(x + band * 8);
      pc::line(left_x, static_cast<std::int16_t>(y + row), static_cast<std::int16_t>(left_x + 15),
               static_cast<std::int16_t>(y + row));
    }
  }
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
}

// --- The module's globals and text operations. ---

namespace {

// Raw storage keeps the compiler from constructing or destroying the objects itself. The
// references below are bound to it at once but may be used only between font_startup and
// font_shutdown.
alignas(XmsManager) unsigned char manager_storage[sizeof(XmsManager)];
alignas(CclibFont) unsigned char font_storage[sizeof(CclibFont)];
bool font_module_built = false;

}  // namespace

XmsManager& xms_manager = *reinterpret_cast<XmsManager*>(manager_storage);
CclibFont& cclib_font = *reinterpret_cast<CclibFont*>(font_storage);

void font_startup() {
  if (font_module_built) return;
  new (manager_storage) XmsManager();
  new (font_storage) CclibFont(&xms_manager);
  font_module_built = true;
}

void font_shutdown() {
  if (!font_module_built) return;
  // The font goes first, as its destructor may hand the block back through the manager. The shared
  // pointer and handle are then cleared so that a later font_startup registers and loads afresh.
  cclib_font.~CclibFont();
  xms_manager.~XmsManager();
  if (CclibFont::font_manager == &xms_manager) CclibFont::font_manager = nullptr;
  CclibFont::font_handle = 0;
  font_module_built = false;
}

namespace {

// The start-up and exit entries of the module: the globals above are built
// before the program's main routine and gone after it.
struct FontModule {
  FontModule() { font_startup(); }
  ~FontModule() { font_shutdown(); }
  FontModule(const FontModule&) = delete;
  FontModule& operator=(const FontModule&) = delete;
} font_module;

}  // namespace

void font_open(const char* dir) {
  cclib_font.load(dir);
  // The window takes the graphics screen's size, so graphics mode must be on by now. It is set
  // even when the load failed.
  cclib_font.set_window(0, 0, pc::getmaxx(), pc::getmaxy());
}

void font_text(std::int16_t x, std::int16_t y, const char* text) { cclib_font.draw_text(x, y, text); }

void font_printf(std::int16_t x, std::int16_t y, std::int16_t colour, const char* format, ...) {
  char text[100];
  va_list args;
  va_start(args, format);
  // A cut at 99 bytes may split a Chinese character; draw_text ends at the lone lead byte. A
  // negative result is a formatting error and draws nothing.
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n <= 0 || text[0] == '\0') return;
  pc::setcolor(colour);
  cclib_font.draw_text(x, y, text);
}

void font_set_x_gap(std::int16_t gap) { cclib_font.set_x_gap(gap); }
void font_set_y_step(std::int16_t step) { cclib_font.set_y_step(step); }
void font_set_window(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  cclib_font.set_window(left, top, right, bottom);
}
void font_quwei(std::int16_t x, std::int16_t y, std::uint8_t zone, std::uint8_t position) {
  cclib_font.draw_quwei(x, y, zone, position);
}
