// Bit images in 16 and 256 colours: sizes, the byte layout, round trips.
#include <vector>

#include "tests/platform/vga_fixture.h"

namespace pc::vga_test {
namespace {

// Leaves the choice of mode to the tests, since most of them run the same checks in both colour
// depths.
class BgiImage : public VideoTest {
 protected:
  // A pattern no two neighbours share, in colours below `colours`.
  static void paint(int x1, int y1, int x2, int y2, int colours) {
    // A step right adds 7 and a step down adds 3, modulo the colour count: (13, 95) gives 376,
    // which is 8 in 16 colours and 120 in 256.
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) putpixel(x, y, static_cast<std::int16_t>((x * 7 + y * 3) % colours));
  }
  // The card has to be chosen before initgraph looks for it. The user driver gets its number from
  // installuserdriver, its image is registered next, and mode 3 is 640x480, as the check of
  // getmaxx confirms.
  static void start_svga256_640x480() {
    vga().set_card(VideoCard::Svga);
    std::int16_t driver = installuserdriver("SVGA256", nullptr), mode = 3;
    registerbgidriver(SVGA256_driver);
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    ASSERT_EQ(getmaxx(), 639);
  }
};

TEST_F(BgiImage, ImageSizeCountsHeaderAndPixelsAndSaysFFFFWhenTooLarge) {
  // Both sizes include a 4-byte header. In 16 colours a row takes four plane slices of whole
  // bytes: 509 by 24 is 4 + 4 * 64 * 24 = 6148. In 256 colours it takes a byte per pixel: 4 + 509
  // * 24 = 12220. Corners may come reversed, and 256 by 256 in 256 colours needs 65540 bytes, more
  // than 16 bits can say.
  struct Case {
    std::int16_t x1, y1, x2, y2;
    std::uint16_t size16, size256;
  } cases[] = {
      {0, 0, 0, 0, 8, 5},           {0, 0, 7, 0, 8, 12},          {0, 0, 8, 0, 12, 13},
      {0, 0, 639, 0, 324, 644},     {1, 1, 509, 24, 6148, 12220}, {15, 15, 0, 0, 132, 260},
      {0, 0, 639, 479, 0xFFFF, 0xFFFF}, {0, 0, 255, 255, 32772, 0xFFFF},
  };
  start_vga16();
  for (const auto& c : cases) EXPECT_EQ(imagesize(c.x1, c.y1, c.x2, c.y2), c.size16) << c.x2 << "," << c.y2;
  closegraph();
  start_svga256_640x480();
  for (const auto& c : cases) EXPECT_EQ(imagesize(c.x1, c.y1, c.x2, c.y2), c.size256) << c.x2 << "," << c.y2;
}

TEST_F(BgiImage, A16ColourImageHoldsEachRowAsFourPlaneSlices) {
  start_vga16();
  for (int i = 0; i < 10; ++i) {
    putpixel(static_cast<std::int16_t>(3 + i), 5, static_cast<std::int16_t>(1 + i));
    putpixel(static_cast<std::int16_t>(3 + i), 6, 15);
  }
  // The 0xEE filling shows up any byte that getimage fails to write, the padding bits included.
  // Ten pixels need two bytes per plane, so two rows take 4 + 2 * 8 = 20.
  std::vector<std::uint8_t> image(imagesize(3, 5, 12, 6), 0xEE);
  ASSERT_EQ(image.size(), 20u);
  getimage(3, 5, 12, 6, image.data());
  // Plane 0 of colours 1 to 10 is 10101010 10, hence 0xAA 0x80; plane 3 is set for 8, 9 and 10
  // only, hence 0x01 0xC0.
  const std::vector<std::uint8_t> want = {
      9, 0, 1, 0,  // width - 1, height - 1
      // row 5, colours 1..10: plane 0, 1, 2, 3, two bytes each
      0xAA, 0x80, 0x66, 0x40, 0x1E, 0x00, 0x01, 0xC0,
      // row 6, colour 15
      0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0};
  EXPECT_EQ(image, want);

  // The same layout built by hand puts the colours back.
  const std::uint8_t by_hand[] = {3, 0, 0, 0, 0xE0, 0x80, 0x70, 0xB0};  // colours 11 5 13 12
  // The first pixel takes the top bit of each slice: 1, 1, 0, 1 for planes 0 to 3, which makes 1 +
  // 2 + 8 = 11.
  putimage(100, 100, by_hand, COPY_PUT);
  EXPECT_EQ(getpixel(100, 100), 11);
  EXPECT_EQ(getpixel(101, 100), 5);
  EXPECT_EQ(getpixel(102, 100), 13);
  EXPECT_EQ(getpixel(103, 100), 12);
  // The header says four pixels, so the other four bits of each slice byte must not be painted.
  EXPECT_EQ(getpixel(104, 100), 0);
}

TEST_F(BgiImage, GetAndPutRoundTripAtAnyAlignmentInBothColourDepths) {
  for (bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "256 colours" : "16 colours");
    // The second pass needs a fresh machine, because the first leaves 16-colour graphics running.
    fresh();
    if (deep) start_svga256_640x480();
    else start_vga16();
    // Rows 95-110 of 640 cross from bank 0 into bank 1 in 256 colours.
    paint(13, 95, 70, 110, deep ? 256 : 16);
    std::vector<std::uint8_t> image(imagesize(13, 95, 70, 110));
    getimage(13, 95, 70, 110, image.data());
    // The source starts at bit offset 5 of a byte and the target at offset 1, so in 16 colours the
    // planes have to be shifted.
    putimage(201, 300, image.data(), COPY_PUT);
    for (int y = 0; y <= 15; ++y)
      for (int x = 0; x <= 57; ++x)
        ASSERT_EQ(getpixel(static_cast<std::int16_t>(201 + x), static_cast<std::int16_t>(300 + y)),
                  getpixel(static_cast<std::int16_t>(13 + x), static_cast<std::int16_t>(95 + y)))
            << x << "," << y;
    // The image is 58 wide and covers x 201 to 258; its neighbours on both sides stay black.
    EXPECT_EQ(getpixel(200, 300), 0);
    EXPECT_EQ(getpixel(259, 300), 0);

    // A different modulus gives a background unlike the image, over an area slightly larger than
    // the image.
    paint(300, 200, 360, 216, deep ? 253 : 13);
    // Both points are at offset (40, 5) of the image. In 16 colours the background is 5 and the
    // source 15, so the XOR must give 10.
    const std::uint16_t background = getpixel(340, 205), source = getpixel(13 + 40, 95 + 5);
    // A source of 0 would leave the pixel unchanged under XOR and prove nothing.
    ASSERT_NE(source, 0);
    std::vector<std::uint32_t> before, after;
    int w, h;
    vga().compose(before, w, h);
    putimage(300, 200, image.data(), XOR_PUT);
    EXPECT_EQ(getpixel(340, 205), background ^ source);
    putimage(300, 200, image.data(), XOR_PUT);
    vga().compose(after, w, h);
    EXPECT_EQ(after, before) << "XOR_PUT twice restores";
  }
}

