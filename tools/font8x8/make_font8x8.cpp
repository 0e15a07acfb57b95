// Builds the C++ table of the 256 8x8 glyphs of code page 437 from a Linux
// console font (PSF 1 or 2, gzip-compressed, with a Unicode table).
//
//   make_font8x8 FONT.psf.gz OUTPUT.cpp
//
// Each code page 437 position is taken to its Unicode character (iconv's
// CP437 for 20h-FEh and FFh; the display symbols for 01h-1Fh and 7Fh), and
// the glyph that the font's Unicode table gives for that character is
// written out; nine characters are drawn here instead (see kDrawn). Any
// other character missing from the font is an error, so that a different font
// cannot leave holes unnoticed. Runs on the host at build time.
#include <iconv.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Font {
  unsigned width = 0, height = 0, glyph_bytes = 0;
  std::vector<std::uint8_t> glyphs;
  std::map<char32_t, unsigned> unicode;  // first glyph that lists the character
};

bool read_gz(const char* path, std::vector<std::uint8_t>& out, std::string& error) {
  gzFile f = gzopen(path, "rb");
  if (f == nullptr) {
    error = std::string("cannot open ") + path;
    return false;
  }
  std::uint8_t buf[8192];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  const bool ok = n == 0;
  gzclose(f);
  if (!ok) error = std::string("cannot read ") + path;
  return ok;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Decodes one UTF-8 character at d[pos]; false on a malformed sequence.
bool utf8_char(const std::vector<std::uint8_t>& d, std::size_t& pos, char32_t& c) {
  const std::uint8_t b = d[pos];
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || pos + static_cast<std::size_t>(extra) >= d.size()) return false;
  c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) c = c << 6 | (d[pos + static_cast<std::size_t>(i)] & 0x3F);
  pos += static_cast<std::size_t>(extra) + 1;
  return true;
}

bool parse_psf(const std::vector<std::uint8_t>& d, Font& font, std::string& error) {
  std::size_t pos;
  unsigned count;
  bool psf2;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    psf2 = false;
    count = (d[2] & 1) ? 512 : 256;
    font.width = 8;
    font.height = font.glyph_bytes = d[3];
    pos = 4;
    if ((d[2] & 2) == 0) {
      error = "the font has no Unicode table";
      return false;
    }
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572u) {
    psf2 = true;
    pos = le32(d, 8);
    count = le32(d, 16);
    font.glyph_bytes = le32(d, 20);
    font.height = le32(d, 24);
    font.width = le32(d, 28);
    if ((le32(d, 12) & 1) == 0) {
      error = "the font has no Unicode table";
      return false;
    }
  } else {
    error = "not a PSF console font";
    return false;
  }
  if (font.width != 8 || font.height != 8 || font.glyph_bytes != 8) {
    error = "the font is not 8x8";
    return false;
  }
  if (count > 4096 || d.size() < pos + static_cast<std::size_t>(count) * font.glyph_bytes) {
    error = "the font file is cut short";
    return false;
  }
  font.glyphs.assign(d.begin() + static_cast<std::ptrdiff_t>(pos),
                     d.begin() + static_cast<std::ptrdiff_t>(pos + count * font.glyph_bytes));
  pos += count * font.glyph_bytes;
  for (unsigned g = 0; g < count; ++g) {
    bool in_sequence = false;  // combining sequences name no single character
    for (;;) {
      if (psf2) {
        if (pos >= d.size()) {
          error = "the Unicode table is cut short";
          return false;
        }
        if (d[pos] == 0xFF) {
          ++pos;
          break;
        }
        if (d[pos] == 0xFE) {
          in_sequence = true;
          ++pos;
          continue;
        }
        char32_t c;
        if (!utf8_char(d, pos, c)) {
          error = "the Unicode table holds bad UTF-8";
          return false;
        }
        if (!in_sequence) font.unicode.emplace(c, g);
      } else {
        if (pos + 1 >= d.size()) {
          error = "the Unicode table is cut short";
          return false;
        }
        const char32_t c = d[pos] | d[pos + 1] << 8;
        pos += 2;
        if (c == 0xFFFF) break;
        if (c == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) font.unicode.emplace(c, g);
      }
    }
  }
  return true;
}

