// Builds the 16x16 GB2312 font file: 83 rows of 94 glyphs of 32 bytes, the
// rows of zones 1 to 11 and 16 to 87 in that order. Each glyph holds the left
// eight columns of pixel rows 0 to 15 in bytes 0 to 15 and the right eight
// columns in bytes 16 to 31, most significant bit leftmost.
//
// Glyphs come from a 16-pixel PCF face; a code point the face lacks comes from
// a .hex font. Positions that GB2312 leaves unassigned stay empty.
//
//   make_gb_font --primary FACE.pcf --fallback FONT.hex --out FILE
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/support/bitmap_font.h"
#include "tools/support/codepage.h"
#include "tools/support/source_file.h"

namespace {

constexpr int kRows = 83;
constexpr int kPerRow = 94;
constexpr int kGlyphBytes = 32;

int usage() {
  std::fprintf(stderr, "usage: make_gb_font --primary FACE.pcf --fallback FONT.hex --out FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string primary_path, fallback_path, out_path;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--primary")) primary_path = argv[i + 1];
    else if (!std::strcmp(argv[i], "--fallback")) fallback_path = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out_path = argv[i + 1];
    else return usage();
  }
  if (argc % 2 == 0 || primary_path.empty() || fallback_path.empty() || out_path.empty()) return usage();

  std::string error;
  std::optional<assets::BitmapFont> primary = assets::load_pcf(primary_path, error);
  if (!primary) {
    std::fprintf(stderr, "make_gb_font: %s\n", error.c_str());
    return 1;
  }
  if (primary->pixel_size != 16) {
    std::fprintf(stderr, "make_gb_font: %s: a %d-pixel face, not a 16-pixel one\n",
                 primary_path.c_str(), primary->pixel_size);
    return 1;
  }
  std::optional<assets::BitmapFont> fallback = assets::load_hex(fallback_path, error);
  if (!fallback) {
    std::fprintf(stderr, "make_gb_font: %s\n", error.c_str());
    return 1;
  }

  std::string file(static_cast<std::size_t>(kRows) * kPerRow * kGlyphBytes, '\0');
  int from_primary = 0, unassigned = 0;
  std::vector<std::string> from_fallback, missing;
  for (int row = 0; row < kRows; ++row) {
    const int lead = row < 11 ? 0xA1 + row : 0xB0 + (row - 11);
    for (int pos = 0; pos < kPerRow; ++pos) {
      const int trail = 0xA1 + pos;
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      std::optional<char32_t> cp = assets::to_unicode("GB2312", bytes);
      if (!cp) {
        ++unassigned;
        continue;
      }
      char name[40];
      std::snprintf(name, sizeof name, "%02X%02X (U+%04X %s)", lead, trail,
                    static_cast<unsigned>(*cp), assets::utf8(*cp).c_str());
      const assets::SourceGlyph* g = primary->find(*cp);
      if (g) {
        ++from_primary;
      } else if ((g = fallback->find(*cp))) {
        from_fallback.push_back(name);
      } else {
        missing.push_back(name);
        continue;
      }
      const assets::Cell16 cell = assets::place_in_cell(*g, 16);
      const std::size_t at = (static_cast<std::size_t>(row) * kPerRow + pos) * kGlyphBytes;
      for (int y = 0; y < 16; ++y) {
        file[at + y] = static_cast<char>(cell[y] >> 8);
        file[at + 16 + y] = static_cast<char>(cell[y] & 0xFF);
      }
    }
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "make_gb_font: neither font has a glyph for %zu characters:\n", missing.size());
    for (const std::string& m : missing) std::fprintf(stderr, "  %s\n", m.c_str());
    return 1;
  }
  if (!assets::write_output(out_path, file, error)) {
    std::fprintf(stderr, "make_gb_font: %s\n", error.c_str());
    return 1;
  }
  std::printf("make_gb_font: %s: %d glyphs from %s, %zu from %s, %d unassigned positions empty\n",
              out_path.c_str(), from_primary, primary_path.c_str(), from_fallback.size(),
              fallback_path.c_str(), unassigned);
  for (const std::string& f : from_fallback) std::printf("  from the fallback: %s\n", f.c_str());
  return 0;
}
