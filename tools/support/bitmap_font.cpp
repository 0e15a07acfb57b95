/*
 * Reads bitmap fonts from two file formats into one glyph map keyed by code point, and places a
 * glyph in a 16-row cell. Both loaders store a pixel row as a 32-bit word with the leftmost pixel
 * in the top bit, the form place_in_cell tests, so glyphs of either source can be mixed. The PCF
 * path takes its tables in order of need: properties, ascent, metrics, bitmap layout, and last the
 * encodings, which pull out glyphs using all the earlier results. Bad input yields an error text
 * and no font, never a partial one.
 */
#include "tools/support/bitmap_font.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "tools/support/source_file.h"

namespace assets {

namespace {

// Table types and format bits of the PCF container.
constexpr std::uint32_t kProperties = 1u << 0;
constexpr std::uint32_t kAccelerators = 1u << 1;
constexpr std::uint32_t kMetrics = 1u << 2;
constexpr std::uint32_t kBitmaps = 1u << 3;
constexpr std::uint32_t kEncodings = 1u << 5;
constexpr std::uint32_t kBdfAccelerators = 1u << 8;
// Removes the low byte, which holds the byte order, bit order, padding and scan unit, so that only
// the table's layout variant is compared: 0x10E becomes 0x100, compressed metrics.
constexpr std::uint32_t kFormatMask = 0xFFFFFF00u;
constexpr std::uint32_t kCompressedMetrics = 0x100u;
constexpr std::uint32_t kByteMsbFirst = 1u << 2;
constexpr std::uint32_t kBitMsbFirst = 1u << 3;

// A bounds-checked reader over one table; every read past the end sets
// `failed` and yields 0, so a damaged file is caught after the fact.
class Reader {
 public:
  // Keeps a reference to the data, so the string must outlive the reader, and end must not lie
  // beyond the string's size.
  Reader(const std::string& data, std::size_t begin, std::size_t end)
      : data_(data), pos_(begin), end_(end) {}

  bool failed = false;
  bool msb = false;  // integer byte order of the table

  std::size_t pos() const { return pos_; }
  // The position is stored even when it is past the end; the reads that follow then fail too.
  // Seeking exactly to the end is allowed.
  void seek(std::size_t p) {
    if (p > end_) failed = true;
    pos_ = p;
  }
  std::uint32_t u8() {
    if (pos_ + 1 > end_) {
      failed = true;
      return 0;
    }
    return static_cast<unsigned char>(data_[pos_++]);
  }
  std::uint32_t u16() {
    // Separate initialisers fix the order of the two reads, which operands of a single expression
    // would not. Bytes 01 02 give 0x0102 with msb set and 0x0201 without.
    std::uint32_t a = u8(), b = u8();
    return msb ? (a << 8) | b : (b << 8) | a;
  }
  std::uint32_t u32() {
    std::uint32_t a = u8(), b = u8(), c = u8(), d = u8();
    return msb ? (a << 24) | (b << 16) | (c << 8) | d : (d << 24) | (c << 16) | (b << 8) | a;
  }
  std::int32_t s16() { return static_cast<std::int16_t>(u16()); }
  std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
  // The format word that opens every table is always little-endian.
  std::uint32_t format() {
    msb = false;
    std::uint32_t f = u32();
    msb = (f & kByteMsbFirst) != 0;
    return f;
  }

