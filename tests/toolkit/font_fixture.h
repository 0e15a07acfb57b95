// A fresh machine for the tests of the XMS manager, the font, the screen save
// and the window: the video card and the drivers wired as the machine wires
// them, an empty host folder as C:, graphics on in 640x480x16 on request, and
// the font module's globals rebuilt on the fresh machine afterwards.
//
// Screens are compared as whole pictures: a test paints what it expects into
// a Picture with its own model of the glyph cells and compares it with the
// planes, pixel by pixel.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/bios.h"
#include "toolkit/font/ascii8x16.h"
#include "toolkit/font/cclib_font.h"

namespace tkf_test {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// A picture of colour indices, the size of the screen.
struct Picture {
  std::vector<std::uint8_t> px = std::vector<std::uint8_t>(kScreenW * kScreenH, 0);
  void set(int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < kScreenW && y < kScreenH) px[static_cast<std::size_t>(y * kScreenW + x)] = c;
  }
  std::uint8_t at(int x, int y) const { return px[static_cast<std::size_t>(y * kScreenW + x)]; }
};

// The glyph of the synthetic font for a file row and position: row 0 holds
// the lead byte, row 1 the trail byte (left eight columns); the bottom-left
// and bottom-right pixels mark the cell's extent.
inline std::vector<std::uint8_t> synthetic_glyph(std::uint8_t lead, std::uint8_t trail) {
  std::vector<std::uint8_t> g(32, 0);
  g[0] = lead;
  g[1] = trail;
  g[15] = 0x80;
  g[31] = 0x01;
  return g;
}

// The synthetic font file, laid out zone by zone: zones 1 to 11, then 16 to
// 87, 94 positions each.
inline std::vector<std::uint8_t> synthetic_font() {
  std::vector<std::uint8_t> file;
  file.reserve(CclibFont::kFileSize);
  for (int zone = 1; zone <= 87; ++zone) {
    if (zone >= 12 && zone <= 15) continue;
    for (int pos = 1; pos <= 94; ++pos) {
      auto g = synthetic_glyph(static_cast<std::uint8_t>(zone + 0xA0), static_cast<std::uint8_t>(pos + 0xA0));
      file.insert(file.end(), g.begin(), g.end());
    }
  }
  return file;
}

inline void paint_glyph(Picture& p, int x, int y, const std::vector<std::uint8_t>& g, std::uint8_t c) {
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col) {
      const std::uint8_t bits = g[static_cast<std::size_t>((col < 8 ? 0 : 16) + row)];
      if (bits & (0x80 >> (col & 7))) p.set(x + col, y + row, c);
    }
}

inline void paint_ascii(Picture& p, int x, int y, std::uint8_t ch, std::uint8_t c) {
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col)
      if (Ascii8x16Font[ch][row] & (0x80 >> col)) p.set(x + col, y + row, c);
}

inline Picture screen() {
  Picture p;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) p.set(x, y, pc::machine().vga.pixel(x, y));
  return p;
}

// Equal pictures, or the first pixel that differs.
inline ::testing::AssertionResult same_picture(const Picture& want, const Picture& got) {
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      if (want.at(x, y) != got.at(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << int(got.at(x, y)) << ", expected " << int(want.at(x, y));
  return ::testing::AssertionSuccess();
}

class FontDriveMachine : public tk_test::MachineTest {
 protected:
  void SetUp() override {
    font_shutdown();
    tk_test::fresh_machine();
    map_temp_drive("kpc-tkfont");
    pc::machine().fs.set_current_drive('C');
  }
  void TearDown() override {
    font_shutdown();
    tk_test::fresh_machine();
    font_startup();
    remove_drive();
  }

  static void start_vga16() {
    pc::registerbgidriver(pc::EGAVGA_driver);
    std::int16_t driver = pc::VGA, mode = pc::VGAHI;
    pc::initgraph(&driver, &mode, "");
    ASSERT_EQ(pc::graphresult(), pc::grOk);
  }

  // A host file of the C: drive; rel uses '/' between folders.
  std::filesystem::path host(const std::string& rel) const { return drive() / rel; }
  void write_file(const std::string& rel, const std::vector<std::uint8_t>& bytes) const {
    MachineTest::write_file(rel, std::string(bytes.begin(), bytes.end()));
  }
};

}  // namespace tkf_test
