/*
 * Exercises the pointer that the mouse driver draws into the picture of the emulated VGA card, by
 * calling driver functions and reading pixels and planes back. The fixture loads the driver in
 * mode 0x12 and fills the screen with colour 5, which differs from the pointer's black and white,
 * so drawn and restored pixels can be told apart. Functions 1 and 2 show and hide, 3 reads the
 * position, 4 sets it and 9 sets the shape. Where exact restoring matters, the four planes are
 * copied before the show and compared after the hide.
 */
#include <array>
#include <vector>

#include "tests/platform/drivers_fixture.h"

namespace pc::drivers_test {
namespace {

class MousePointerTest : public DriversTest {
 protected:
  void SetUp() override {
    DriversTest::SetUp();
    set_mode(0x12);
    machine().mouse_driver_loaded = true;
    // Function 0 answers 0xFFFF in AX when a driver is present, so the flag above has to be set
    // first.
    ASSERT_EQ(mouse(0).x.ax, 0xFFFF);
    fill_rows(0, 479, 5);
  }

  // Writes through the card as a program does: set/reset with every plane.
  static void paint(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    // Sequencer register 2 opens all four planes, whatever was set there before.
    outportb(0x3C4, 2);
    outportb(0x3C5, 0x0F);
    gc(0, colour);
    gc(1, 0x0F);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        // Bit 7 is the leftmost pixel of a byte. For (103, 103) the mask is 0x80 >> 7 = 0x01 and
        // the offset 103 * 80 + 12 = 8252.
        gc(8, static_cast<std::uint8_t>(0x80 >> (x & 7)));
        const std::uint16_t off = static_cast<std::uint16_t>(y * 80 + x / 8);
        peekb(0xA000, off);  // the latches keep the other pixels
        pokeb(0xA000, off, 0xFF);
      }
    }
    // Puts plain CPU writes back in force; the colour left in register 0 has no effect while
    // register 1 is 0.
    gc(1, 0);
    gc(8, 0xFF);
  }
  static void fill_rows(int y0, int y1, std::uint8_t colour) { paint(0, y0, 639, y1, colour); }
  static void gc(std::uint8_t index, std::uint8_t value) {
    outportb(0x3CE, index);
    outportb(0x3CF, value);
  }
  static std::uint8_t px(int x, int y) { return machine().vga.pixel(x, y); }
  // Copies 4 * 38400 bytes, the whole picture, so a comparison catches a stray pixel anywhere.
  static std::vector<std::uint8_t> planes() {
    std::vector<std::uint8_t> out;
    for (int p = 0; p < 4; ++p)
      for (std::uint32_t off = 0; off < 80u * 480u; ++off)
        out.push_back(machine().vga.plane_byte(p, off));
    return out;
  }
};