 private:
  const std::string& data_;
  std::size_t pos_, end_;
};

// Ink box relative to the glyph origin and baseline; right is exclusive, so right - left is the
// ink width, while width is the advance.
struct Metric {
  int left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

// Compressed fields are single bytes biased by 0x80, so 0x7F means -1. The full form is six 16-bit
// words, and the unused last one must still be read or the next record would start two bytes
// early.
Metric read_metric(Reader& r, bool compressed) {
  Metric m;
  if (compressed) {
    m.left = static_cast<int>(r.u8()) - 0x80;
    m.right = static_cast<int>(r.u8()) - 0x80;
    m.width = static_cast<int>(r.u8()) - 0x80;
    m.ascent = static_cast<int>(r.u8()) - 0x80;
    m.descent = static_cast<int>(r.u8()) - 0x80;
  } else {
    m.left = r.s16();
    m.right = r.s16();
    m.width = r.s16();
    m.ascent = r.s16();
    m.descent = r.s16();
    r.u16();  // attributes
  }
  return m;
}

struct Table {
  std::uint32_t format = 0;
  std::size_t offset = 0, size = 0;
};

}  // namespace

std::optional<BitmapFont> load_pcf(const std::string& path, std::string& error) {
  std::optional<std::string> file = read_source(path, error);
  if (!file) return std::nullopt;
  const std::string& data = *file;
  auto fail = [&](const std::string& what) -> std::optional<BitmapFont> {
    error = path + ": " + what;
    return std::nullopt;
  };
  if (data.size() < 8 || data.compare(0, 4, "\1fcp") != 0) return fail("not a PCF font");

  // Starts behind the four signature bytes. The table of contents has no format word of its own,
  // so msb stays false and its numbers are read as little-endian.
  Reader top(data, 4, data.size());
  std::uint32_t count = top.u32();
  if (count > 64) return fail("damaged table of contents");
  std::map<std::uint32_t, Table> tables;
  for (std::uint32_t i = 0; i < count; ++i) {
    Table t;
    std::uint32_t type = top.u32();
    t.format = top.u32();
    t.size = top.u32();
    t.offset = top.u32();
    if (top.failed || t.offset > data.size()) return fail("damaged table of contents");
    // Some fonts in the wild declare a last table that runs past the end of
    // the file; the reads below stop at the end all the same.
    if (t.size > data.size() - t.offset) t.size = data.size() - t.offset;
    // If a type is listed twice, the later entry replaces the earlier one.
    tables[type] = t;
  }
  for (std::uint32_t need : {kProperties, kMetrics, kBitmaps, kEncodings}) {
    if (!tables.count(need)) return fail("a required table is missing");
  }
  // The type must be present, since the lookup would otherwise insert an empty table. The size was
  // cut to the file above, so the end passed here stays within the data.
  auto reader = [&](std::uint32_t type) {
    const Table& t = tables[type];
    return Reader(data, t.offset, t.offset + t.size);
  };

  BitmapFont font;
  font.name = path;

  // Properties: the face's pixel size, encoding and ascent/descent.
  std::map<std::string, std::string> string_props;
  std::map<std::string, std::int32_t> int_props;
  {
    Reader r = reader(kProperties);
    r.format();
    std::uint32_t n = r.u32();
    if (r.failed || n > 10000) return fail("damaged properties");
    struct Prop {
      std::uint32_t name;
      bool is_string;
      std::int32_t value;
    };
    std::vector<Prop> props;
    for (std::uint32_t i = 0; i < n; ++i) {
      Prop p;
      p.name = r.u32();
      p.is_string = r.u8() != 0;
      p.value = r.s32();
      props.push_back(p);
    }
    // Each record takes 9 bytes, so n records run n % 4 bytes past a 4-byte boundary. With n = 5
    // they take 45 bytes, and skipping 3 reaches the string size at 48.
    if (n % 4) r.seek(r.pos() + 4 - n % 4);
    std::uint32_t string_size = r.u32();
    std::size_t strings = r.pos();
    if (r.failed || string_size > data.size() - strings) return fail("damaged properties");
    // Looks up a string by its offset in the pool. Its terminating zero must also lie inside the
    // pool, so a name cannot run on into the next table.
    auto str_at = [&](std::uint32_t off) -> std::optional<std::string> {
      if (off >= string_size) return std::nullopt;
      std::size_t end = data.find('\0', strings + off);
      if (end == std::string::npos || end >= strings + string_size) return std::nullopt;
      return data.substr(strings + off, end - strings - off);
    };
    for (const Prop& p : props) {
      std::optional<std::string> name = str_at(p.name);
      if (!name) return fail("damaged property name");
      if (p.is_string) {
        std::optional<std::string> value = str_at(static_cast<std::uint32_t>(p.value));
        if (!value) return fail("damaged property value");
        string_props[*name] = *value;
      } else {
        int_props[*name] = p.value;
      }
    }
  }
  // The encoding table's codes are used directly as Unicode keys further down, so a face with
  // another registry would file its glyphs under wrong characters.
  if (string_props["CHARSET_REGISTRY"] != "ISO10646")
    return fail("not a Unicode-encoded face (CHARSET_REGISTRY is '" +
                string_props["CHARSET_REGISTRY"] + "')");
  // A missing size is not an error here; it becomes 0 and the caller decides whether that is
  // acceptable.
  font.pixel_size = int_props.count("PIXEL_SIZE") ? int_props["PIXEL_SIZE"] : 0;

  int font_ascent = 0, font_descent = 0;
  // The BDF accelerators take precedence over the plain ones, and the font properties serve only
  // when neither table exists.
  std::uint32_t accel = tables.count(kBdfAccelerators) ? kBdfAccelerators : kAccelerators;
  if (tables.count(accel)) {
    Reader r = reader(accel);
    r.format();
    r.seek(r.pos() + 8);  // flags and padding
    font_ascent = r.s32();
    font_descent = r.s32();
    if (r.failed) return fail("damaged accelerators");
  } else if (int_props.count("FONT_ASCENT") && int_props.count("FONT_DESCENT")) {
    font_ascent = int_props["FONT_ASCENT"];
    font_descent = int_props["FONT_DESCENT"];
  } else {
    return fail("no font ascent");
  }
  if (font_ascent < 0 || font_descent < 0 || font_ascent + font_descent > 64)
    return fail("implausible ascent and descent");
  font.cell_height = font_ascent + font_descent;

  std::vector<Metric> metrics;
  {
    Reader r = reader(kMetrics);
    std::uint32_t f = r.format();
    bool compressed = (f & kFormatMask) == kCompressedMetrics;
    std::uint32_t n = compressed ? r.u16() : r.u32();
    if (r.failed || n > 0x110000) return fail("damaged metrics");
    metrics.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) metrics.push_back(read_metric(r, compressed));
    if (r.failed) return fail("damaged metrics");
  }

