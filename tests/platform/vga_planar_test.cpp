// The 16-colour planes through the sequencer map mask and the graphics
// controller, reached as a program reaches them: ports and A000h pokes.
#include <array>

#include "tests/platform/vga_fixture.h"

namespace pc::vga_test {
namespace {

using Planes = std::array<std::uint8_t, 4>;

class Planar : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    REGS r{};
    r.h.ah = 0x00;
    r.h.al = 0x12;
    int86(0x10, &r, &r);
    ASSERT_EQ(vga().kind(), Vga::Kind::Planar16);
  }

  // Puts one byte into each plane at off (write mode 0, one plane at a time)
  // and leaves the registers at their defaults.
  static void preload(std::uint16_t off, const Planes& planes) {
    for (int p = 0; p < 4; ++p) {
      seq(2, static_cast<std::uint8_t>(1 << p));
      pokeb(0xA000, off, planes[static_cast<std::size_t>(p)]);
    }
    seq(2, 0x0F);
  }

  static Planes planes_at(std::uint16_t off) {
    return {vga().plane_byte(0, off), vga().plane_byte(1, off), vga().plane_byte(2, off),
            vga().plane_byte(3, off)};
  }
};

struct WriteCase {
  const char* name;
  std::uint8_t set_reset, enable, rotate_function, mode, bit_mask, map_mask, value;
  Planes expect;
};