TEST_F(MousePointerTest, ShowAppliesTheMasksAndHidePutsBackWhatWasThere) {
  // Row 0 leaves the screen, row 1 is black, row 2 white, row 3 inverts.
  std::array<std::uint8_t, 64> shape{};
  // A pixel is ANDed with its screen bit and XORed with its pointer bit in every plane, so 1/1
  // turns colour 5 into 10.
  const std::uint16_t screen[4] = {0xFFFF, 0x0000, 0x0000, 0xFFFF};
  const std::uint16_t pointer[4] = {0x0000, 0x0000, 0xFFFF, 0xFFFF};
  for (int i = 0; i < 16; ++i) {
    const std::uint16_t s = i < 4 ? screen[i] : 0xFFFF, c = i < 4 ? pointer[i] : 0;
    // Sixteen screen words come first, then sixteen pointer words from byte 32 on, low byte first.
    shape[2 * i] = static_cast<std::uint8_t>(s & 0xFF);
    shape[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
    shape[32 + 2 * i] = static_cast<std::uint8_t>(c & 0xFF);
    shape[32 + 2 * i + 1] = static_cast<std::uint8_t>(c >> 8);
  }
  FarPtr masks = register_buffer(shape.data(), shape.size());
  ASSERT_NE(masks, 0u);
  mouse(9, 2, 1, FP_OFF(masks), FP_SEG(masks));  // hot spot (2, 1)
  // Less the hot spot, the shape's corner is (100, 100), and it reaches to (115, 115).
  mouse(4, 0, 102, 101);
  // Painted before the copy is taken, so that hiding has to bring back this odd pixel in the
  // inverting row too.
  paint(103, 103, 103, 103, 9);
  const std::vector<std::uint8_t> before = planes();

  mouse(1);
  EXPECT_TRUE(machine().mouse.pointer_on_screen());
  struct Case {
    int x, y;
    std::uint8_t colour;
  } cases[] = {
      {100, 100, 5}, {115, 100, 5}, {100, 101, 0}, {115, 101, 0}, {100, 102, 15},
      {115, 102, 15}, {100, 103, 10}, {103, 103, 9 ^ 15}, {100, 104, 5}, {99, 101, 5},
      {116, 102, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(px(c.x, c.y), c.colour) << c.x << "," << c.y;

  // A shape the memory map cannot reach changes nothing.
  mouse(9, 0, 0, 0x0000, 0x0800);
  for (const Case& c : cases) EXPECT_EQ(px(c.x, c.y), c.colour) << c.x << "," << c.y;

  mouse(2);
  EXPECT_FALSE(machine().mouse.pointer_on_screen());
  EXPECT_EQ(planes(), before);
  unregister_buffer(masks);
}

TEST_F(MousePointerTest, TheHideCounterDecidesWhenItShows) {
  mouse(4, 0, 200, 200);
  // The arrow's tip is black on the colour 5 of the screen.
  auto shown = [] { return px(200, 200) == 0; };
  // Shows do not raise the counter above 0, so one hide is enough after two shows, while two hides
  // need two shows.
  struct Step {
    std::uint16_t function;
    int counter;
    bool shown;
  } steps[] = {
      {1, 0, true},  {1, 0, true},  // a show on a visible pointer changes nothing
      {2, -1, false}, {2, -2, false}, {1, -1, false}, {1, 0, true}, {2, -1, false},
  };
  for (const Step& s : steps) {
    mouse(s.function);
    EXPECT_EQ(machine().mouse.hide_counter(), s.counter);
    EXPECT_EQ(shown(), s.shown) << "after function " << s.function << " to " << s.counter;
  }
}

TEST_F(MousePointerTest, DrawingUnderAVisiblePointerIsLostWhenItGoes) {
  mouse(4, 0, 100, 100);
  mouse(1);
  paint(90, 90, 140, 140, 9);  // the program draws without hiding the pointer
  mouse(2);
  // What the pointer covered comes back: the drawing has a hole there.
  EXPECT_EQ(px(100, 100), 5);
  EXPECT_EQ(px(101, 105), 5);
  EXPECT_EQ(px(90, 90), 9);
  EXPECT_EQ(px(130, 130), 9);
}

TEST_F(MousePointerTest, MovingRestoresTheOldPlaceAndKeepsTheCardRegisters) {
  mouse(4, 0, 100, 100);
  mouse(1);
  // The program's own register settings.
  outportb(0x3C4, 2);
  // These settings would spoil the pointer if the driver drew without setting its own: two planes
  // open, write mode 2, a partial bit mask and XOR.
  outportb(0x3C5, 0x03);
  gc(5, 0x02);
  gc(8, 0x3C);
  gc(3, 0x18);
  // The selected indexes count as state too: a program may write the data port next without
  // selecting again.
  outportb(0x3CE, 4);
  outportb(0x3C4, 1);
  auto registers = [] {
    const Vga& v = machine().vga;
    return std::vector<int>{v.seq_reg(2), v.gc_reg(1), v.gc_reg(3), v.gc_reg(5), v.gc_reg(8),
                            inportb(0x3CE), inportb(0x3C4)};
  };
  const std::vector<int> set = registers();

  mouse(4, 0, 300, 300);
  EXPECT_EQ(px(100, 100), 5);
  EXPECT_EQ(px(300, 300), 0);
  script("move 400 50\n");
  mouse(3);
  EXPECT_EQ(px(300, 300), 5);
  EXPECT_EQ(px(400, 50), 0);
  mouse(2);
  EXPECT_EQ(px(400, 50), 5);
  EXPECT_EQ(registers(), set);
}

TEST_F(MousePointerTest, AtTheEdgesItIsCutAndPutBackExactly) {
  // Position less hot spot gives the corner: (-8, -8) leaves 8 by 8 pixels on the screen, (639,
  // 479) a single one, and (632, -2) is cut at the top and the right.
  struct Case {
    int x, y, hot;
  } cases[] = {{0, 0, 8}, {639, 479, 0}, {636, 2, 4}};
  std::array<std::uint8_t, 64> shape{};
  for (int i = 0; i < 16; ++i) shape[32 + 2 * i] = shape[32 + 2 * i + 1] = 0xFF;  // all white
  FarPtr masks = register_buffer(shape.data(), shape.size());
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> before = planes();
    mouse(9, static_cast<std::uint16_t>(c.hot), static_cast<std::uint16_t>(c.hot),
          FP_OFF(masks), FP_SEG(masks));
    mouse(4, 0, static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y));
    mouse(1);
    EXPECT_EQ(px(c.x, c.y), 15) << c.x << "," << c.y;
    mouse(2);
    EXPECT_EQ(planes(), before) << c.x << "," << c.y;
  }
  unregister_buffer(masks);
}

TEST_F(MousePointerTest, NoPointerOutsideTheSixteenColourModes) {
  // The show is still counted in these modes, though no pointer is drawn.
  for (std::uint8_t mode : {0x13, 0x03}) {
    set_mode(mode);
    mouse(0);
    mouse(1);
    EXPECT_EQ(machine().mouse.hide_counter(), 0);
    EXPECT_FALSE(machine().mouse.pointer_on_screen()) << int(mode);
  }
  set_mode(0x13);
  mouse(0);
  mouse(1);
  EXPECT_EQ(px(160, 100), 0);
  // The limits follow the mode: 320 by 200.
  mouse(4, 0, 1000, 1000);
  REGS r = mouse(3);
  EXPECT_EQ(r.x.cx, 319);
  EXPECT_EQ(r.x.dx, 199);
}

}  // namespace
}  // namespace pc::drivers_test