TEST_F(BgiImage, PutImageCombinesWithTheScreenByItsOperation) {
  for (bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "256 colours" : "16 colours");
    fresh();
    if (deep) start_svga256_640x480();
    else start_vga16();
    // In 256 colours these give 0x99 for XOR, 0xBD for OR, 0x24 for AND and 0xC3 for NOT. The mask
    // cuts the inverted value to the colour depth: ~0x06 becomes 0x09 in 16 colours.
    const std::uint16_t back = deep ? 0xA5 : 0x0A, image_colour = deep ? 0x3C : 0x06, mask = deep ? 0xFF : 0x0F;
    setfillstyle(SOLID_FILL, static_cast<std::int16_t>(image_colour));
    bar(0, 0, 9, 0);
    std::vector<std::uint8_t> image(imagesize(0, 0, 9, 0));
    getimage(0, 0, 9, 0, image.data());
    const struct {
      std::int16_t op;
      std::uint16_t expect;
    } ops[] = {{COPY_PUT, image_colour}, {XOR_PUT, static_cast<std::uint16_t>(back ^ image_colour)},
               {OR_PUT, static_cast<std::uint16_t>(back | image_colour)},
               {AND_PUT, static_cast<std::uint16_t>(back & image_colour)},
               {NOT_PUT, static_cast<std::uint16_t>(~image_colour & mask)}};
    for (const auto& o : ops) {
      // The background is laid again for every operation, since the previous putimage changed it.
      // The image covers x 13 to 22, so 12 and 23 are the pixels just outside.
      setfillstyle(SOLID_FILL, static_cast<std::int16_t>(back));
      bar(10, 20, 40, 20);
      putimage(13, 20, image.data(), o.op);
      EXPECT_EQ(getpixel(12, 20), back) << "op " << o.op;
      EXPECT_EQ(getpixel(13, 20), o.expect) << "op " << o.op;
      EXPECT_EQ(getpixel(22, 20), o.expect) << "op " << o.op;
      EXPECT_EQ(getpixel(23, 20), back) << "op " << o.op;
    }
  }
}