TEST_F(Planar, WriteModesCombineValueSetResetLatchesAndMasks) {
  const Planes initial = {0x0F, 0x33, 0x55, 0xC3};
  const WriteCase cases[] = {
      {"mode 0 replace, planes 0 and 2", 0, 0, 0x00, 0, 0xFF, 0x05, 0xA5, {0xA5, 0x33, 0xA5, 0xC3}},
      {"mode 0 set/reset on planes 0 and 1", 0x0A, 0x03, 0x00, 0, 0xFF, 0x0F, 0x5A, {0x00, 0xFF, 0x5A, 0x5A}},
      {"mode 0 rotate 4, XOR, bit mask F0", 0, 0, 0x1C, 0, 0xF0, 0x0F, 0x12, {0x2F, 0x13, 0x75, 0xE3}},
      {"mode 0 AND", 0, 0, 0x08, 0, 0xFF, 0x0F, 0x3C, {0x0C, 0x30, 0x14, 0x00}},
      {"mode 0 OR", 0, 0, 0x10, 0, 0xFF, 0x0F, 0x81, {0x8F, 0xB3, 0xD5, 0xC3}},
      {"mode 2 colour 6 under bit mask 0F", 0, 0, 0x00, 2, 0x0F, 0x0F, 0x06, {0x00, 0x3F, 0x5F, 0xC0}},
      {"mode 3 set/reset under value AND mask", 0x03, 0x00, 0x00, 3, 0xFC, 0x0F, 0xF0, {0xFF, 0xF3, 0x05, 0x03}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint16_t off = 1234;
    preload(off, initial);
    peekb(0xA000, off);  // loads the latches
    gc(0, c.set_reset);
    gc(1, c.enable);
    gc(3, c.rotate_function);
    gc(5, c.mode);
    gc(8, c.bit_mask);
    seq(2, c.map_mask);
    pokeb(0xA000, off, c.value);
    EXPECT_EQ(planes_at(off), c.expect);
    for (std::uint8_t i : {0, 1, 3, 5}) gc(i, 0);
    gc(8, 0xFF);
    seq(2, 0x0F);
  }
}

TEST_F(Planar, WriteMode1CopiesTheLatchesOfTheLastRead) {
  const Planes source = {0x12, 0x34, 0x56, 0x78};
  preload(10, source);
  preload(20, {0xFF, 0xFF, 0xFF, 0xFF});
  gc(5, 0x08);  // read mode 1 loads the latches too
  peekb(0xA000, 10);
  gc(5, 0x01);
  gc(8, 0x00);  // write mode 1 ignores the bit mask
  seq(2, 0x0B);
  pokeb(0xA000, 20, 0x00);  // the value is ignored
  EXPECT_EQ(planes_at(20), (Planes{0x12, 0x34, 0xFF, 0x78}));
}

TEST_F(Planar, ReadModesSelectAPlaneOrCompareColours) {
  // Pixels of the byte, left to right: 5 5 1 4 13 0 5 7.
  preload(100, {0xEB, 0x01, 0xDB, 0x08});
  for (std::uint8_t p = 0; p < 4; ++p) {
    gc(4, p);
    EXPECT_EQ(peekb(0xA000, 100), (Planes{0xEB, 0x01, 0xDB, 0x08}[p])) << "plane " << int(p);
  }
  struct Compare {
    std::uint8_t colour, dont_care, expect;
  } compares[] = {
      {5, 0x0F, 0xC2},  // exactly colour 5
      {5, 0x05, 0xCB},  // planes 0 and 2 only: 5, 13 and 7 match too
      {9, 0x00, 0xFF},  // no plane compared: every pixel matches
  };
  gc(5, 0x08);
  for (const auto& c : compares) {
    gc(2, c.colour);
    gc(7, c.dont_care);
    EXPECT_EQ(peekb(0xA000, 100), c.expect) << "colour " << int(c.colour) << " don't care " << int(c.dont_care);
  }
}

TEST_F(Planar, TheAttributePaletteAndTheDacMakeTheComposedColour) {
  gc(5, 0x02);
  const std::uint8_t colours[] = {8, 6, 15};
  for (int i = 0; i < 3; ++i) {
    gc(8, static_cast<std::uint8_t>(0x80 >> i));
    peekb(0xA000, 0);
    pokeb(0xA000, 0, colours[i]);
  }
  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  vga().compose(rgb, w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  EXPECT_EQ(rgb[0], 0x555555u);  // colour 8 shows DAC entry 38h (21, 21, 21)
  EXPECT_EQ(rgb[1], 0xAA5500u);  // colour 6 shows entry 14h (42, 21, 0)
  EXPECT_EQ(rgb[2], 0xFFFFFFu);
  EXPECT_EQ(rgb[3], 0x000000u);

  outportb(0x3C8, 56);
  for (std::uint8_t v : {63, 0, 0}) outportb(0x3C9, v);
  outportb(0x3C8, 8);
  for (std::uint8_t v : {0, 63, 0}) outportb(0x3C9, v);
  vga().compose(rgb, w, h);
  EXPECT_EQ(rgb[0], 0xFF0000u) << "colour 8 follows entry 56, not entry 8";

  inportb(0x3DA);  // the attribute controller's next write is an index
  outportb(0x3C0, 0x08);
  outportb(0x3C0, 0x01);
  outportb(0x3C0, 0x20);
  vga().compose(rgb, w, h);
  EXPECT_EQ(rgb[0], 0x0000AAu) << "palette register 8 now points at entry 1";
}

TEST_F(Planar, DacIndicesAutoIncrementAndValuesKeepSixBits) {
  outportb(0x3C8, 10);
  for (std::uint8_t v : {0x41, 0x02, 0xFF, 0x04, 0x05, 0x06}) outportb(0x3C9, v);
  EXPECT_EQ(inportb(0x3C8), 12);
  outportb(0x3C7, 10);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(inportb(0x3C9));
  EXPECT_EQ(got, (std::vector<int>{1, 2, 63, 4, 5, 6}));

  outportb(0x3C8, 255);
  for (std::uint8_t v : {7, 8, 9, 10, 11, 12}) outportb(0x3C9, v);
  EXPECT_EQ(vga().dac(255, 2), 9);
  EXPECT_EQ(vga().dac(0, 0), 10) << "the index wraps from 255 to 0";

  outportb(0x3C8, 100);
  outportb(0x3C9, 30);
  outportb(0x3C9, 30);
  outportb(0x3C8, 101);  // two of three components: entry 100 is not written
  EXPECT_EQ(vga().dac(100, 0), 0);
}

}  // namespace
}  // namespace pc::vga_test