// The display symbols of code page 437 positions 00h-1Fh.
constexpr char32_t kLowSymbols[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Drawn here: the four pointers, which the console fonts draw as arrows
// (code page 437 shows them as filled triangles), and five characters no
// console font of the package has.
const std::map<char32_t, std::vector<std::uint8_t>> kDrawn = {
    {0x25BA, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},  // right-pointing pointer
    {0x25C4, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},  // left-pointing pointer
    {0x25B2, {0x00, 0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x00, 0x00}},  // up-pointing triangle
    {0x25BC, {0x00, 0xFF, 0xFF, 0x7E, 0x3C, 0x18, 0x00, 0x00}},  // down-pointing triangle
    {0x20A7, {0xE0, 0x90, 0x94, 0xEE, 0x84, 0x85, 0x82, 0x00}},  // peseta sign
    {0x2310, {0x00, 0x00, 0x00, 0x7E, 0x60, 0x60, 0x00, 0x00}},  // reversed not sign
    {0x221E, {0x00, 0x00, 0x6C, 0x92, 0x92, 0x6C, 0x00, 0x00}},  // infinity
    {0x2229, {0x00, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00}},  // intersection
    {0x2261, {0x00, 0x7E, 0x00, 0x7E, 0x00, 0x7E, 0x00, 0x00}},  // identical to
};

bool cp437_unicode(iconv_t cd, int code, char32_t& out) {
  if (code < 0x20) {
    out = kLowSymbols[code];
    return true;
  }
  if (code == 0x7F) {
    out = 0x2302;  // house
    return true;
  }
  char in = static_cast<char>(code);
  std::uint8_t buf[4] = {};
  char* inp = &in;
  char* outp = reinterpret_cast<char*>(buf);
  std::size_t in_left = 1, out_left = sizeof buf;
  if (iconv(cd, &inp, &in_left, &outp, &out_left) == static_cast<std::size_t>(-1) || out_left != 0) return false;
  out = buf[0] | buf[1] << 8 | buf[2] << 16 | static_cast<char32_t>(buf[3]) << 24;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_font8x8 FONT.psf.gz OUTPUT.cpp\n");
    return 2;
  }
  std::vector<std::uint8_t> data;
  std::string error;
  Font font;
  if (!read_gz(argv[1], data, error) || !parse_psf(data, font, error)) {
    std::fprintf(stderr, "make_font8x8: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "make_font8x8: iconv has no CP437 conversion\n");
    return 1;
  }
  std::vector<std::uint8_t> table(256 * 8, 0);
  std::string missing;
  for (int code = 1; code < 256; ++code) {
    char32_t c;
    if (!cp437_unicode(cd, code, c)) {
      missing += " " + std::to_string(code);
      continue;
    }
    auto drawn = kDrawn.find(c);
    if (drawn != kDrawn.end()) {
      std::memcpy(&table[static_cast<std::size_t>(code) * 8], drawn->second.data(), 8);
      continue;
    }
    auto it = font.unicode.find(c);
    if (it != font.unicode.end()) {
      std::memcpy(&table[static_cast<std::size_t>(code) * 8], &font.glyphs[it->second * 8], 8);
      continue;
    }
    missing += " " + std::to_string(code);
  }
  iconv_close(cd);
  if (!missing.empty()) {
    std::fprintf(stderr, "make_font8x8: %s lacks code page 437 characters:%s\n", argv[1], missing.c_str());
    return 1;
  }

  const std::string out_path = argv[2];
  const std::string tmp_path = out_path + ".tmp";
  {
    std::ofstream out(tmp_path, std::ios::binary | std::ios::trunc);
    const char* base = std::strrchr(argv[1], '/');
    out << "// Generated at build time by tools/make_font8x8 from " << (base ? base + 1 : argv[1])
        << ": do not edit.\n#include \"platform/bgi/bgi_internal.h\"\n\nnamespace pc::bgi {\n\n"
        << "const std::uint8_t kFont8x8[256][8] = {\n";
    char line[96];
    for (int code = 0; code < 256; ++code) {
      const std::uint8_t* g = &table[static_cast<std::size_t>(code) * 8];
      std::snprintf(line, sizeof line, "    {0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X},  // %02Xh\n",
                    g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], code);
      out << line;
    }
    out << "};\n\n}  // namespace pc::bgi\n";
    if (!out) {
      std::fprintf(stderr, "make_font8x8: cannot write %s\n", tmp_path.c_str());
      return 1;
    }
  }
  if (std::rename(tmp_path.c_str(), out_path.c_str()) != 0) {
    std::fprintf(stderr, "make_font8x8: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