TEST_F(BgiImage, PutImageStopsAtTheViewport) {
  start_vga16();
  setfillstyle(SOLID_FILL, 9);
  bar(0, 0, 31, 31);
  std::vector<std::uint8_t> image(imagesize(0, 0, 31, 31));
  getimage(0, 0, 31, 31, image.data());
  setviewport(100, 100, 115, 110, 1);
  // The image would cover screen 96 to 127 both ways, so it is cut on all four sides of a viewport
  // of 16 by 11 pixels.
  putimage(-4, -4, image.data(), COPY_PUT);
  EXPECT_EQ(vga().pixel(100, 100), 9);
  EXPECT_EQ(vga().pixel(115, 110), 9);
  EXPECT_EQ(vga().pixel(99, 100), 0);
  EXPECT_EQ(vga().pixel(116, 105), 0);
  EXPECT_EQ(vga().pixel(105, 111), 0);
}

TEST_F(BgiImage, In256ColoursAPixelThroughBank1LandsAt65536) {
  start_svga256_640x480();
  putpixel(256, 102, 7);  // 102 * 640 + 256 = 65536
  EXPECT_EQ(vga().linear_byte(65536), 7);
  // Without a bank switch the offset would wrap to 0, so byte 0 must still be empty.
  EXPECT_EQ(vga().linear_byte(0), 0);
  EXPECT_EQ(vga().bank(), 1);
  setfillstyle(SOLID_FILL, 200);
  // Rows 101 to 103 are bytes 64640 to 66559, so the bank changes in the middle of row 102.
  bar(0, 101, 639, 103);
  EXPECT_EQ(vga().linear_byte(101 * 640), 200);
  EXPECT_EQ(vga().linear_byte(65535), 200);
  EXPECT_EQ(vga().linear_byte(104 * 640 - 1), 200);
  EXPECT_EQ(vga().linear_byte(104 * 640), 0);

  // A program that left another bank selected does not mislead the library.
  seq(0x0E, 5 ^ 2);
  // The pixel reads 200 only if getpixel selects bank 1 again instead of relying on the bank it
  // used last.
  EXPECT_EQ(getpixel(256, 102), 200);
  std::uint8_t image[4 + 3];
  // These three pixels are bytes 65535 to 65537: the first comes from bank 0 and the other two
  // from bank 1.
  getimage(255, 102, 257, 102, image);
  EXPECT_EQ(image[0], 2);
  EXPECT_EQ(image[2], 0);
  EXPECT_EQ(image[4], 200);
  EXPECT_EQ(image[5], 200);
}

}  // namespace
}  // namespace pc::vga_test