  std::vector<std::uint32_t> offsets;
  std::size_t bitmap_base = 0, bitmap_size = 0;
  std::uint32_t bitmap_format = 0;
  {
    Reader r = reader(kBitmaps);
    bitmap_format = r.format();
    std::uint32_t n = r.u32();
    // Metrics and offsets are parallel arrays indexed by glyph number, so equal counts let one
    // range check on the index cover both.
    if (r.failed || n != metrics.size()) return fail("bitmaps do not match the metrics");
    for (std::uint32_t i = 0; i < n; ++i) offsets.push_back(r.u32());
    std::uint32_t sizes[4];
    for (std::uint32_t& s : sizes) s = r.u32();
    // The table stores four total sizes, one per row padding, and the low two format bits pick the
    // one in force. All four must be read first, because the bitmap data begins right after them.
    bitmap_size = sizes[bitmap_format & 3];
    bitmap_base = r.pos();
    const Table& t = tables[kBitmaps];
    if (r.failed || bitmap_size > t.offset + t.size - bitmap_base) return fail("damaged bitmaps");
  }
  // Both are byte counts: a field value of 2 means 4 bytes.
  const std::size_t pad = std::size_t{1} << (bitmap_format & 3);
  const std::size_t unit = std::size_t{1} << ((bitmap_format >> 4) & 3);
  const bool msb_bits = (bitmap_format & kBitMsbFirst) != 0;
  const bool msb_bytes = (bitmap_format & kByteMsbFirst) != 0;
  // Both are powers of two, so with unit no larger than pad each padded row is a whole number of
  // units, and the byte swapping below cannot leave the row.
  if (unit > pad) return fail("scan unit wider than the row padding");

  // Builds one glyph from its metrics and packed rows. The index must already be checked against
  // the metrics; false means an implausible size or a bitmap reaching beyond the data.
  auto glyph_of = [&](std::uint32_t index, SourceGlyph& g) -> bool {
    const Metric& m = metrics[index];
    g.advance = m.width;
    g.left = m.left;
    g.width = m.right - m.left;
    g.height = m.ascent + m.descent;
    // Turns a height above the baseline into a distance from the top of the line: font ascent 14
    // and glyph ascent 10 give 4.
    g.top = font_ascent - m.ascent;
    if (g.width < 0 || g.width > 32 || g.height < 0 || g.height > 64) return false;
    std::size_t row_bytes = (static_cast<std::size_t>(g.width) + 7) / 8;
    // Rounds the row up to the padding: a 9-pixel row needs 2 bytes and occupies 4 when pad is 4.
    row_bytes = (row_bytes + pad - 1) / pad * pad;
    std::size_t start = offsets[index];
    if (start > bitmap_size || row_bytes * g.height > bitmap_size - start) return false;
    for (int y = 0; y < g.height; ++y) {
      std::uint32_t bits = 0;
      // Width is at most 32, so bytes after the fourth can only be padding.
      for (std::size_t b = 0; b < row_bytes && b < 4; ++b) {
        // Within a scan unit whose byte order differs from its bit order the
        // bytes stand reversed.
        std::size_t at = b;
        // With a unit of 2, bytes 0, 1, 2, 3 are fetched from 1, 0, 3, 2.
        if (unit > 1 && msb_bytes != msb_bits) at = (b / unit) * unit + (unit - 1 - b % unit);
        std::uint32_t byte = static_cast<unsigned char>(data[bitmap_base + start + y * row_bytes + at]);
        if (!msb_bits) {
          std::uint32_t rev = 0;
          for (int k = 0; k < 8; ++k) rev |= ((byte >> k) & 1u) << (7 - k);
          byte = rev;
        }
        bits |= byte << (24 - 8 * b);
      }
      // Clears padding bits right of the glyph: width 8 keeps only 0xFF000000. Width 32 is left
      // out because shifting a 32-bit value by 32 is undefined.
      if (g.width < 32) bits &= ~(0xFFFFFFFFu >> g.width);
      g.rows.push_back(bits);
    }
    return true;
  };

  {
    Reader r = reader(kEncodings);
    r.format();
    std::int32_t min2 = r.s16(), max2 = r.s16(), min1 = r.s16(), max1 = r.s16();
    r.u16();  // default character
    if (r.failed || min2 < 0 || max2 > 255 || min2 > max2 || min1 < 0 || max1 > 255 || min1 > max1)
      return fail("damaged encodings");
    // The table is stored row by row, high byte outside and low byte inside, so the loops must
    // keep this nesting. Every cell is read, even an empty one marked 0xFFFF, to stay in step.
    for (std::int32_t b1 = min1; b1 <= max1; ++b1) {
      for (std::int32_t b2 = min2; b2 <= max2; ++b2) {
        std::uint32_t index = r.u16();
        if (r.failed) return fail("damaged encodings");
        if (index == 0xFFFF) continue;
        if (index >= metrics.size()) return fail("encoding names a glyph that does not exist");
        SourceGlyph g;
        if (!glyph_of(index, g)) return fail("damaged glyph bitmap");
        // High byte 0x4E and low byte 0x00 give the key 0x4E00. Codes that share a glyph index
        // each get their own copy.
        font.glyphs[static_cast<char32_t>(b1 * 256 + b2)] = std::move(g);
      }
    }
  }
  return font;
}

// Reads lines of a hexadecimal code, a colon and the pixel digits. Blank lines are skipped, a
// repeated code keeps its last glyph, and one malformed line rejects the whole file.
std::optional<BitmapFont> load_hex(const std::string& path, std::string& error) {
  std::optional<std::string> file = read_source(path, error);
  if (!file) return std::nullopt;
  BitmapFont font;
  font.name = path;
  font.pixel_size = 16;
  font.cell_height = 16;
  std::size_t pos = 0;
  int line_no = 0;
  while (pos < file->size()) {
    std::size_t end = file->find('\n', pos);
    if (end == std::string::npos) end = file->size();
    std::string line = file->substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    auto bad = [&]() -> std::optional<BitmapFont> {
      error = path + ":" + std::to_string(line_no) + ": not a glyph line";
      return std::nullopt;
    };
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 6) return bad();
    std::string code = line.substr(0, colon), hex = line.substr(colon + 1);
    if (code.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos ||
        hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
      return bad();
    // Sixteen rows of 2 digits make an 8-pixel glyph, and sixteen rows of 4 digits a 16-pixel one.
    if (hex.size() != 32 && hex.size() != 64) return bad();
    SourceGlyph g;
    g.width = g.advance = hex.size() == 32 ? 8 : 16;
    g.height = 16;
    const std::size_t digits = static_cast<std::size_t>(g.width) / 4;
    for (int y = 0; y < 16; ++y) {
      std::uint32_t v = static_cast<std::uint32_t>(std::strtoul(hex.substr(y * digits, digits).c_str(), nullptr, 16));
      // Moves the row to the top of the word, matching the PCF rows: 0x81 at width 8 becomes
      // 0x81000000.
      g.rows.push_back(v << (32 - g.width));
    }
    font.glyphs[static_cast<char32_t>(std::strtoul(code.c_str(), nullptr, 16))] = std::move(g);
  }
  if (font.glyphs.empty()) {
    error = path + ": no glyphs";
    return std::nullopt;
  }
  return font;
}

Cell16 place_in_cell(const SourceGlyph& g, int cell_width) {
  Cell16 cell{};
  // Centres by the advance rather than the ink width, which keeps the glyph's own side spacing:
  // advance 8 in a 16-pixel cell shifts by 4. A wider glyph is not shifted, and its overhang is
  // dropped below.
  const int shift = g.advance < cell_width ? (cell_width - g.advance) / 2 : 0;
  // A glyph that hangs below the cell (a descender in a face whose line is
  // taller than its em square) moves up as far as it must, not past the top.
  int top = g.top;
  // Top 4 with height 14 would end at row 18, so top becomes 2. A glyph of height 20 starts at row
  // 0 and loses its last four rows to the check in the loop.
  if (top + g.height > 16) top = std::max(0, 16 - g.height);
  for (int y = 0; y < g.height; ++y) {
    const int cy = top + y;
    if (cy < 0 || cy >= 16) continue;
    for (int x = 0; x < g.width; ++x) {
      if (!(g.rows[y] & (0x80000000u >> x))) continue;
      const int cx = g.left + shift + x;
      if (cx < 0 || cx >= cell_width) continue;
      cell[cy] |= static_cast<std::uint16_t>(0x8000u >> cx);
    }
  }
  return cell;
}

}  // namespace assets
